// The status window and the notification icon on the offscreen platform:
// header images, double clicks, keys, auto-hide by the test's clock, the
// footer and the suspend caption, the row menu, the extension entries, the
// diagnostic dump, and the pictures.
#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <set>

#include "alerts/Extensions.h"
#include "classify/Aliases.h"
#include "ui/status/StatusImages.h"
#include "ui/status/StatusTray.h"
#include "ui/status/StatusWindow.h"
#include "ui/status/tests/StatusWorld.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzTrayIcon.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/ViewFixture.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// ann with a "Chat" alert: rows "Chat", ann (alert), "Active Users", ann.
struct TOpenWindow : TStatusWorld {
  // ann and her alert are kept so tests can change them behind the window's back.
  TUser* Ann;
  TAlert* Alert;
  std::unique_ptr<TfrmStatus> Form;

  TOpenWindow() {
    Ann = AddUser("ann");
    Alert = AddAlert(Ann, "Chat", kPriorityHigh);
    RefreshEngine();
    // The engine is refreshed before the window is built, so the first Open already lists the four
    // rows.
    Form = std::make_unique<TfrmStatus>(App, Prompts);
    Form->Open();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Form->Refresh();  // the view has its size now
  }
  // Mouse events go to the view's viewport, which is where the rows are drawn.
  QWidget* Port() const { return Form->View()->viewport(); }
  // Clicks the centre of the row's image, the spot that toggles a header.
  void ClickImage(int row) {
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier,
                      Form->View()->ImageRect(row).center());
  }
  // A point three quarters across the first cell, on the caption and clear of the image.
  QPoint TextOf(int row) const {
    const QRect cell = Form->View()->CellRect(row, 0);
    return QPoint(cell.left() + cell.width() * 3 / 4, cell.center().y());
  }
};

// True only when every pixel is fully transparent; an empty image also counts as blank.
bool Blank(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

}  // namespace

class StatusWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Open sets StatusVisible. The alert row's image is the high-priority alert image plus the
  // window's current phase.
  void OpensAsAToolWindowWithItsRows() {
    TOpenWindow w;
    QCOMPARE(w.Form->windowTitle(), QString("Vexa Status"));
    QVERIFY(w.Form->windowFlags() & Qt::Tool);
    QVERIFY(w.Settings().StatusVisible());
    QCOMPARE(w.Form->Rows().Count(), 4);
    QCOMPARE(w.Form->View()->Count(), 4);
    QCOMPARE(w.Form->View()->ItemAt(1).Image, kAlertImage + 8 + w.Form->FlashPhase());
    QCOMPARE(w.Form->View()->ItemAt(0).Caption(0), std::string("<b>Chat</b>"));
    QCOMPARE(w.Form->ProductButton()->text(), QString("&Vexa"));
    // Closing only hides it; the window and its rows stay.
    w.Form->close();
    QVERIFY(!w.Form->IsOpen());
    QCOMPARE(w.Form->Rows().Count(), 4);
    w.Form->Open();
    QVERIFY(w.Form->IsOpen());
  }

  // Refreshes between changes keep the rows and move only the unread
  // rows' phase; an alert read elsewhere (a detail dialog) shows at once.
  void IdleRefreshesOnlyFlashAndChangesMadeElsewhereShow() {
    // Each refresh without changes must keep the image in step with the phase the window has just
    // advanced to.
    TOpenWindow w;
    for (int i = 0; i < 4; ++i) {
      w.RefreshEngine();
      w.Form->Refresh();
      QCOMPARE(w.Form->View()->ItemAt(1).Image, kAlertImage + 8 + w.Form->FlashPhase());
    }
    // Reading the alert changes the stamp, so the next refresh rebuilds. The row then shows no
    // unread count, its image drops the phase offset, and nothing is left flashing.
    w.Alert->SetViewed(true);
    w.RefreshEngine();
    w.Form->Refresh();
    QCOMPARE(w.Form->Rows().Node(1)->Unread, 0);
    QCOMPARE(w.Form->View()->ItemAt(1).Image, kAlertImage + 8);
    QVERIFY(w.Form->Rows().Flashing().empty());
  }

  // Clicking the child's image at row 1 leaves the count at 4. Collapsing Chat moves Active Users
  // up to row 1 and records GuideHidden; collapsing Active Users then clears ShowActive.
  void ClickingHeaderImagesTogglesAndRecordsTheState() {
    TOpenWindow w;
    w.ClickImage(1);  // a child's image: nothing
    QCOMPARE(w.Form->Rows().Count(), 4);
    w.ClickImage(0);
    QCOMPARE(w.Form->Rows().Count(), 3);
    QVERIFY(w.Settings().Alerts().Find("Chat")->GuideHidden);
    QCOMPARE(w.Form->Rows().Node(0)->Image, kGroupUnreadImage + kPriorityHigh);
    w.ClickImage(1);  // "Active Users"
    QCOMPARE(w.Form->Rows().Count(), 2);
    QVERIFY(!w.Settings().ShowActive());
    w.ClickImage(0);
    QCOMPARE(w.Form->Rows().Count(), 3);
    QVERIFY(!w.Settings().Alerts().Find("Chat")->GuideHidden);
  }

  // A double click on a child's text displays its alert, while on a header's text it toggles the
  // header.
  void DoubleClicksToggleHeadersAndDisplayChildren() {
    TOpenWindow w;
    QTest::mouseDClick(w.Port(), Qt::LeftButton, Qt::NoModifier, w.TextOf(1));
    QCOMPARE(w.App.Commands.back(), std::string("ShowDetails:Alerts:Chat:0"));
    QTest::mouseDClick(w.Port(), Qt::LeftButton, Qt::NoModifier, w.TextOf(0));
    QCOMPARE(w.Form->Rows().Count(), 3);
    QVERIFY(!w.Form->Rows().Node(0)->Expanded);
  }

  // Left collapses the focused header and does nothing on one already collapsed. Keypad * and
  // Right expand it, and keypad - collapses it.
  void KeysCollapseExpandAndDisplay() {
    TOpenWindow w;
    TZuzView* view = w.Form->View();
    view->setFocus();
    view->Focus(0);
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(w.Form->Rows().Count(), 3);
    QTest::keyClick(view, Qt::Key_Left);  // already collapsed
    QCOMPARE(w.Form->Rows().Count(), 3);
    QTest::keyClick(view, Qt::Key_Asterisk, Qt::KeypadModifier);
    QCOMPARE(w.Form->Rows().Count(), 4);
    QTest::keyClick(view, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(w.Form->Rows().Count(), 3);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(w.Form->Rows().Count(), 4);
    // Return on ann's user row displays her in Active Users at position 0.
    view->Focus(3);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(w.App.Commands.back(), std::string("ShowDetails:Users:Active Users:0"));
  }

  // Open counts as activity, so 29 s later the window is still open. The mouse move restarts the
  // count: 29 s after it the window stays, and 1.5 s more (30.5 s) exceeds the 30 s limit, which
  // hides it and clears StatusVisible.
  void HidesItselfAfterTheMouseRestedForAutoHideSeconds() {
    TOpenWindow w;
    w.Settings().SetAutoHide(30);
    w.Form->Open();
    w.Clock.Advance(29000);  // the tick wraps on the way
    w.Form->Refresh();
    QVERIFY(w.Form->IsOpen());
    MoveMouse(w.Port(), w.TextOf(1));
    w.Clock.Advance(29000);
    w.Form->Refresh();
    QVERIFY(w.Form->IsOpen());
    w.Clock.Advance(1500);
    w.Form->Refresh();
    QVERIFY(!w.Form->IsOpen());
    QVERIFY(!w.Settings().StatusVisible());
    // It stays hidden through refreshes until opened again.
    w.Form->Refresh();
    QVERIFY(!w.Form->IsOpen());
    w.Form->Open();
    QVERIFY(w.Form->IsOpen());
  }

  // Triggering the action only sends ToggleSuspend, yet the footer and caption follow right away,
  // without a refresh.
  void SuspendShowsTheFooterHoldsThePhaseAndAlternatesTheCaption() {
    TOpenWindow w;
    QVERIFY(w.Form->Footer()->isHidden());
    QCOMPARE(w.Form->SuspendAction()->text(), QString("&Suspend"));
    w.Form->SuspendAction()->trigger();
    QVERIFY(w.App.LastCommandIs("ToggleSuspend"));
    QVERIFY(w.Form->Footer()->isVisible());
    QCOMPARE(w.Form->Footer()->text(), QString("Suspended."));
    QCOMPARE(w.Form->SuspendAction()->text(), QString("&Unsuspend"));
    // Two refreshes show the phase held at kSuspendedPhase rather than advanced, and the unread
    // row's image uses that held phase.
    w.Form->Refresh();
    w.Form->Refresh();
    QCOMPARE(w.Form->FlashPhase(), kSuspendedPhase);
    QCOMPARE(w.Form->Rows().Image(1), kAlertImage + 8 + kSuspendedPhase);
    w.Form->SuspendAction()->trigger();
    QVERIFY(w.Form->Footer()->isHidden());
    QCOMPARE(w.Form->SuspendAction()->text(), QString("&Suspend"));
  }

  // Focusing bob's row and preparing the menu captures bob's alert. The alert row hides the
  // Trigger entry.
  void RowMenuActsOnTheRowItWasOpenedOn() {
    TOpenWindow w;
    w.AddTrigger("Chat", true);
    TUser* bob = w.AddUser("bob");
    TAlert* bobs = w.AddAlert(bob, "Chat", kPriorityLow);
    w.RefreshEngine();
    w.Form->Refresh();
    TZuzView* view = w.Form->View();
    int bobRow = -1;
    for (int i = 0; i < w.Form->Rows().Count(); ++i)
      if (w.Form->Rows().Node(i)->Alert.Get() == bobs) bobRow = i;
    QVERIFY(bobRow > 0);
    view->Focus(bobRow);
    w.Form->PrepareRowMenu();
    QCOMPARE(w.Form->RowAction(TfrmStatus::TRowAction::Dismiss)->text(), QString("Dismiss: bob"));
    QVERIFY(!w.Form->RowAction(TfrmStatus::TRowAction::Trigger)->isVisible());
    // While the menu is open, refreshes move the rows: ann's alert is
    // dismissed elsewhere and the list shrinks.
    w.Engine().DismissAlert(*w.Alert);
    w.RefreshEngine();
    w.Form->Refresh();
    // ann's alert is gone and the rows have shifted, yet Dismiss still acts on bob's alert. That
    // was the group's last alert, so no groups remain.
    w.Form->RowAction(TfrmStatus::TRowAction::Dismiss)->trigger();
    QVERIFY(bobs->Dismissed());
    QCOMPARE(w.Engine().Groups().GroupCount(), 0);
    // The same row again: it vanished, nothing happens.
    w.App.Commands.clear();
    // bob's alert has vanished, so Mark as read on the same captured row sends no command.
    w.Form->RowAction(TfrmStatus::TRowAction::MarkRead)->trigger();
    QVERIFY(w.App.Commands.empty());
    // Nothing selected: only the extensions would act.
    view->DeselectAll();
    w.Form->PrepareRowMenu();
    QVERIFY(!w.Form->RowAction(TfrmStatus::TRowAction::Display)->isEnabled());
  }

  // Rebuilding twice still gives two entries: each rebuild replaces the old ones. The ampersand is
  // doubled so the menu shows it, and the entries close the row menu.
  void ExtensionEntriesAreRebuiltWithDoubledAmpersands() {
    TOpenWindow w;
    QVERIFY(w.Form->ExtensionActions().empty());
    w.App.Extensions().Add(AdvNew<TExecutableExtension>("AT&T lookup", "true %1").Detach());
    w.App.Extensions().Add(AdvNew<TExecutableExtension>("Ping", "true").Detach());
    w.Form->RebuildExtensionMenu();
    w.Form->RebuildExtensionMenu();
    QCOMPARE(int(w.Form->ExtensionActions().size()), 2);
    QCOMPARE(w.Form->ExtensionActions()[0]->text(), QString("AT&&T lookup"));
    QCOMPARE(w.Form->RowMenu()->actions().last(), w.Form->ExtensionActions()[1]);
  }

  // With nothing focused the button asks for the general summary; with ann's user row focused, for
  // hers.
  void SummaryButtonAndTheDiagnosticDump() {
    TOpenWindow w;
    w.Engine().UserNames().AddAlias("Ann Smith");
    w.Engine().UserNames().Alias(0)->Add("ann");
    QTest::mouseClick(w.Form->SummaryButton(), Qt::LeftButton);
    QVERIFY(w.App.LastCommandIs("ShowSummary"));
    w.Form->View()->Focus(3);
    QTest::mouseClick(w.Form->SummaryButton(), Qt::LeftButton);
    QVERIFY(w.App.LastCommandIs("ShowSummaryFor:ann"));
    // A right click without a modifier asks nothing. With Alt it shows the dump through an Inform
    // prompt, whose text holds the alias line after a CRLF.
    QTest::mouseClick(w.Form->SummaryButton(), Qt::RightButton);  // no modifier: nothing
    QVERIFY(w.Prompts.Asked.empty());
    QTest::mouseClick(w.Form->SummaryButton(), Qt::RightButton, Qt::AltModifier);
    QCOMPARE(w.Prompts.Asked.size(), size_t(1));
    QVERIFY(w.Prompts.Asked[0].rfind("Inform: Vexa: A1/", 0) == 0);
    QVERIFY(w.Prompts.Asked[0].find("\r\nann = Ann Smith") != std::string::npos);
  }

  // The window takes its geometry from the stored "Popup" position, and StorePosition writes the
  // current geometry back into it.
  void KeepsItsGeometryUnderPopup() {
    TStatusWorld w;
    SetDesktopArea({0, 0, 1600, 1000});
    TVexaPosition* stored = w.Settings().PositionByName("Popup");
    stored->Left = 1400;
    stored->Top = 20;
    stored->Width = 190;
    stored->Height = 300;
    TfrmStatus form(w.App, w.Prompts);
    QCOMPARE(form.geometry(), QRect(1400, 20, 190, 300));
    form.setGeometry(1300, 40, 200, 310);
    form.StorePosition(w.Settings());
    QCOMPARE(stored->Left, 1300);
    QCOMPARE(stored->Height, 310);
    // Restores the default desktop area for the tests that follow.
    SetDesktopArea({0, 0, 1024, 768});
  }

  // The shipped 180 by 280 was made for a smaller face than the tests'
  // DejaVu Sans: the window grows until a user's row fits, keeping its
  // right edge. A size the user chose stays.
  void FitsTheShippedSizeToTheFace() {
    // The stored shipped size of 180 by 280 is widened until the sample user row and 40 pixels
    // fit. Its right edge stays at 1420 + 180 - 1 = 1599, as QRect::right is inclusive.
    TStatusWorld w;
    SetDesktopArea({0, 0, 1600, 1000});
    TVexaPosition* stored = w.Settings().PositionByName("Popup");
    stored->Maximised = false;
    stored->Left = 1420;
    stored->Top = 0;
    stored->Width = 180;
    stored->Height = 280;
    TfrmStatus form(w.App, w.Prompts);
    const QFontMetrics metrics(form.font());
    QVERIFY(form.width() > 180);
    QVERIFY(metrics.horizontalAdvance("marco.kowalski [10.20.1.23]") + 40 <= form.width());
    QCOMPARE(form.geometry().right(), 1420 + 180 - 1);  // where the shipped size ends
    QVERIFY(form.height() >= 280);
    // A width of 200 is taken as the user's and kept. The window moves left to 1400 so that it
    // ends at the desktop's edge at 1600.
    stored->Width = 200;
    TfrmStatus chosen(w.App, w.Prompts);
    QCOMPARE(chosen.geometry(), QRect(1400, 0, 200, 280));  // kept on the desktop
    SetDesktopArea({0, 0, 1024, 768});
  }

  // The empty caption is the menu's separator, and Open is the default action.
  void TrayIconFollowsTheEngineAndRunsItsCommands() {
    TStatusWorld w;
    TStatusTray tray(w.App, nullptr);
    QCOMPARE(tray.Icon().Hint(), std::string("Vexa 2.2"));
    QCOMPARE(tray.ImageIndex(), kIconQuiet);
    QStringList captions;
    for (QAction* action : tray.Menu()->actions()) captions << action->text();
    QCOMPARE(captions, QStringList({"Open", "Summary...", "Configuration...", "Options...",
                                    "&Suspend", "", "Shutdown"}));
    QCOMPARE(tray.Menu()->defaultAction()->text(), QString("Open"));
    // Quiet engine: the picture is never replaced.
    tray.Update();
    tray.Update();
    QCOMPARE(tray.IconChanges(), 1);
    TAlert* alert = w.AddAlert(w.AddUser("ann"), "Chat", kPriorityMedium);
    w.RefreshEngine();
    tray.Update();
    QCOMPARE(tray.ImageIndex(), kIconAlert + 4 + tray.FlashPhase());
    // After the first update while suspended, a further update leaves the icon change count
    // unchanged.
    tray.SuspendAction()->trigger();
    QCOMPARE(tray.SuspendAction()->text(), QString("&Unsuspend"));
    tray.Update();
    const int changes = tray.IconChanges();
    tray.Update();
    QCOMPARE(tray.FlashPhase(), kSuspendedPhase);
    QCOMPARE(tray.IconChanges(), changes);  // held on its frame
    tray.Click();
    QVERIFY(w.App.LastCommandIs("ShowStatusWindow"));
    // A double click opens the latest alert. Once that alert is read and "No Inputs" is reported,
    // it opens the Input Issues section at position -1.
    tray.DoubleClick();
    QVERIFY(w.App.LastCommandIs("ShowDetails:Alerts:Chat:0"));
    alert->SetViewed(true);
    w.RefreshEngine();
    w.QuietInput->SetEnabled(false);  // "No Inputs" is an issue to show
    w.RefreshEngine();
    tray.DoubleClick();
    QVERIFY(w.App.LastCommandIs("ShowDetails:Issues:Input Issues:-1"));
    bool clicked = false;
    // Emitting messageClicked on the native icon must reach OnMessageClicked.
    tray.OnMessageClicked = [&] { clicked = true; };
    tray.ShowMessage("Alert", "Chat: ann");
    emit tray.Icon().Native()->messageClicked();
    QVERIFY(clicked);
  }

  // Each row image at 16 px and ratio 2.0 is 32 device pixels square but 16 logical, and is drawn.
  // Every icon is drawn at 32 px, and hashing the 16 px versions shows no two alike.
  void EveryPictureIsDrawnAndSharpAtDoubleDensity() {
    std::set<qint64> distinct;
    for (int i = 0; i < kRowImageCount; ++i) {
      const QPixmap pixmap = StatusRowPixmap(i, 16, 2.0);
      QCOMPARE(pixmap.size(), QSize(32, 32));
      QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(16, 16));
      QVERIFY2(!Blank(pixmap), qPrintable(QString("row image %1").arg(i)));
    }
    for (int i = 0; i < kIconImageCount; ++i) {
      QVERIFY(!Blank(NotificationPixmap(i, 32)));
      const QImage image = NotificationPixmap(i, 16).toImage();
      distinct.insert(qint64(qHashBits(image.constBits(), size_t(image.sizeInBytes()))));
    }
    QCOMPARE(int(distinct.size()), kIconImageCount);
    for (int i : {4, 5, 7, 8}) QVERIFY(!Blank(StatusMenuPixmap(i)));
    auto images = MakeStatusRowImages(2.0);
    QCOMPARE(images->Count(), kRowImageCount);
  }
};

WIDGET_TEST(StatusWindowTest)
#include "StatusWindowTest.moc"
