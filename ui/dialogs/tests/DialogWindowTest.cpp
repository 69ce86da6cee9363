// The detail dialogs on the offscreen platform, made and kept by the
// manager: the users dialog with its chart, following its user; the alerts
// dialog with Dismiss; the issues dialog with its links; Escape, e-mail and
// export.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>
#include <filesystem>

#include "classify/Aliases.h"
#include "monitor/VexaIssues.h"
#include "testing/TestFiles.h"
#include "ui/dialogs/FamilyDialogs.h"
#include "ui/dialogs/VexaDialogs.h"
#include "ui/summary/DetailView.h"
#include "ui/summary/tests/SummaryWorld.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

using TButton = TdlgDetails::TButton;

struct TDialogWorld : TSummaryWorld {
  TVexaDialogs Dialogs{App, Prompts, AddressPrompt()};
  ~TDialogWorld() {
    Dialogs.CloseAll();
    // Dialogs that closed themselves go at the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TdlgDetails* Show(TDetailKind kind, const std::string& name, int index) {
    TdlgDetails* dialog = Dialogs.ShowDetail(kind, name, index);
    if (dialog) dialog->Mailer().SetReportFolder(vexatest::MakeTempFolder("dialog-reports"));
    return dialog;
  }
};

}  // namespace

class DialogWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void UsersDialogShowsTheLatestSessionAndFollowsItsUser() {
    TDialogWorld w;
    w.Hit("ann", "www.a.com", 3, 100);
    w.Hit("ann", "AT&T", 1, 200);
    w.Hit("bob", "www.b.com", 2);
    w.RefreshEngine();
    auto* dialog = static_cast<TdlgUsers*>(w.Show(TDetailKind::Users, "Active Users", -1));
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Active Users"));
    QCOMPARE(dialog->TitleLabel()->Caption(), std::string("ann"));
    QVERIFY(dialog->Heading()->Caption().find("Elapsed: <b>") != std::string::npos);
    QCOMPARE(dialog->Location()->text(), QString("[1 of 2]"));
    QCOMPARE(dialog->View()->Count(), 2);
    QCOMPARE(dialog->Chart()->Hits().Largest(), 2.0);
    QVERIFY(!dialog->Button(TButton::Dismiss)->isVisibleTo(dialog));
    // The same list in another letter case is the same dialog.
    QCOMPARE(w.Show(TDetailKind::Users, "active users", 1), dialog);
    QCOMPARE(dialog->TitleLabel()->Caption(), std::string("bob"));
    dialog->Button(TButton::Next)->click();  // wraps to the first
    QCOMPARE(dialog->TitleLabel()->Caption(), std::string("ann"));
    // Ten minutes on ann is idle: the dialog follows and takes that name.
    w.Clock.SetUtcMilliseconds(w.Clock.UtcMilliseconds() + 10 * 60 * 1000);
    w.RefreshEngine();
    w.Dialogs.RefreshAll();
    QCOMPARE(dialog->DialogName(), std::string("Idle Users"));
    QCOMPARE(w.Dialogs.Find(TDetailKind::Users, "Idle Users"), dialog);
    QVERIFY(w.Dialogs.ShowsUsers());
  }

  void UsersDialogMailsAndExportsWithItsChart() {
    TDialogWorld w;
    w.Hit("ann", "AT&T", 1, 200);
    w.RefreshEngine();
    TdlgDetails* dialog = w.Show(TDetailKind::Users, "Active Users", 0);
    dialog->Button(TButton::Email)->click();
    QCOMPARE(w.Asked.back(), std::string("Email to: ann: ann [0]"));
    // With an alias of three patterns, one of them an address: that one is
    // offered too, and preselected.
    TAlias* alias = w.Engine().UserNames().FindOrAddAlias("ann");
    for (const char* pattern : {"ANN-PC", "ann@example.com", "10.0.0.*"}) alias->Add(pattern);
    dialog->Button(TButton::Email)->click();
    QCOMPARE(w.Asked.back(), std::string("Email to: ann: ann ann@example.com [1]"));
    QCOMPARE(w.App.Commands.back(), std::string("SendMail:boss@example.com"));
    const std::string folder = vexatest::MakeTempFolder("dialog-export");
    w.Prompts.Texts.push_back(folder + "/ann.html");
    dialog->ExportDetail();
    const std::string page = vexatest::ReadFileText(folder + "/ann.html");
    QVERIFY2(page.find("<img src=\"ann_files/Image") != std::string::npos, page.c_str());
    QVERIFY(page.find("AT&amp;T") != std::string::npos);
    QVERIFY(std::filesystem::exists(folder + "/ann_files"));
  }

  void AlertsDialogShowsTheSessionAndDismisses() {
    TDialogWorld w;
    TUser* ann = w.Hit("ann", "www.a.com", 1);
    TAlert* alert = w.AddAlert(ann, "R&D <chat>", kPriorityHigh);
    w.RefreshEngine();
    TdlgDetails* dialog = w.Show(TDetailKind::Alerts, "r&d <CHAT>", -1);
    QVERIFY(dialog);
    QVERIFY(alert->Viewed());
    QCOMPARE(dialog->TitleLabel()->Caption(), std::string("Alerts of R&amp;D &lt;chat&gt;"));
    QVERIFY(dialog->Heading()->Caption().find("User: <b>ann</b>, Started: <b>") == 0);
    QCOMPARE(dialog->View()->Count(), 1);  // no stored hits: the session's sites
    QVERIFY(dialog->Button(TButton::Dismiss)->isVisibleTo(dialog));
    dialog->Button(TButton::Dismiss)->click();
    QVERIFY(alert->Dismissed());
    QCOMPARE(w.App.Commands.back(), std::string("RefreshViews"));
    // Its group is empty now: the next refresh closes the dialog.
    w.RefreshEngine();
    w.Dialogs.RefreshAll();
    QVERIFY(!w.Dialogs.Find(TDetailKind::Alerts, "R&D <chat>"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void IssuesDialogOfNoInputs() {
    TDialogWorld w;
    w.QuietInput->SetEnabled(false);
    w.RefreshEngine();
    auto* dialog = static_cast<TdlgIssues*>(w.Show(TDetailKind::Issues, "Input Issues", -1));
    QVERIFY(dialog);
    QVERIFY(!dialog->Button(TButton::Dismiss)->isEnabled());
    QVERIFY(dialog->Description()->Caption().find("<a btnAddInput>") != std::string::npos);
    dialog->FollowLink("btnResume");
    QCOMPARE(w.App.Commands.back(), std::string("SetAllInputsEnabled:true"));
    // "here" of the description clicks Add Input, which runs the input wizard.
    dialog->FollowLink("btnAddInput");
    QCOMPARE(w.App.Commands.back(), std::string("ShowInputWizard"));
    const size_t commands = w.App.Commands.size();
    dialog->FollowLink("/etc");  // not the issue's folder: nothing opens
    QCOMPARE(w.App.Commands.size(), commands);
    QVERIFY(w.Prompts.Asked.empty());
    dialog->Button(TButton::Email)->click();
    QCOMPARE(w.App.Commands.back(), std::string("SendMail:support@varnex.example"));
  }

  void EscapeClosesAndTheManagerForgets() {
    TDialogWorld w;
    w.Hit("ann", "a.com", 1);
    w.RefreshEngine();
    TdlgDetails* dialog = w.Show(TDetailKind::Users, "Active Users", 0);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!w.Dialogs.Find(TDetailKind::Users, "Active Users"));
    QVERIFY(w.Settings().PositionByName("Active Users"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asked again: a fresh dialog.
    QVERIFY(w.Show(TDetailKind::Users, "Active Users", 0));
    QCOMPARE(int(w.Dialogs.Manager().Dialogs(TDetailKind::Users).size()), 1);
  }

  void NothingToShowClosesAtOnce() {
    TDialogWorld w;
    w.RefreshEngine();
    QVERIFY(!w.Show(TDetailKind::Alerts, "Chat", 0));
    QVERIFY(!w.Show(TDetailKind::Users, "Idle Users", -1));
    QVERIFY(w.Dialogs.Manager().Dialogs(TDetailKind::Alerts).empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

WIDGET_TEST(DialogWindowTest)
#include "DialogWindowTest.moc"
