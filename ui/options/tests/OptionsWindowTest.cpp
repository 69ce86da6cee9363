// The options dialog on the offscreen platform: its pages bound to the
// settings, OK, Cancel and Defaults, and the commands of its lists.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "alerts/Extensions.h"
#include "app/Palettes.h"
#include "app/Paths.h"
#include "classify/Aliases.h"
#include "engine/Monitors.h"
#include "testing/TestEnvironment.h"
#include "ui/options/AppearanceFrame.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/ExtensionDialog.h"
#include "ui/options/OptionsWindow.h"
#include "ui/options/SelectFrame.h"
#include "ui/options/tests/OptionsWorld.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// A window as the owner opens it; `closed` counts OnClosed.
QPointer<TfrmOptions> OpenOptions(TOptionsWorld& w, int* closed = nullptr) {
  // The QPointer becomes null once the window deletes itself after OK or Cancel. Tests watch that
  // with QTRY_VERIFY instead of holding a dangling pointer.
  QPointer<TfrmOptions> window = new TfrmOptions(w.App, w.Prompts);
  // The counter pointer is captured by value. With the default null nothing is counted, so tests
  // that ignore closing can leave it out.
  window->OnClosed = [closed] {
    if (closed) ++*closed;
  };
  window->Open();
  return window;
}

// Sets both the selection and the focus on the row, as a click would, before a row command such as
// ModifySound or DeleteExtension runs.
void SelectRow(TZuzView* view, int row) {
  view->Select(row);
  view->Focus(row);
}

// Rows are looked up by key rather than hard-coded, so the tests do not depend on the table's
// order.
int RowOf(const TAdvStringMatch& table, const std::string& key) {
  return table.IndexByKey(key);
}

}  // namespace

class OptionsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Option 9 lies past the eight listed pages, so the window opens on page 0. After the sound page
  // is chosen, OK stores 2 as the page. The typed "01:00:00" is stored as 3600 seconds, and size
  // unit index 3 is stored as gigabytes. OK must call OnClosed exactly once, post OptionsChanged,
  // and delete the window later, which is why QTRY_VERIFY waits for the QPointer to go null.
  void OpensOnTheStoredPageAndOkStoresTheOpenOne() {
    TOptionsWorld w;
    w.Settings().SetOption(9);
    int closed = 0;
    QPointer<TfrmOptions> window = OpenOptions(w, &closed);
    QCOMPARE(window->windowTitle(), QString("Vexa Options"));
    QCOMPARE(window->Page(), 0);
    QCOMPARE(window->PageList()->count(), 8);
    QCOMPARE(window->ThresholdEdit()->text(), QString("00:05:00"));
    QCOMPARE(window->PurgeAgeEdit()->text(), QString("24:00:00"));
    QVERIFY(!window->AutoHideEdit()->isEnabled());

    window->ThresholdEdit()->setText("01:00:00");
    window->FlashBox()->setChecked(false);
    window->SizeUnitBox()->setCurrentIndex(3);
    window->PageList()->setCurrentRow(kPageSound);
    QVERIFY(window->Ok());
    QCOMPARE(w.Settings().Option(), 2);
    QCOMPARE(w.Settings().Threshold(), int64_t(3600));
    QVERIFY(!w.Settings().Flash());
    QCOMPARE(w.Settings().SizeUnit(), kSizeGigabytes);
    QCOMPARE(closed, 1);
    QTRY_VERIFY(window.isNull());
    QVERIFY(w.App.LastCommandIs("OptionsChanged"));
    // The geometry is kept for the next time.
    QVERIFY(w.Settings().Positions().ByName("Options")->Width > 0);
  }

  // The bad log location makes Ok return false with an error prompt. The window stays visible,
  // OnClosed is not called, and the auto-hide value typed on another page is not written either.
  // Cancel then closes the window without posting any command.
  void AnInvalidPageKeepsTheWindowOpenAndCancelStoresNothing() {
    TOptionsWorld w;
    int closed = 0;
    QPointer<TfrmOptions> window = OpenOptions(w, &closed);
    window->AutoHideBox()->setChecked(true);
    // The auto-hide edit is disabled on opening and enabled only by checking its box.
    QVERIFY(window->AutoHideEdit()->isEnabled());
    window->AutoHideEdit()->setText("45");
    window->LogLocationEdit()->setText("/no/such/folder");
    QVERIFY(!window->Ok());
    QCOMPARE(QString::fromStdString(w.Prompts.Asked.back()),
             QString("Error: Error: Tracking log location must be an existing directory"));
    QVERIFY(window->isVisible());
    QCOMPARE(closed, 0);
    QCOMPARE(w.Settings().AutoHide(), 0u);

    window->Cancel();
    QCOMPARE(closed, 1);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(w.Settings().AutoHide(), 0u);
    QVERIFY(w.App.Commands.empty());
  }

  // Defaults resets only the current page. The display page's flash box comes back checked, while
  // the threshold typed on another page keeps "03:00:00". On the email page, Defaults restores the
  // desktop-mail choice and the default server.
  void DefaultsResetTheOpenPageOnly() {
    TOptionsWorld w;
    QPointer<TfrmOptions> window = OpenOptions(w);
    window->ThresholdEdit()->setText("03:00:00");
    window->FlashBox()->setChecked(false);
    window->SetPage(kPageDisplay);
    window->Defaults();
    QVERIFY(window->FlashBox()->isChecked());
    QCOMPARE(window->ThresholdEdit()->text(), QString("03:00:00"));
    window->SetPage(kPageEmail);
    window->SmtpOnlyButton()->setChecked(true);
    window->EmailFrame()->ServerEdit()->setText("typed.test");
    window->Defaults();
    QVERIFY(window->DesktopMailButton()->isChecked());
    QCOMPARE(window->EmailFrame()->ServerEdit()->text(), QString("smtp.example.com"));
    window->Cancel();
    QTRY_VERIFY(window.isNull());
  }

  // ModifySound changes only the window's model. TestSound still plays the stored file, resolved
  // as AppFolder plus "Sounds/High.wav", and the chosen file reaches the settings only at OK.
  void ModifiedSoundIsStoredButTestPlaysTheOneInForce() {
    TOptionsWorld w;
    w.App.AppFolder = "/opt/vexa/";
    QPointer<TfrmOptions> window = OpenOptions(w);
    std::vector<std::string> played;
    // Replaces the playback hook so that the test records the paths instead of playing audio.
    window->PlaySound = [&](const std::string& file) { played.push_back(file); };
    window->SetPage(kPageSound);
    const int high = RowOf(window->Model().Sounds(), kSoundKeyHigh);
    SelectRow(window->SoundView(), high);
    // Texts queues the answer for the next file picker. Asked logs each prompt as its kind
    // followed by its caption.
    w.Prompts.Texts.push_back("/chosen/siren.wav");
    window->ModifySound();
    QCOMPARE(QString::fromStdString(w.Prompts.Asked.back()),
             QString("PickFileToOpen: Select for High Priority Alert ..."));
    window->TestSound();
    QCOMPARE(played.size(), size_t(1));
    QCOMPARE(QString::fromStdString(played[0]), QString("/opt/vexa/Sounds/High.wav"));
    QVERIFY(window->Ok());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(QString::fromStdString(w.Settings().Sounds().GetMatch(kSoundKeyHigh)),
             QString("/chosen/siren.wav"));
  }

  // Folders and extensions are edited on the model's copies, and the application's own lists
  // change only at OK. The picked folder is stored with a trailing separator: "/data/aliases"
  // becomes "/data/aliases/".
  void FoldersAndExtensionsAreEditedOnCopies() {
    TOptionsWorld w;
    w.App.Extensions().Add(new TExecutableExtension("Ping", "ping -c 1 %1"));
    w.App.Extensions().Add(new TExecutableExtension("Whois", "whois %1"));
    QPointer<TfrmOptions> window = OpenOptions(w);
    window->SetPage(kPageLocations);
    SelectRow(window->FolderView(), RowOf(window->Model().Folders(), "Aliases"));
    w.Prompts.Texts.push_back("/data/aliases");
    window->ModifyFolder();
    // The window is enabled again once the folder picker has returned.
    QVERIFY(window->isEnabled());
    QCOMPARE(QString::fromStdString(window->Model().Folders().Path("Aliases")),
             QString("/data/aliases/"));
    QCOMPARE(QString::fromStdString(w.App.UserFolders().Path("Aliases")),
             QString("/defaults/Aliases/"));

    window->SetPage(kPageExtensions);
    QCOMPARE(window->ExtensionView()->Count(), 2);
    SelectRow(window->ExtensionView(), 0);
    // Deleting row 0 removes "Ping" from the copy only; the application still holds both
    // extensions until OK.
    window->DeleteExtension();
    QCOMPARE(window->ExtensionView()->Count(), 1);
    QCOMPARE(w.App.Extensions().Count(), 2);
    QVERIFY(window->Ok());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(w.App.Extensions().Count(), 1);
    QCOMPARE(QString::fromStdString(w.App.Extensions().Extension(0)->Name()), QString("Whois"));
    QCOMPARE(QString::fromStdString(w.App.UserFolders().Path("Aliases")),
             QString("/data/aliases/"));
  }

  // Add and Edit open a modal TdlgExtension and put its result into the model only, so after
  // Cancel the application still has no extensions.
  void AddAndEditGoThroughTheExtensionEditor() {
    TOptionsWorld w;
    QPointer<TfrmOptions> window = OpenOptions(w);
    window->SetPage(kPageExtensions);
    // Answers the editor once it shows, as a user would.
    QString caption;
    const auto answer = [&caption](const char* description, const char* command) {
      // The zero-delay timer fires inside the dialog's modal loop, so answer must be queued before
      // the command that opens the dialog. If no TdlgExtension is the active modal widget, nothing
      // is filled in and caption keeps its old value.
      QTimer::singleShot(0, [=, &caption] {
        auto* dialog = qobject_cast<TdlgExtension*>(QApplication::activeModalWidget());
        if (!dialog) return;
        caption = dialog->windowTitle();
        dialog->DescriptionEdit()->setText(description);
        dialog->CommandEdit()->setText(command);
        dialog->accept();
      });
    };
    answer("Ping", "ping -c 1 %1");
    window->AddExtension();
    QCOMPARE(caption, QString("Add Extension"));
    QCOMPARE(window->ExtensionView()->Count(), 1);
    SelectRow(window->ExtensionView(), 0);
    answer("Ping twice", "ping -c 2 %1");
    window->EditExtension();
    QCOMPARE(caption, QString("Edit Extension"));
    const auto* edited = AdvCast<TExecutableExtension>(window->Model().Extensions().Extension(0));
    QVERIFY(edited);
    QCOMPARE(QString::fromStdString(edited->Name()), QString("Ping twice"));
    QCOMPARE(QString::fromStdString(edited->Command()), QString("ping -c 2 %1"));
    QCOMPARE(w.App.Extensions().Count(), 0);
    window->Cancel();
    QTRY_VERIFY(window.isNull());
    QCOMPARE(w.App.Extensions().Count(), 0);
  }

  // The dialog edits a copy, so the original keeps "Trace" after accept. BrowseFolder is the
  // folder of the quoted program, "/opt/net tools/". Browse replaces the whole command with the
  // picked path in quotes, dropping "%1".
  void ExtensionEditorWorksOnACopy() {
    TOptionsWorld w;
    auto original = AdvNew<TExecutableExtension>("Trace", "\"/opt/net tools/trace\" %1");
    TdlgExtension dialog(w.Prompts);
    dialog.Prepare("Edit Extension", original.Get());
    QCOMPARE(dialog.windowTitle(), QString("Edit Extension"));
    QCOMPARE(dialog.CommandEdit()->text(), QString("\"/opt/net tools/trace\" %1"));
    QCOMPARE(QString::fromStdString(dialog.BrowseFolder()), QString("/opt/net tools/"));
    w.Prompts.Texts.push_back("/opt/my tools/run");
    dialog.Browse();
    QCOMPARE(dialog.CommandEdit()->text(), QString("\"/opt/my tools/run\""));
    dialog.DescriptionEdit()->setText("Run");
    dialog.accept();
    QCOMPARE(QString::fromStdString(dialog.Extension().Name()), QString("Run"));
    QCOMPARE(QString::fromStdString(dialog.Extension().Command()),
             QString("\"/opt/my tools/run\""));
    QCOMPARE(QString::fromStdString(original->Name()), QString("Trace"));
  }

  // Each filter mode rebuilds the list from its own aliases with nothing checked. The two users
  // selected before the trip through departments are lost, and the header drops from "Selected 2
  // of 2" to "Selected 0 of 2". Checking only bob stores the criteria text "bob".
  void TrackingLogFilterStartsAfreshForEachMode() {
    TOptionsWorld w;
    w.App.Engine().UserNames().AddAlias("alice");
    w.App.Engine().UserNames().AddAlias("bob");
    w.App.Engine().Departments().AddAlias("Sales");
    const std::string folder = vexatest::MakeTempFolder("log");
    QPointer<TfrmOptions> window = OpenOptions(w);
    window->SetPage(kPageTrackingLog);
    window->ChooseFilterMode(kTrackListedUsers);
    TZuzView* list = window->FilterList()->View();
    QCOMPARE(list->Count(), 2);
    window->FilterList()->SelectAllButton()->click();
    QCOMPARE(QString::fromStdString(list->Columns().Column(0)->Header), QString("Selected 2 of 2"));
    window->ChooseFilterMode(kTrackListedDepartments);
    window->ChooseFilterMode(kTrackListedUsers);
    QCOMPARE(QString::fromStdString(list->Columns().Column(0)->Header), QString("Selected 0 of 2"));
    QVERIFY(window->FilterButton(kTrackListedUsers)->isChecked());
    list->OnStateClick(1);  // bob
    // MakeTempFolder returns a folder that exists, so the log location passes the check that
    // failed with "/no/such/folder".
    w.Prompts.Texts.push_back(folder);
    window->BrowseLogLocation();
    QVERIFY(window->Ok());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(w.Settings().TrackingLogFilterMode(), kTrackListedUsers);
    QCOMPARE(QString::fromStdString(w.Settings().TrackingLogFilterCriteria().AsText()),
             QString("bob"));
    QCOMPARE(QString::fromStdString(w.Settings().TrackingLogLocation()),
             QString::fromStdString(folder));
  }

  // Auto takes its colour from the Colours queue. After OK, the shared palette's Normal colour
  // holds that value and an Inform asks for a restart.
  void AppearanceChangesAskForARestart() {
    TOptionsWorld w;
    const TVexaPalette saved = AppPalette();
    QPointer<TfrmOptions> window = OpenOptions(w);
    window->SetPage(kPageAppearance);
    QCOMPARE(window->AppearanceFrame()->ColourView()->Count(), 5);
    w.Prompts.Colours.push_back(0xFF0000u);
    window->AppearanceFrame()->Auto();
    QVERIFY(window->Ok());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(AppPalette().Normal, 0xFF0000u);
    QCOMPARE(QString::fromStdString(w.Prompts.Asked.back()),
             QString("Inform: Vexa Options: You will need to restart Vexa to apply your new font "
                     "and colour settings."));
    // AppPalette() is shared by the whole process, so it is restored for the tests that follow.
    AppPalette() = saved;
  }
};

WIDGET_TEST(OptionsWindowTest)
#include "OptionsWindowTest.moc"
