// The desktop program as a new administrator meets it, offscreen: the first
// start opens the configuration window on Inputs, where Add runs the input
// wizard; an input and a time-range trigger made through the wizards, on a
// folder the log generator feeds, raise the trigger's alert in the status
// window. The clock is a manual one, so the trigger's range of the day is
// the test's to choose; the processing cycles run as the program's timer
// would run them, and every wait is a poll with a deadline.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "engine/Monitors.h"
#include "monitor/MonitorFolders.h"
#include "platform/Clock.h"
#include "ui/config/ConfigWindow.h"
#include "ui/config/Docks.h"
#include "ui/config/InputsView.h"
#include "ui/desktop/tests/DesktopFixture.h"
#include "ui/dialogs/DetailDialog.h"
#include "ui/dialogs/VexaDialogs.h"
#include "ui/options/StringSelection.h"
#include "ui/status/StatusRows.h"
#include "ui/status/StatusWindow.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/InputWizard.h"
#include "ui/wizards/TriggerWizard.h"

namespace {

namespace fs = std::filesystem;

// 2026-03-10 12:00:00 UTC, the test clock's start (TZ is UTC).
constexpr int64_t kNoon = 1773144000000;

// Runs `steps` on the modal dialog of class T once its loop has started;
// a dialog the steps left open is cancelled, so nothing waits forever.
template <class T>
void WhenOpen(std::function<void(T&)> steps) {
  QTimer::singleShot(0, [steps] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY2(dialog, "the expected modal dialog is not open");
    steps(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

void Next(TAdvWizard* wizard) {
  QVERIFY(wizard->NextButton()->isEnabled());
  wizard->NextButton()->click();
}

// The input wizard's controls found by what they show.
QComboBox* FormatsBox(TwizInput& wizard) {
  for (QComboBox* box : wizard.Sheet(TInputPage::Folder)->findChildren<QComboBox*>())
    if (box->findText(QStringLiteral("Squid")) >= 0) return box;
  return nullptr;
}

// Walks a new input on `folder`, read by the Squid loader every 200 ms,
// with no filters, to Finish.
void WalkNewInput(TwizInput& wizard, const std::string& folder) {
  TAdvWizard* control = wizard.Wizard();
  Next(control);
  QCOMPARE(control->CurrentPage(), wizard.Sheet(TInputPage::Folder));
  wizard.Sheet(TInputPage::Folder)
      ->findChild<QLineEdit*>()
      ->setText(QString::fromStdString(folder));
  QComboBox* formats = FormatsBox(wizard);
  QVERIFY2(formats, "no Squid format offered");
  formats->setCurrentIndex(formats->findText(QStringLiteral("Squid")));
  Next(control);
  QCOMPARE(control->CurrentPage(), wizard.Sheet(TInputPage::Advanced));
  wizard.Sheet(TInputPage::Advanced)->findChild<QLineEdit*>()->setText(QStringLiteral("0.2"));
  Next(control);
  QCOMPARE(control->CurrentPage(), wizard.Sheet(TInputPage::Filters));
  Next(control);  // "No": straight to the completing page
  QCOMPARE(control->CurrentPage(), wizard.Sheet(TInputPage::Completing));
  QCOMPARE(control->NextButton()->text(), QStringLiteral("Finish"));
  Next(control);
}

// Walks a new time-range trigger: web hits between 11:00 and 13:00, more
// than five of one user in the window.
void WalkTimeRangeTrigger(TwizTrigger& wizard, const QString& name) {
  TAdvWizard* control = wizard.Wizard();
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageTriggerType));
  wizard.KindButton(kWizardTimeRange)->click();
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageTimeRange));
  wizard.FixedModeButton()->click();
  QVERIFY(wizard.FixedStartEdit()->isEnabled());
  wizard.FixedStartEdit()->setTime(QTime(11, 0));
  wizard.FixedEndEdit()->setTime(QTime(13, 0));
  wizard.SquelchBox()->click();
  wizard.SquelchEdit()->setText(QStringLiteral("5"));
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageSingleHit));
  wizard.RowBox(kWizPageProtocols)->click();
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageProtocols));
  TStringSelection& protocols = wizard.Selection(kWizPageProtocols);
  int web = -1;
  for (size_t i = 0; i < protocols.Entries().size(); ++i)
    if (protocols.Entries()[i].Name == "Web") web = int(i);
  QVERIFY(web >= 0);
  protocols.Toggle(web);
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageProperties));
  wizard.NameEdit()->setText(name);
  Next(control);
  QCOMPARE(wizard.CurrentNumber(), int(kWizPageCompleting));
  Next(control);
}

// Installs a manual clock for the life of a test (before the program
// starts its input threads; removed after they have stopped).
struct TTestClock {
  platform::TManualClock Clock{kNoon, 1000};
  TTestClock() { platform::SetCurrentClock(&Clock); }
  ~TTestClock() { platform::SetCurrentClock(nullptr); }
};

// The header row of the alert group named `name` in the status window, or -1.
int GroupRow(const TfrmStatus& status, const std::string& name) {
  const TVexaList& rows = status.Rows();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Node(i)->IsHeader() && rows.Node(i)->Name == name) return i;
  return -1;
}

}  // namespace

class WizardEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterVexaClasses(); }

  // First start: the configuration window opens on Inputs and its Add runs
  // the input wizard (cancelled here: nothing added); the "No Inputs"
  // issue's "Add Input" runs the wizard too, and Finish adds the input,
  // which the Inputs view then lists.
  void FirstStartLeadsToTheInputWizard() {
    TDesktopHome home;
    const std::string logs = home.Root + "/logs/";
    fs::create_directories(logs);
    TProgram run;
    QVERIFY(run.Program->Start());
    TDesktopWindows& windows = run.Program->Windows();
    TfrmConfiguration* configuration = windows.ConfigurationWindow();
    QVERIFY(configuration && configuration->isVisible());
    TdckParent* inputs = configuration->CurrentDock();
    QCOMPARE(inputs->DockName(), std::string("Inputs"));
    bool opened = false;
    WhenOpen<TwizInput>([&](TwizInput& wizard) {
      opened = true;
      QCOMPARE(wizard.Wizard()->CurrentPage(), wizard.Sheet(TInputPage::Welcome));
    });
    inputs->btnAddClick();
    QVERIFY(opened);
    QCOMPARE(run.App().Monitor().Inputs().Count(), 0);

    run.App().RefreshViews();
    run.App().ShowLatestAlert(nullptr);
    TdlgDetails* issues =
        windows.Dialogs()->Find(TVexaCommands::TDetailKind::Issues, "Input Issues");
    QVERIFY(issues);
    WhenOpen<TwizInput>([&](TwizInput& wizard) { WalkNewInput(wizard, logs); });
    issues->Button(TdlgDetails::TButton::AddInput)->click();
    TMonitorFolders& added = run.App().Monitor().Inputs();
    QCOMPARE(added.Count(), 1);
    QCOMPARE(added.Input(0)->Loader()->Name(), std::string("Squid"));
    QVERIFY(added.Input(0)->Enabled());
    QCOMPARE(static_cast<TdckInputs*>(inputs)->InputAt(0), added.Input(0));
    QVERIFY(run.Prompts.Unanswered.empty());
    QCOMPARE(run.Program->Finish(), 0);
  }

  void WizardsMakeAnInputAndATriggerWhoseAlertReachesTheStatusWindow() {
    TDesktopHome home;
    vexatest::ScopedTimeZone utc("UTC");
    const std::string logs = home.Root + "/logs/";
    fs::create_directories(logs);
    TTestClock testClock;
    TProgram run;
    QVERIFY(run.Program->Start());
    TDesktopWindows& windows = run.Program->Windows();
    TfrmConfiguration* configuration = windows.ConfigurationWindow();
    QVERIFY(configuration);

    // The input, from the Inputs view's Add.
    QCOMPARE(configuration->CurrentDock()->DockName(), std::string("Inputs"));
    WhenOpen<TwizInput>([&](TwizInput& wizard) { WalkNewInput(wizard, logs); });
    configuration->CurrentDock()->btnAddClick();
    TMonitorFolders& inputs = run.App().Monitor().Inputs();
    QCOMPARE(inputs.Count(), 1);
    QCOMPARE(inputs.Input(0)->Timer(), uint32_t(200));

    // The trigger, from the Triggers view's Add.
    const std::string name = "Midday web rush";
    QVERIFY(configuration->ShowViewByName("Triggers"));
    WhenOpen<TwizTrigger>(
        [&](TwizTrigger& wizard) { WalkTimeRangeTrigger(wizard, QString::fromStdString(name)); });
    configuration->CurrentDock()->btnAddClick();
    TTrigger* trigger = run.App().Monitor().Triggers().FindTrigger(name);
    QVERIFY(trigger);
    auto* ranged = dynamic_cast<TTimeRangeTrigger*>(trigger);
    QVERIFY(ranged);
    QCOMPARE(ranged->HitsSquelch(), 5);
    QVERIFY2(trigger->Describe().find("Between 11:00:00 and 13:00:00") != std::string::npos,
             trigger->Describe().c_str());

    // The log generator writes the demo's office (as scripts/demo runs it)
    // on the test clock's time, which from here on runs at the real pace;
    // the program's cycles run as its 100 ms timer would run them.
    QProcess generator;
    generator.start(
        QCoreApplication::applicationDirPath() + "/LogGenerator",
        {"--format", "squid", "--users", "40", "--out", QString::fromStdString(logs + "access.log"),
         "--rate", "400", "--seconds", "60", "--clock", QString::number(kNoon)});
    QVERIFY(generator.waitForStarted());
    TfrmStatus& status = *windows.StatusWindow();
    QElapsedTimer waited;
    waited.start();
    while (GroupRow(status, name) < 0 && waited.elapsed() < 60000) {
      testClock.Clock.SetUtcMilliseconds(kNoon + waited.elapsed());
      testClock.Clock.SetTickCount(uint32_t(1000 + waited.elapsed()));
      run.App().Tick();
      QTest::qWait(20);  // the input's thread reads meanwhile
    }
    generator.kill();
    generator.waitForFinished();
    const int header = GroupRow(status, name);
    QVERIFY2(header >= 0,
             ("hits " + std::to_string(run.App().Monitor().Counters().Accepted)).c_str());
    QVERIFY(status.IsOpen());
    const TVexaListNode& alert = *status.Rows().Node(header + 1);
    QCOMPARE(alert.Level, 1);
    QVERIFY(alert.Alert);
    QCOMPARE(alert.Alert->TriggerName(), name);
    QVERIFY(run.Prompts.Unanswered.empty());
    for (const std::string& asked : run.Prompts.Asked)
      QVERIFY2(asked.rfind("Error", 0) != 0, asked.c_str());
    QCOMPARE(run.Program->Finish(), 0);
  }
};

WIDGET_TEST(WizardEndToEndTest)
#include "WizardEndToEndTest.moc"
