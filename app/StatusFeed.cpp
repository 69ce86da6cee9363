/*
 * Reports alerts and issues that appeared since the last look. For alerts, Look does nothing while
 * the groups' generation is unchanged. Otherwise it gathers a shared reference to every listed
 * alert, and checks each one against the sorted m_seen. It then sorts the new list and swaps it
 * in. Issues are matched by their title and text in a set that is replaced at each call.
 */
#include "app/StatusFeed.h"

#include <algorithm>
#include <functional>

#include "alerts/Alerts.h"
#include "engine/Monitors.h"
#include "monitor/VexaIssues.h"

namespace {

bool ByAddress(const TAdvRef<TAdvObject>& a, const TAdvObject* b) {
  return std::less<const TAdvObject*>()(a.Get(), b);
}

}  // namespace

void TStatusFeed::NoteListedAlerts(const TMonitor& engine) {
  Look(engine, nullptr);
}

std::vector<TAdvRef<TAlert>> TStatusFeed::NewAlerts(const TMonitor& engine) {
  std::vector<TAdvRef<TAlert>> fresh;
  Look(engine, &fresh);
  return fresh;
}

void TStatusFeed::Look(const TMonitor& engine, std::vector<TAdvRef<TAlert>>* fresh) {
  const uint64_t generation = engine.GroupsGeneration();
  // m_generation starts empty, so the first look always runs.
  if (m_generation == generation) return;
  m_generation = generation;
  const TGroups& groups = engine.Groups();
  // Rebuilt at every look over every alert listed: a sorted vector of
  // references alone (the address is the key), not a tree of nodes.
  size_t listedCount = 0;
  for (int g = 0; g < groups.GroupCount(); ++g) listedCount += size_t(groups.Group(g)->Count());
  std::vector<TAdvRef<TAdvObject>> listed;
  listed.reserve(listedCount);
  for (int g = 0; g < groups.GroupCount(); ++g) {
    const TGroup& group = *groups.Group(g);
    for (int i = 0; i < group.Count(); ++i) {
      TAlert* alert = group.Alert(i);
      listed.push_back(TAdvRef<TAdvObject>::Share(alert));
      if (!fresh) continue;
      // Binary search needs m_seen sorted by this same address order, which the sort below keeps.
      const auto at = std::lower_bound(m_seen.begin(), m_seen.end(), alert, ByAddress);
      if (at != m_seen.end() && at->Get() == alert) continue;
      fresh->push_back(TAdvRef<TAlert>::Share(alert));
    }
  }
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
    return std::less<const TAdvObject*>()(a.Get(), b.Get());
  });
  // Alerts no longer listed drop out of m_seen here, and their references are released.
  m_seen.swap(listed);
}

std::vector<const TVexaIssue*> TStatusFeed::NewIssues(const TMonitor& engine) {
  const TVexaIssues& issues = engine.Issues();
  std::vector<const TVexaIssue*> fresh;
  std::set<std::string> listed;
  for (int i = 0; i < issues.Count(); ++i) {
    const TVexaIssue& issue = *issues.Issue(i);
    std::string key = issue.Title() + '\n' + issue.Text();
    // The check is against the previous look's set, so two issues with the same key in one list
    // are both reported.
    if (!m_openIssues.count(key)) fresh.push_back(&issue);
    listed.insert(std::move(key));
  }
  m_openIssues.swap(listed);
  return fresh;
}
