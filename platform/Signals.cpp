#include "platform/Signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};
bool g_installed = false;
bool g_hangUp = false;  // SIGHUP is routed too

void OnStopSignal(int number) {
  const int saved = errno;
  int expected = 0;
  g_signal.compare_exchange_strong(expected, number);
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] ssize_t written = write(g_pipe[1], &byte, 1);
  }
  errno = saved;
}

void Drain() {
  char buffer[64];
  while (read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// The pipe is made once, by whichever of installing and waking comes first.
bool OpenPipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    int made[2];
    if (pipe2(made, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_pipe[0] = made[0];
    g_pipe[1] = made[1];
  });
  return g_pipe[0] >= 0;
}

}  // namespace

bool InstallStopSignals() {
  if (g_installed) return true;
  if (!OpenPipe()) return false;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0)
    return false;
  // A hang-up (the terminal closed) stops as the others do, unless the
  // program was started to outlive its terminal (nohup): then it stays
  // ignored.
  struct sigaction hangUp {};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) {
    if (sigaction(SIGHUP, &action, nullptr) != 0) return false;
    g_hangUp = true;
  }
  g_installed = true;
  return true;
}

void IgnoreBrokenPipes() {
  signal(SIGPIPE, SIG_IGN);
}

void RemoveStopSignals() {
  if (!g_installed) return;
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (g_hangUp) signal(SIGHUP, SIG_DFL);
  g_hangUp = false;
  g_installed = false;
}

bool StopRequested() {
  return g_signal.load() != 0;
}

int StopSignal() {
  return g_signal.load();
}

void ClearStopRequest() {
  g_signal.store(0);
  if (g_pipe[0] >= 0) Drain();
}

bool WaitForStop(uint32_t milliseconds) {
  if (StopRequested()) return true;
  if (g_pipe[0] < 0) {
    if (milliseconds) usleep(useconds_t(milliseconds) * 1000);
    return StopRequested();
  }
  pollfd entry{g_pipe[0], POLLIN, 0};
  int result;
  do {
    result = poll(&entry, 1, int(milliseconds));
  } while (result < 0 && errno == EINTR && !StopRequested());
  // A wake-up's byte is taken so that the next wait waits; a signal's is
  // taken too, but the signal stays recorded (it is set before its byte).
  if (result > 0) Drain();
  return StopRequested();
}

void WakeWaiter() {
  if (!OpenPipe()) return;
  const char byte = 0;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t written = write(g_pipe[1], &byte, 1);
}

bool StandardErrorIsTerminal() {
  return isatty(2) == 1;
}

bool StandardOutputIsTerminal() {
  return isatty(1) == 1;
}

}  // namespace platform
