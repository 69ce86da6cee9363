// TDesktopProgram: the desktop program's run. It makes the application
// object with the desktop windows, starts it (splash screen, loading, the
// engine), then lets Qt's event loop run with the controller's 100 ms timer
// driving the application's Tick, until Shutdown; then the application
// saves and frees everything.
//
// The end of the desktop session (Qt's commit-data request) saves
// everything at once; SIGTERM, SIGHUP and SIGINT end the run as Shutdown
// does, with everything saved. A second instance finds the state files
// locked and says that the program is already running.
//
// Thread safety: main thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "core/AdvObjects.h"
#include "ui/desktop/DesktopMain.h"

class QSessionManager;
class TDesktopWindows;
class TVexa;

class TDesktopProgram : public QObject {
  Q_OBJECT

 public:
  TDesktopProgram();
  ~TDesktopProgram() override;

  TVexa& Application() const { return *m_application; }
  TDesktopWindows& Windows() const { return *m_windows; }

  // Start-up; false when it ended early (the reason was shown).
  bool Start();
  // Starts the controller's timer; the run then goes on in Qt's event loop
  // (QApplication::exec or, in tests, while the test waits). Shutdown
  // leaves the loop.
  void StartTimer();
  // Stops the timer and runs the shutdown sequence (saving everything when
  // start-up completed). Returns the program's exit status.
  int Finish();
  // Start, Qt's event loop, Finish.
  int Run();

  // The controller's timer (tests look at its interval).
  const QTimer& Timer() const { return m_timer; }

 private:
  void OnTimer();
  void OnCommitData(QSessionManager& manager);

  std::unique_ptr<TDesktopWindows> m_windows;
  TAdvRef<TVexa> m_application;
  QTimer m_timer;
  bool m_started = false;
};
