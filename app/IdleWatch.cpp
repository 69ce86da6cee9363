#include "app/IdleWatch.h"

#include <algorithm>

#include "engine/Monitors.h"
#include "mail/EmailTasks.h"
#include "monitor/MonitorFolders.h"

bool TIdleWatch::IsIdle(TMonitor& engine, TEmailDispatcher* dispatcher, double now) {
  if (m_firstCheck == 0) m_firstCheck = now;
  constexpr double kStartGraceDays = 10.0 / 86400;  // ten seconds
  if (engine.HasQueuedHits()) {
    m_passesSeen.clear();
    m_mark = now;
    return false;
  }
  if (dispatcher && dispatcher->PendingCount() > 0) return false;
  TMonitorFolders& inputs = engine.Inputs();
  bool idle = true;
  for (int i = 0; i < inputs.Count(); ++i) {
    TMonitorFolder& input = *inputs.Input(i);
    if (!input.Enabled()) continue;
    if (!input.Running()) {
      // A thread that has not started yet has read nothing: waiting for it
      // keeps a fast start from ending the run before the first pass. One
      // that never starts is not waited for past the start-up grace.
      if (now - m_firstCheck < kStartGraceDays) idle = false;
      continue;
    }
    const int64_t left = std::max(input.LastBacklog(), input.Backlog());
    auto found = m_passesSeen.find(&input);
    if (found == m_passesSeen.end() || found->second.Backlog != left) {
      // New evidence: the counting starts again for this input.
      TPassesSeen fresh;
      fresh.Mark = found == m_passesSeen.end() ? m_mark : now;
      fresh.Backlog = left;
      found = m_passesSeen.insert_or_assign(&input, fresh).first;
    }
    TPassesSeen& seen = found->second;
    const TMonitorFolder::TPassState pass = input.PassState();
    if (pass.Unreadable) continue;
    if (pass.LastRead > seen.Mark && pass.LastRead != seen.LastRead) {
      seen.LastRead = pass.LastRead;
      ++seen.Passes;
    }
    if (seen.Passes < (left == 0 ? 2 : 3)) {
      idle = false;
      // The passes that show it are asked for now, not left to the timer.
      input.RequestPass();
    }
  }
  return idle;
}
