// The desktop program on a private home, offscreen: start-up, the
// controller's timer driving the engine, errors that leave the loop going,
// commands whose windows are not there yet, shutdown with everything saved,
// a second instance, and a stop signal.
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "alerts/Alerts.h"
#include "alerts/Extensions.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "engine/Monitors.h"
#include "platform/Signals.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"
#include "ui/config/Docks.h"
#include "ui/desktop/DesktopProgram.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/desktop/tests/DesktopFixture.h"
#include "ui/dialogs/VexaDialogs.h"
#include "ui/options/OptionsWindow.h"
#include "ui/status/StatusRows.h"
#include "ui/status/StatusWindow.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace fs = std::filesystem;

class DesktopProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterVexaClasses(); }

  void StartsWithTheStatusWindowAndTicksFromTheTimer() {
    TDesktopHome home;
    TProgram run;
    QVERIFY(run.Program->Start());
    // No input is enabled: the status window opens at once.
    QVERIFY(run.Program->Windows().StatusWindow());
    QVERIFY(run.Program->Windows().StatusWindow()->IsOpen());
    // ... and so does the configuration window, on the Inputs view.
    TfrmConfiguration* configuration = run.Program->Windows().ConfigurationWindow();
    QVERIFY(configuration && configuration->isVisible());
    QCOMPARE(configuration->CurrentDock()->DockName(), std::string("Inputs"));
    QCOMPARE(run.Program->Timer().interval(), 100);
    run.Program->StartTimer();
    const int64_t cycles = run.App().Monitor().Counters().Cycles;
    QTRY_VERIFY_WITH_TIMEOUT(run.App().Monitor().Counters().Cycles >= cycles + 3, 3000);
    QCOMPARE(run.Program->Finish(), 0);
    // Everything was saved, the configuration window's layout too.
    QVERIFY(fs::exists(home.SettingsFile()));
    QVERIFY(vexatest::ReadFileText(home.SettingsFile()).find("Configuration.Inputs") !=
            std::string::npos);
  }

  void SummaryAndDetailDialogsOpenAndCloseWithTheProgram() {
    TDesktopHome home;
    TProgram run;
    QVERIFY(run.Program->Start());
    TDesktopWindows& windows = run.Program->Windows();
    run.App().ShowSummaryFor("nobody");
    QVERIFY(windows.SummaryWindow() && windows.SummaryWindow()->isVisible());
    // No input is enabled: the engine lists its "No Inputs" issue, which
    // the latest-alert command shows.
    run.App().RefreshViews();
    run.App().ShowLatestAlert(nullptr);
    QVERIFY(windows.Dialogs()->Find(TVexaCommands::TDetailKind::Issues, "Input Issues"));
    run.App().RefreshViews();  // refreshes both
    QVERIFY(run.Prompts.Asked.empty());
    QCOMPARE(run.Program->Finish(), 0);
    QVERIFY(!windows.SummaryWindow());
  }

  void OptionsOpenOnceAndTheirExtensionsReachTheStatusMenu() {
    TDesktopHome home;
    TProgram run;
    QVERIFY(run.Program->Start());
    TDesktopWindows& windows = run.Program->Windows();
    run.App().ShowOptions();
    TfrmOptions* options = windows.OptionsWindow();
    QVERIFY(options);
    QVERIFY(options->isVisible());
    run.App().ShowOptions();
    QCOMPARE(windows.OptionsWindow(), options);
    options->Model().Extensions().Add(new TExecutableExtension("Ping", "ping %1"));
    QVERIFY(options->Ok());
    QTRY_VERIFY(!windows.OptionsWindow());
    QCOMPARE(windows.StatusWindow()->ExtensionActions().size(), size_t(1));
    for (const std::string& asked : run.Prompts.Asked)
      QVERIFY2(asked.rfind("Error", 0) != 0, asked.c_str());
    run.Program->Finish();
  }

  void ShutdownEndsTheLoopAndSaves() {
    TDesktopHome home;
    TProgram run;
    QVERIFY(run.Program->Start());
    run.App().Settings().SetAutoHide(42);
    run.Program->StartTimer();
    QTimer::singleShot(300, [&] { run.App().Shutdown(); });
    // The timer's tick sees the request and leaves the event loop.
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      QCoreApplication::exit(1);
    });
    guard.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QCOMPARE(run.Program->Finish(), 0);
    QVERIFY(vexatest::ReadFileText(home.SettingsFile()).find("42") != std::string::npos);
  }

  void AStopSignalEndsTheRunSaved() {
    TDesktopHome home;
    TProgram run;
    QVERIFY(platform::InstallStopSignals());
    platform::ClearStopRequest();
    QVERIFY(run.Program->Start());
    run.Program->StartTimer();
    QTimer::singleShot(200, [] { std::raise(SIGTERM); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(run.Program->Finish(), 0);
    platform::ClearStopRequest();
    QVERIFY(fs::exists(home.SettingsFile()));
  }

  void ASecondInstanceSaysItIsAlreadyRunning() {
    TDesktopHome home;
    TProgram first;
    QVERIFY(first.Program->Start());
    TProgram second;
    QVERIFY(!second.Program->Start());
    QCOMPARE(int(second.Prompts.Asked.size()), 1);
    QVERIFY(second.Prompts.Asked[0].find("already running") != std::string::npos);
    QCOMPARE(second.Program->Finish(), 1);
    QCOMPARE(first.Program->Finish(), 0);
  }

  void AnErrorInATickIsShownAndTheLoopGoesOn() {
    TDesktopHome home;
    TDesktopProgram program;
    program.Windows().SetSplashShown(false);
    QVERIFY(program.Start());
    // The real prompts: an error while the loop runs is a box that does not
    // hold the loop.
    program.StartTimer();
    QTimer::singleShot(100, [&] {
      program.Application().HandleException(std::runtime_error("disk on fire"));
      program.Application().HandleException(std::runtime_error("disk on fire"));
    });
    const int64_t cycles = program.Application().Monitor().Counters().Cycles;
    QTRY_VERIFY_WITH_TIMEOUT(program.Application().Monitor().Counters().Cycles >= cycles + 5, 3000);
    // One box for the same text, and it is still open: nothing waited on it.
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<QMessageBox*>(widget);
          found && found->isVisible() && found->text() == QStringLiteral("disk on fire")) {
        ++boxes;
        found->close();
      }
    QCOMPARE(boxes, 1);
    program.Finish();
    // Messages nobody dismissed close with the program's windows.
    for (QWidget* widget : QApplication::topLevelWidgets())
      QVERIFY2(!qobject_cast<QMessageBox*>(widget) || !widget->isVisible(),
               qPrintable(widget->windowTitle()));
  }

  // The whole program as an administrator meets it: an input fed live by the
  // log generator, an alert group in the status window, an alert dismissed
  // through its row menu, and Shutdown from the main menu with everything
  // saved.
  void AlertsReachTheStatusWindowAndShutdownSavesEverything() {
    TDesktopHome home;
    const std::string logs = home.Root + "/logs";
    fs::create_directories(logs);
    const QString bin = QCoreApplication::applicationDirPath();
    QCOMPARE(QProcess::execute(bin + "/vexa-monitor", {"input", "add", QString::fromStdString(logs),
                                                       "--loader", "Squid", "--timer", "200"}),
             0);
    QProcess generator;
    generator.start(bin + "/LogGenerator",
                    {"--format", "squid", "--out", QString::fromStdString(logs + "/access.log"),
                     "--rate", "400", "--seconds", "60"});
    QVERIFY(generator.waitForStarted());
    TProgram run;
    QVERIFY(run.Program->Start());
    run.Program->StartTimer();
    TfrmStatus& status = *run.Program->Windows().StatusWindow();
    // An alert row under its trigger's group.
    const auto alertRow = [&] {
      for (int i = 0; i < status.Rows().Count(); ++i)
        if (status.Rows().Node(i)->Alert) return i;
      return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(alertRow() >= 0 || run.App().Monitor().Counters().Accepted > 5000,
                             60000);
    QVERIFY2(alertRow() >= 0,
             ("hits " + std::to_string(run.App().Monitor().Counters().Accepted) + ", groups " +
              std::to_string(run.App().Monitor().Groups().GroupCount()) + ", rows " +
              std::to_string(status.Rows().Count()) + ", open " + std::to_string(status.IsOpen()))
                 .c_str());
    const int row = alertRow();
    TAlert* alert = status.Rows().Node(row)->Alert.Get();
    QVERIFY(status.Rows().Node(status.Rows().ParentIndex(row))->Level == 0);
    status.View()->Focus(row);
    status.PrepareRowMenu();
    status.RowAction(TfrmStatus::TRowAction::Dismiss)->trigger();
    QVERIFY(alert->Dismissed());
    generator.kill();
    generator.waitForFinished();
    // Shutdown from the main menu ends the loop.
    QAction* shutdown = nullptr;
    for (QAction* action : status.MainMenu()->actions())
      if (action->text().remove('&') == QStringLiteral("Shutdown")) shutdown = action;
    QVERIFY(shutdown);
    QTimer::singleShot(0, shutdown, &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(run.Program->Finish(), 0);
    const std::string state = home.Root + "/state/Varnex/Vexa 2.2/State/";
    for (const char* name : {"Default.Users", "Default.Inputs", "Default.Index"})
      QVERIFY2(fs::exists(state + name), name);
    QVERIFY(fs::exists(home.SettingsFile()));
    QVERIFY(run.Prompts.Unanswered.empty());
  }
};

WIDGET_TEST(DesktopProgramTest)
#include "DesktopProgramTest.moc"
