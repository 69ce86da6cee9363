/*
 * Works out the notification icon's image and the double-click target from the engine's issues and
 * current alert. Both go through ListingGroup, which counts the current alert only while its group
 * still lists it. An unread or shown issue takes precedence over any alert.
 */
#include "ui/status/StatusIcons.h"

#include "alerts/Alerts.h"
#include "engine/Monitors.h"
#include "monitor/VexaIssues.h"

namespace {

// The group that lists the alert, and the alert's place in it; null when
// the alert is no longer listed.
const TGroup* ListingGroup(const TGroups& groups, TAlert* alert, int* position) {
  if (!alert) return nullptr;
  const TGroup* group = groups.FindGroup(alert->Name());
  if (!group) return nullptr;
  const int at = group->IndexOf(alert);
  if (at < 0) return nullptr;
  if (position) *position = at;
  return group;
}

}  // namespace

int NotificationImageIndex(bool flash, const TMonitor& engine, int phase) {
  if (!flash) return kIconQuiet;
  // Folds any phase, negative included, into 0..3: -1 gives ((-1 % 4) + 4) % 4 = 3.
  phase = ((phase % kFlashPhases) + kFlashPhases) % kFlashPhases;
  const TVexaIssues& issues = engine.Issues();
  for (int i = 0; i < issues.Count(); ++i)
    if (!issues.Issue(i)->Cleared()) return kIconIssue + phase;
  const TGroups& groups = engine.Groups();
  TAlert* current = groups.CurrentAlert();
  if (groups.GroupCount() > 0 && ListingGroup(groups, current, nullptr))
    return kIconAlert + 4 * current->Priority() + phase;
  return kIconQuiet;
}

TLatestAlertTarget LatestAlertTarget(const TMonitor& engine) {
  TLatestAlertTarget target;
  // Uses CountToShow rather than the Cleared test that the image uses.
  if (engine.Issues().CountToShow() > 0) {
    target.Kind = TLatestAlertTarget::TKind::Issues;
    return target;
  }
  int position = -1;
  if (const TGroup* group =
          ListingGroup(engine.Groups(), engine.Groups().CurrentAlert(), &position)) {
    target.Kind = TLatestAlertTarget::TKind::Alert;
    target.Group = group->Name();
    target.Position = position;
  }
  return target;
}
