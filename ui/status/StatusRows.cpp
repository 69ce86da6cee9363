#include "ui/status/StatusRows.h"

#include <algorithm>
#include <utility>

#include "activity/Reports.h"
#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "monitor/VexaIssues.h"
#include "ui/widgets/Markup.h"

void TVexaList::Add(TVexaListNode node) {
  if (node.Unread > 0 && (node.Kind == TStatusRowKind::Issue || node.Kind == TStatusRowKind::Alert))
    m_flashing.push_back(Count());
  m_nodes.push_back(std::move(node));
}

int TVexaList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (m_nodes[size_t(i)].Name == name) return i;
  return -1;
}

int TVexaList::IndexOfHeader(TStatusRowKind kind, std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const TVexaListNode& node = m_nodes[size_t(i)];
    if (node.IsHeader() && node.Kind == kind && node.Name == name) return i;
  }
  return -1;
}

int TVexaList::ParentIndex(int index) const {
  if (index < 0 || index >= Count()) return -1;
  while (index > 0 && m_nodes[size_t(index)].Level > 0) --index;
  return index;
}

int TVexaList::ChildPosition(int index) const {
  const int parent = ParentIndex(index);
  return parent < 0 || parent == index ? -1 : index - parent - 1;
}

namespace {

// The expanded state a header keeps from the list being replaced; `fresh`
// when the list had no such header.
bool KeptExpanded(const TVexaList& current, TStatusRowKind kind, std::string_view name,
                  bool fresh) {
  const TVexaListNode* header = current.Node(current.IndexOfHeader(kind, name));
  return header ? header->Expanded : fresh;
}

TVexaListNode Header(TStatusRowKind kind, std::string name, int total) {
  TVexaListNode node;
  node.Kind = kind;
  node.Name = std::move(name);
  node.Total = total;
  node.Expanded = true;
  node.Image = kExpandedImage;
  return node;
}

TVexaListNode Child(TStatusRowKind kind, std::string name, uint32_t address, int image) {
  TVexaListNode node;
  node.Kind = kind;
  node.Name = std::move(name);
  node.Address = address;
  node.Image = image;
  node.Level = 1;
  return node;
}

void AddIssues(TVexaList& rows, const TVexaList& current, const TMonitor& engine, int phase) {
  const TVexaIssues& issues = engine.Issues();
  if (issues.Count() == 0) return;
  // An issue stays unread until the administrator marks it read (Cleared).
  int unread = 0;
  for (int i = 0; i < issues.Count(); ++i)
    if (!issues.Issue(i)->Cleared()) ++unread;
  TVexaListNode header =
      Header(TStatusRowKind::IssuesHeader, std::string(kInputIssuesName), issues.Count());
  if (!KeptExpanded(current, TStatusRowKind::IssuesHeader, kInputIssuesName, true)) {
    header.Expanded = false;
    header.Unread = unread;
    header.Image = unread > 0 ? kIssuesUnreadImage : kCollapsedImage;
    rows.Add(std::move(header));
    return;
  }
  rows.Add(std::move(header));
  for (int i = 0; i < issues.Count(); ++i) {
    const TVexaIssue& issue = *issues.Issue(i);
    TVexaListNode row =
        Child(TStatusRowKind::Issue, issue.Title(), 0, kIssueImage + (issue.Cleared() ? 0 : phase));
    row.NoInputs = &issue == &engine.NoInputsIssue();
    row.Unread = issue.Cleared() ? 0 : 1;
    rows.Add(std::move(row));
  }
}

void AddAlertGroups(TVexaList& rows, const TVexaList& current, const TMonitor& engine,
                    const TSettings& settings, int phase) {
  const TGroups& groups = engine.Groups();
  for (int g = 0; g < groups.GroupCount(); ++g) {
    const TGroup& group = *groups.Group(g);
    bool expanded = true;  // a group new to the window is shown expanded
    if (const TVexaListNode* shown =
            current.Node(current.IndexOfHeader(TStatusRowKind::AlertHeader, group.Name()))) {
      const TVexaDock* stored = settings.Alerts().Find(group.Name());
      expanded = stored ? !stored->GuideHidden : shown->Expanded;
    }
    TVexaListNode header = Header(TStatusRowKind::AlertHeader, group.Name(), group.Count());
    if (!expanded) {
      int highest = -1;
      for (int i = 0; i < group.Count(); ++i) {
        const TAlert& alert = *group.Alert(i);
        if (alert.Viewed()) continue;
        ++header.Unread;
        highest = std::max<int>(highest, alert.Priority());
      }
      header.Expanded = false;
      header.Image = highest < 0 ? kCollapsedImage : kGroupUnreadImage + highest;
      rows.Add(std::move(header));
      continue;
    }
    rows.Add(std::move(header));
    for (int i = 0; i < group.Count(); ++i) {
      TAlert* alert = group.Alert(i);
      TVexaListNode row =
          Child(TStatusRowKind::Alert, alert->User(), alert->IP(),
                kAlertImage + 4 * alert->Priority() + (alert->Viewed() ? 0 : phase));
      row.Alert = TAdvRef<TAlert>::Share(alert);
      row.Unread = alert->Viewed() ? 0 : 1;
      rows.Add(std::move(row));
    }
  }
}

void AddUsers(TVexaList& rows, const TVexaList& current, const TUserReport& report,
              std::string_view name, bool shownBySetting) {
  if (report.Count() == 0) return;
  TVexaListNode header = Header(TStatusRowKind::UsersHeader, std::string(name), report.Count());
  if (!KeptExpanded(current, TStatusRowKind::UsersHeader, name, shownBySetting)) {
    header.Expanded = false;
    header.Image = kCollapsedImage;
    rows.Add(std::move(header));
    return;
  }
  rows.Add(std::move(header));
  for (int i = 0; i < report.Count(); ++i) {
    const TUser& user = *report.GetUser(i);
    const int protocol =
        user.Protocol() < kUserImageCount ? int(user.Protocol()) : int(kProtocolUnknown);
    rows.Add(Child(TStatusRowKind::User, user.Name(), user.IP(), kUserImage + protocol));
  }
}

}  // namespace

TVexaList BuildStatusRows(const TVexaList& current, const TMonitor& engine,
                          const TSettings& settings, int phase) {
  const int shownPhase = settings.Flash() ? phase : 0;
  TVexaList rows;
  // About as many rows as last time: no regrowth of a busy day's list.
  rows.Reserve(current.Count() + 16);
  AddIssues(rows, current, engine, shownPhase);
  AddAlertGroups(rows, current, engine, settings, shownPhase);
  AddUsers(rows, current, engine.ActiveUsers(), kActiveUsersName, settings.ShowActive());
  AddUsers(rows, current, engine.IdleUsers(), kIdleUsersName, settings.ShowIdle());
  return rows;
}

bool ApplyFlashPhase(TVexaList& rows, int phase) {
  bool changed = false;
  for (const int index : rows.Flashing()) {
    TVexaListNode& node = *rows.Node(index);
    // The phase is the offset within the row's run of four images.
    const int base = node.Kind == TStatusRowKind::Issue
                         ? kIssueImage
                         : kAlertImage + (node.Image - kAlertImage) / 4 * 4;
    changed |= std::exchange(node.Image, base + phase) != base + phase;
  }
  return changed;
}

TStatusRowsStamp StatusRowsStamp(const TMonitor& engine) {
  TStatusRowsStamp stamp;
  stamp.Engine = &engine;
  stamp.Generation = engine.StatusGeneration();
  const TVexaIssues& issues = engine.Issues();
  stamp.Issues.reserve(size_t(issues.Count()));
  for (int i = 0; i < issues.Count(); ++i) {
    const TVexaIssue& issue = *issues.Issue(i);
    stamp.Issues.push_back({&issue, issue.Cleared(), issue.Title()});
  }
  return stamp;
}

std::string StatusRowText(const TVexaListNode& node, bool showAlertIP,
                          const TEngineSettings& formats) {
  if (!node.IsHeader()) {
    std::string text = MarkupEscape(node.Name);
    if (showAlertIP && node.Address != 0) {
      const std::string dotted = DottedAddress(node.Address);
      if (dotted != node.Name) text += " [" + dotted + "]";
    }
    return text;
  }
  std::string text = "<b>" + MarkupEscape(node.Name) + "</b>";
  if (node.Expanded) return text;
  if (node.Kind == TStatusRowKind::UsersHeader)
    return text + " (" + formats.FormatCount(node.Total) + ")";
  return text + " (" + formats.FormatCount(node.Unread) + "/" + formats.FormatCount(node.Total) +
         ")";
}
