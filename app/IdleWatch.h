// TIdleWatch: whether the engine has worked off everything its inputs'
// folders hold, for a run that ends once it is done (the console's
// until-idle run) and for anything that waits for the engine to settle.
//
// Idle means: no hits wait in the inputs' rings, the e-mail dispatcher has
// nothing pending, and every enabled, running input has finished two passes
// since the rings were last seen busy that left nothing unread (one pass
// alone may have met a file that changed while it was listed). Bytes that
// three passes in a row could not read (a last line still being written, a
// file the loader does not take) are not waited for. An input whose thread
// has not started yet is waited for during a start-up grace of ten seconds.
//
// Thread safety: main thread only; the inputs are read through their own
// locked accessors.
#pragma once

#include <cstdint>
#include <map>

class TEmailDispatcher;
class TMonitor;
class TMonitorFolder;

class TIdleWatch {
 public:
  // Starts the watch at `now` (a local date-time).
  void Start(double now) { m_mark = now; }
  // Whether the engine is idle at `now`; asks the inputs that are not yet
  // shown idle for a pass at once rather than at their next interval.
  bool IsIdle(TMonitor& engine, TEmailDispatcher* dispatcher, double now);

 private:
  // Per input: the passes seen to end since its mark, and the unread bytes
  // they left.
  struct TPassesSeen {
    double Mark = 0;
    double LastRead = 0;
    int Passes = 0;
    int64_t Backlog = 0;
  };

  double m_mark = 0;        // when the rings were last seen busy (or the start)
  double m_firstCheck = 0;  // when IsIdle first ran
  std::map<const TMonitorFolder*, TPassesSeen> m_passesSeen;
};
