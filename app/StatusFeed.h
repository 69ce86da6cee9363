// TStatusFeed: the alerts and input issues that appeared since the last
// look, for whatever announces them (the console's lines, the desktop's
// notification bubbles). An alert is new while the feed has not yet seen it
// in the engine's alert groups; an issue is new while the issue list did not
// hold the same title and text at the last look, so one that goes away and
// comes back is new again.
//
// The alerts seen are held (referenced), so that the address of one that
// left the groups is not taken by a new alert while it is remembered; they
// are let go once the groups no longer list them.
//
// Thread safety: main thread only (the engine's).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/AdvObjects.h"

class TAlert;
class TMonitor;
class TVexaIssue;

class TStatusFeed {
 public:
  // Takes every alert listed now as seen (alerts restored from an earlier
  // run were announced then).
  void NoteListedAlerts(const TMonitor& engine);
  // The alerts listed now that were not seen before, in the groups' order.
  // Groups unchanged since the last look (by their generation) hold none.
  std::vector<TAdvRef<TAlert>> NewAlerts(const TMonitor& engine);
  // The issues listed now that were not listed at the last look.
  std::vector<const TVexaIssue*> NewIssues(const TMonitor& engine);

 private:
  void Look(const TMonitor& engine, std::vector<TAdvRef<TAlert>>* fresh);

  // Seen and still listed, sorted by address.
  std::vector<TAdvRef<TAdvObject>> m_seen;
  std::optional<uint64_t> m_generation;  // of the groups m_seen was made from
  std::set<std::string> m_openIssues;    // title and text
};
