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
  if (node.Flashes()) m_flashing.push_back(Count());
  if (node.IsHeader()) m_headers.push_back(Count());
  m_nodes.push_back(std::move(node));
}

int TVexaList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (m_nodes[size_t(i)].Name == name) return i;
  return -1;
}

int TVexaList::IndexOfHeader(TStatusRowKind kind, std::string_view name) const {
  for (const int i : m_headers) {
    const TVexaListNode& node = m_nodes[size_t(i)];
    if (node.Kind == kind && node.Name == name) return i;
  }
  return -1;
}

int TVexaList::ParentIndex(int index) const {
  if (index < 0 || index >= Count()) return -1;
  // The last header at or before the row (children before the first header
  // have none but the first row, as a walk back would find).
  const auto after = std::upper_bound(m_headers.begin(), m_headers.end(), index);
  return after == m_headers.begin() ? 0 : *std::prev(after);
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

void AddIssues(TVexaList& rows, const TVexaList& current, const TMonitor& engine) {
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
    TVexaListNode row = Child(TStatusRowKind::Issue, issue.Title(), 0, kIssueImage);
    row.NoInputs = &issue == &engine.NoInputsIssue();
    row.Unread = issue.Cleared() ? 0 : 1;
    rows.Add(std::move(row));
  }
}

void AddAlertGroups(TVexaList& rows, const TVexaList& current, const TMonitor& engine,
                    const TSettings& settings) {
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
      TVexaListNode row = Child(TStatusRowKind::Alert, alert->User(), alert->IP(),
                                kAlertImage + 4 * alert->Priority());
      row.Alert = TAdvRef<TAlert>::Share(alert);
      row.Unread = alert->Viewed() ? 0 : 1;
      rows.Add(std::move(row));
    }
  }
}

TVexaListNode UserRow(TUser& user) {
  const int protocol =
      user.Protocol() < kUserImageCount ? int(user.Protocol()) : int(kProtocolUnknown);
  TVexaListNode row = Child(TStatusRowKind::User, user.Name(), user.IP(), kUserImage + protocol);
  row.User = TAdvRef<TUser>::Share(&user);
  return row;
}

// The rows of a user group that a rebuild may take over: those the list
// being replaced shows under the header, walked in step with the report.
// Users keep their order across a move to idle (the active report loses
// some, the idle one gains some in between), so a row is found at the
// cursor or a little after it; one not found is made again.
class TReusableUsers {
 public:
  TReusableUsers() = default;
  TReusableUsers(TVexaList& current, std::string_view name) {
    const int header = current.IndexOfHeader(TStatusRowKind::UsersHeader, name);
    if (header < 0 || !current.Node(header)->Expanded) return;
    m_current = &current;
    m_next = header + 1;
    m_end = m_next;
    while (m_end < current.Count() && !current.Node(m_end)->IsHeader()) ++m_end;
  }
  // The row made from `user`, or null.
  TVexaListNode* Take(const TUser* user) {
    constexpr int kLookAhead = 8;
    for (int i = m_next; i < std::min(m_end, m_next + kLookAhead); ++i) {
      TVexaListNode* node = m_current->Node(i);
      if (node->User.Get() != user) continue;
      m_next = i + 1;
      return node;
    }
    return nullptr;
  }

 private:
  TVexaList* m_current = nullptr;
  int m_next = 0;
  int m_end = 0;
};

void AddUsers(TVexaList& rows, const TVexaList& current, const TUserReport& report,
              std::string_view name, bool shownBySetting, TReusableUsers reusable = {}) {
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
    TUser* user = report.GetUser(i);
    TVexaListNode* kept = reusable.Take(user);
    rows.Add(kept ? std::move(*kept) : UserRow(*user));
  }
}

// Whether the alert rows of `current` are what AddAlertGroups would make:
// the groups read the same as when they were made (the caller's stamp says
// so) and every header keeps its expanded state. Then [*begin, *end) are
// those rows.
bool AlertRowsKept(const TVexaList& current, const TMonitor& engine, const TSettings& settings,
                   int* begin, int* end) {
  const TGroups& groups = engine.Groups();
  // The alert rows follow the issues.
  int index = 0;
  while (index < current.Count() && (current.Node(index)->Kind == TStatusRowKind::IssuesHeader ||
                                     current.Node(index)->Kind == TStatusRowKind::Issue))
    ++index;
  *begin = index;
  for (int g = 0; g < groups.GroupCount(); ++g) {
    const TGroup& group = *groups.Group(g);
    const TVexaListNode* shown = current.Node(index);
    if (!shown || shown->Kind != TStatusRowKind::AlertHeader || shown->Name != group.Name())
      return false;
    const TVexaDock* stored = settings.Alerts().Find(group.Name());
    if (stored && stored->GuideHidden == shown->Expanded) return false;
    const int children = shown->Expanded ? group.Count() : 0;
    for (int i = 1; i <= children; ++i) {
      const TVexaListNode* row = current.Node(index + i);
      if (!row || row->IsHeader()) return false;
    }
    index += 1 + children;
  }
  const TVexaListNode* after = current.Node(index);
  if (after && after->Kind == TStatusRowKind::AlertHeader) return false;
  *end = index;
  return true;
}

// The rows, each header keeping its state from `current`. With `takeOver`
// (that is `current`), the alert rows are moved over from it when
// `alertsSame` and they still fit the groups, and each user's row when
// `usersSame`.
TVexaList Rows(const TVexaList& current, TVexaList* takeOver, bool alertsSame, bool usersSame,
               const TMonitor& engine, const TSettings& settings, int phase) {
  TVexaList rows;
  rows.SetPhase(settings.Flash() ? phase : 0);
  // About as many rows as last time: no regrowth of a busy day's list.
  rows.Reserve(current.Count() + 16);
  AddIssues(rows, current, engine);
  int begin = 0;
  int end = 0;
  if (takeOver && alertsSame && AlertRowsKept(current, engine, settings, &begin, &end)) {
    for (int i = begin; i < end; ++i) {
      TVexaListNode* node = takeOver->Node(i);
      // Headers are copied: the users' headers are looked up in `current` below.
      rows.Add(node->IsHeader() ? *node : std::move(*node));
    }
  } else {
    AddAlertGroups(rows, current, engine, settings);
  }
  const auto reusable = [&](std::string_view name) {
    return takeOver && usersSame ? TReusableUsers(*takeOver, name) : TReusableUsers();
  };
  AddUsers(rows, current, engine.ActiveUsers(), kActiveUsersName, settings.ShowActive(),
           reusable(kActiveUsersName));
  AddUsers(rows, current, engine.IdleUsers(), kIdleUsersName, settings.ShowIdle(),
           reusable(kIdleUsersName));
  return rows;
}

}  // namespace

TVexaList BuildStatusRows(const TVexaList& current, const TMonitor& engine,
                          const TSettings& settings, int phase) {
  return Rows(current, nullptr, false, false, engine, settings, phase);
}

bool ApplyFlashPhase(TVexaList& rows, int phase) {
  if (rows.Phase() == phase) return false;
  rows.SetPhase(phase);
  return !rows.Flashing().empty();
}

TVexaList RebuildStatusRows(TVexaList&& current, const TStatusRowsStamp& built,
                            const TStatusRowsStamp& stamp, const TMonitor& engine,
                            const TSettings& settings, int phase) {
  const bool sameEngine = built.Engine == &engine && stamp.Engine == &engine;
  return Rows(current, &current, sameEngine && built.AlertRows == stamp.AlertRows,
              sameEngine && built.UserContent == stamp.UserContent, engine, settings, phase);
}

TStatusRowsStamp StatusRowsStamp(const TMonitor& engine) {
  TStatusRowsStamp stamp;
  stamp.Engine = &engine;
  stamp.AlertRows = engine.AlertRowsGeneration();
  stamp.UserRows = engine.UserRowsGeneration();
  stamp.UserContent = engine.UserContentGeneration();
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
