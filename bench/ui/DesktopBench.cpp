// The desktop program on a busy day's state (bench/desktop.py makes it: a
// Squid backlog worked off by vexa-monitor on a private home): start-up to
// the notification icon with that state restored, one status-window refresh
// (the engine's status and the visible rows painted; the rows are rebuilt
// only in the refresh after a change), and the program's CPU use while it
// idles behind its icon and with the window open.
// Prints one "name value unit" line per figure.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "engine/Monitors.h"
#include "ui/desktop/DesktopProgram.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/status/StatusWindow.h"
#include "ui/widgets/ZuzColumns.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The process's CPU use over `seconds` of Qt's loop with the timer running,
// in percent of one core.
double IdleCpu(TDesktopProgram& program, int seconds) {
  program.StartTimer();
  const std::clock_t cpu = std::clock();
  const TClock::time_point wall = TClock::now();
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  const double used = double(std::clock() - cpu) / CLOCKS_PER_SEC;
  return 100.0 * used / (MillisecondsSince(wall) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const TClock::time_point start = TClock::now();
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  RegisterVexaClasses();
  RegisterWidgetClasses();
  TDesktopProgram program;
  program.Windows().SetSplashShown(false);
  if (!program.Start()) return 1;
  const double startup = MillisecondsSince(start);
  TVexa& app = program.Application();
  TMonitor& engine = app.Monitor();
  TfrmStatus& status = *program.Windows().StatusWindow();

  int64_t alerts = 0;
  for (int g = 0; g < engine.Groups().GroupCount(); ++g)
    alerts += engine.Groups().Group(g)->Count();
  std::printf("users %lld\nalerts %lld\n", (long long)engine.Users().Count(), (long long)alerts);
  std::printf("startup_to_icon %.1f ms\n", startup);

  // Start-up shows the status window; this phase measures it hidden.
  status.hide();
  const double idleHidden = IdleCpu(program, 20);
  std::printf("idle_cpu_window_hidden %.2f %%\n", idleHidden);

  status.Open();
  status.resize(260, 700);
  std::vector<double> refresh, rows;
  for (int i = 0; i < 41; ++i) {
    TClock::time_point t = TClock::now();
    app.RefreshViews();
    status.repaint();
    refresh.push_back(MillisecondsSince(t));
    t = TClock::now();
    status.Refresh();
    status.repaint();
    rows.push_back(MillisecondsSince(t));
  }
  std::printf("refresh_median %.2f ms\n", Median(refresh));
  std::printf("window_refresh_median %.2f ms\n", Median(rows));

  // A refresh after something the window shows changed (an alert read in a
  // detail dialog): the rows are built again.
  TAlert* alert = nullptr;
  for (int g = 0; g < engine.Groups().GroupCount() && !alert; ++g)
    if (engine.Groups().Group(g)->Count() > 0) alert = engine.Groups().Group(g)->Alert(0);
  if (alert) {
    std::vector<double> changed;
    for (int i = 0; i < 21; ++i) {
      alert->SetViewed(!alert->Viewed());
      const TClock::time_point t = TClock::now();
      app.RefreshViews();
      status.repaint();
      changed.push_back(MillisecondsSince(t));
    }
    std::printf("refresh_after_change_median %.2f ms\n", Median(changed));
  }
  std::printf("status_rows %d\n", status.Rows().Count());

  const double idleOpen = IdleCpu(program, 20);
  std::printf("idle_cpu_window_open %.2f %%\n", idleOpen);
  return program.Finish();
}
