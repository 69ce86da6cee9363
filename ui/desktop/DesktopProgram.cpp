#include "ui/desktop/DesktopProgram.h"

#include <QApplication>
#include <QScreen>
#include <QSessionManager>
#include <string>
#include <vector>

#include "app/SettingsViews.h"
#include "app/Vexas.h"
#include "core/ProductInfo.h"
#include "platform/Signals.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/desktop/ScreenshotTour.h"
#include "ui/widgets/ZuzColumns.h"

TDesktopProgram::TDesktopProgram()
    : m_windows(std::make_unique<TDesktopWindows>()), m_application(AdvNew<TVexa>()) {
  m_application->SetWindows(m_windows.get());
  m_windows->SetDataFolder(m_application->CommonDataFolder());
  m_timer.setInterval(int(TVexa::kCycleInterval));
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &TDesktopProgram::OnTimer);
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(gui, &QGuiApplication::commitDataRequest, this, &TDesktopProgram::OnCommitData,
            Qt::DirectConnection);
}

TDesktopProgram::~TDesktopProgram() {
  m_timer.stop();
  if (m_started) Finish();
}

bool TDesktopProgram::Start() {
  // A second instance is told before it loads anything: the state files'
  // lock is taken as soon as the folders are known.
  m_application->SetLockBeforeLoading(true);
  m_windows->SetMessagesWait(true);
  m_started = m_application->Start();
  m_windows->SetMessagesWait(false);
  return m_started;
}

void TDesktopProgram::StartTimer() {
  m_timer.start();
}

void TDesktopProgram::OnTimer() {
  // Each tick runs with the timer stopped (single shot) and starts it again
  // at the end, so that ticks never overlap, however long one takes.
  if (platform::StopRequested()) m_application->Shutdown();
  if (!m_application->Terminated()) {
    m_application->ProcessMessages();
    m_application->Tick();
  }
  if (m_application->Terminated()) {
    QCoreApplication::exit(0);
    return;
  }
  m_timer.start();
}

void TDesktopProgram::OnCommitData(QSessionManager& manager) {
  // The desktop session ends: everything is saved now, and the session may
  // end (nothing is asked).
  if (m_started) m_application->SaveAll();
  manager.release();
}

int TDesktopProgram::Finish() {
  m_timer.stop();
  m_started = false;
  return m_application->Stop();
}

int TDesktopProgram::Run() {
  if (!Start()) return Finish();
  StartTimer();
  QApplication::exec();
  return Finish();
}

int RunDesktopProgram(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vexa"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(kProductTitle));
  QApplication::setDesktopFileName(QStringLiteral("vexa"));
  // Closing the last window (the status window hides itself) never ends
  // the program: Shutdown does.
  QApplication::setQuitOnLastWindowClosed(false);
  // The desktop's extent, before the settings are made: the status window's
  // first place is its top right corner, and stored places are kept on it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableVirtualGeometry();
    SetDesktopArea({area.x(), area.y(), area.width(), area.height()});
  }
  platform::InstallStopSignals();
  platform::IgnoreBrokenPipes();
  RegisterVexaClasses();
  RegisterWidgetClasses();
  TDesktopProgram program;
  std::vector<std::string> parameters;
  std::string screenshots;
  for (int i = 0; i < argc; ++i) {
    // For scripts/screenshots only: pictures of the windows, then shutdown.
    if (std::string(argv[i]) == "--screenshots" && i + 1 < argc) {
      screenshots = argv[++i];
      continue;
    }
    parameters.emplace_back(argv[i]);
  }
  program.Application().SetParameters(parameters);
  std::unique_ptr<TScreenshotTour> tour;
  if (!screenshots.empty()) {
    tour = std::make_unique<TScreenshotTour>(program, screenshots);
    tour->Start();
  }
  return program.Run();
}
