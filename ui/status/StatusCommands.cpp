/*
 * Carries out the status view's row commands against the application's live engine.
 * TStatusRowRef::Of captures a list row's kind, name, parent group name, no-inputs flag and alert.
 * Most commands first re-find that target by title, path, group name or position through Exists,
 * so a row whose item has gone does nothing. Dismiss, Resume and DismissAll pass any
 * std::exception to the application's handler and then refresh the views. DiagnosticDump reports
 * alias pattern counts and capacities and can list the alias items.
 */
#include "ui/status/StatusCommands.h"

#include <exception>

#include "activity/Reports.h"
#include "alerts/Alerts.h"
#include "alerts/Extensions.h"
#include "alerts/Triggers.h"
#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "core/AdvAscii.h"
#include "engine/Monitors.h"
#include "monitor/MonitorFolders.h"
#include "monitor/VexaIssues.h"
#include "ui/status/StatusMenu.h"

using TDetailKind = TVexaCommands::TDetailKind;

// A missing node yields a ref with default fields. Group is the parent row's name, such as the
// group header above an alert or user row.
TStatusRowRef TStatusRowRef::Of(const TVexaList& rows, int index) {
  TStatusRowRef ref;
  const TVexaListNode* node = rows.Node(index);
  if (!node) return ref;
  ref.Kind = node->Kind;
  ref.Name = node->Name;
  ref.NoInputs = node->NoInputs;
  ref.Alert = node->Alert;
  if (const TVexaListNode* parent = rows.Parent(index)) ref.Group = parent->Name;
  return ref;
}

// The no-inputs row has no title of its own. It is matched by identity with the engine's
// NoInputsIssue, and only while that issue is in the list; other issues are matched by title.
TVexaIssue* TStatusCommands::FindIssue(const TStatusRowRef& row) const {
  TMonitor& engine = m_app.Engine();
  if (row.NoInputs) {
    TVexaIssues& issues = engine.Issues();
    for (int i = 0; i < issues.Count(); ++i)
      if (issues.Issue(i) == &engine.NoInputsIssue()) return issues.Issue(i);
    return nullptr;
  }
  return engine.Issues().FindByTitle(row.Name);
}

TMonitorFolder* TStatusCommands::FindInput(const TStatusRowRef& row) const {
  // An ordinary issue row is named by its input's path. The no-inputs row has no input.
  return row.NoInputs ? nullptr : m_app.Engine().Inputs().FindByPath(row.Name);
}

// Returns -1 when the row carries no alert, its group is gone, or the alert is no longer in that
// group.
int TStatusCommands::AlertPosition(const TStatusRowRef& row) const {
  if (!row.Alert) return -1;
  const TGroup* group = m_app.Engine().Groups().FindGroup(row.Group);
  return group ? group->IndexOf(row.Alert.Get()) : -1;
}

// The parent header picks the report: a group named kIdleUsersName, compared ASCII
// case-insensitively, searches idle users, and any other group searches active users.
int TStatusCommands::UserPosition(const TStatusRowRef& row) const {
  const TMonitor& engine = m_app.Engine();
  const TUserReport& report = SameTextAscii(row.Group, kIdleUsersName)
                                  ? static_cast<const TUserReport&>(engine.IdleUsers())
                                  : engine.ActiveUsers();
  return report.IndexOfName(row.Name);
}

// Header rows are checked by their own name and leaf rows by finding their target; the users
// header always exists. The final return covers values outside the enum.
bool TStatusCommands::Exists(const TStatusRowRef& row) const {
  const TMonitor& engine = m_app.Engine();
  switch (row.Kind) {
    case TStatusRowKind::None:
      return false;
    case TStatusRowKind::IssuesHeader:
      return engine.Issues().Count() > 0;
    case TStatusRowKind::AlertHeader:
      return engine.Groups().FindGroup(row.Name) != nullptr;
    case TStatusRowKind::UsersHeader:
      return true;
    case TStatusRowKind::Issue:
      return FindIssue(row) != nullptr;
    case TStatusRowKind::Alert:
      return AlertPosition(row) >= 0;
    case TStatusRowKind::User:
      return UserPosition(row) >= 0;
  }
  return false;
}

// Headers open the details with -1, meaning no item is chosen. Leaf rows pass their item's
// position within the list named by their group.
void TStatusCommands::Display(const TStatusRowRef& row) {
  if (!Exists(row)) return;
  switch (row.Kind) {
    case TStatusRowKind::UsersHeader:
      m_app.ShowDetails(TDetailKind::Users, row.Name, -1);
      break;
    case TStatusRowKind::IssuesHeader:
      m_app.ShowDetails(TDetailKind::Issues, row.Name, -1);
      break;
    case TStatusRowKind::AlertHeader:
      m_app.ShowDetails(TDetailKind::Alerts, row.Name, -1);
      break;
    case TStatusRowKind::Issue: {
      const TVexaIssues& issues = m_app.Engine().Issues();
      const TVexaIssue* issue = FindIssue(row);
      int position = -1;
      // Exists has already found the issue, so this scan yields its index in the engine's list.
      for (int i = 0; i < issues.Count(); ++i)
        if (issues.Issue(i) == issue) position = i;
      m_app.ShowDetails(TDetailKind::Issues, row.Group, position);
      break;
    }
    case TStatusRowKind::Alert:
      m_app.ShowDetails(TDetailKind::Alerts, row.Group, AlertPosition(row));
      break;
    case TStatusRowKind::User:
      m_app.ShowDetails(TDetailKind::Users, row.Group, UserPosition(row));
      break;
    case TStatusRowKind::None:
      break;
  }
}

// Clears the issues of every input, enabled or not.
void TStatusCommands::ClearAllIssues() {
  TMonitorFolders& inputs = m_app.Engine().Inputs();
  for (int i = 0; i < inputs.Count(); ++i) inputs.Input(i)->ClearIssues();
}

// A no-inputs issue clears all inputs. If an issue's input path no longer resolves, or the row is
// a user or users header, the method returns without refreshing.
void TStatusCommands::Dismiss(const TStatusRowRef& row) {
  if (!Exists(row)) return;
  TMonitor& engine = m_app.Engine();
  try {
    switch (row.Kind) {
      case TStatusRowKind::IssuesHeader:
        ClearAllIssues();
        break;
      case TStatusRowKind::Issue:
        if (row.NoInputs) {
          ClearAllIssues();
        } else if (TMonitorFolder* input = FindInput(row)) {
          input->ClearIssues();
        } else {
          return;
        }
        break;
      case TStatusRowKind::AlertHeader:
        engine.DismissGroup(row.Name);
        break;
      case TStatusRowKind::Alert:
        engine.DismissAlert(*row.Alert);
        break;
      default:
        return;  // users are not dismissed
    }
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
  m_app.RefreshViews();
}

// Issues are cleared before the rescan, so any left afterwards are new. The input is enabled and
// started even when the rescan throws.
void TStatusCommands::ResumeInput(TMonitorFolder& input) {
  input.ClearIssues();
  try {
    input.Rescan();
  } catch (const std::exception&) {
    // A folder that cannot be listed now is the input's next pass's issue.
  }
  input.SetEnabled(true);
  input.Start();
}

// The issues header and the no-inputs row re-enable every input. A single issue row resumes only
// its own input, and other kinds return without refreshing.
void TStatusCommands::Resume(const TStatusRowRef& row) {
  if (!Exists(row)) return;
  try {
    if (row.Kind == TStatusRowKind::IssuesHeader ||
        (row.Kind == TStatusRowKind::Issue && row.NoInputs)) {
      m_app.SetAllInputsEnabled(true);
    } else if (row.Kind == TStatusRowKind::Issue) {
      TMonitorFolder* input = FindInput(row);
      if (!input) return;
      ResumeInput(*input);
    } else {
      return;
    }
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
  m_app.RefreshViews();
}

void TStatusCommands::MarkRead(const TStatusRowRef& row) {
  if (!Exists(row)) return;
  TMonitor& engine = m_app.Engine();
  switch (row.Kind) {
    // Exists has just confirmed the issue or group, and the dereferences below rely on that.
    case TStatusRowKind::IssuesHeader: {
      TVexaIssues& issues = engine.Issues();
      for (int i = 0; i < issues.Count(); ++i) issues.Issue(i)->SetCleared(true);
      break;
    }
    case TStatusRowKind::Issue:
      FindIssue(row)->SetCleared(true);
      break;
    case TStatusRowKind::AlertHeader: {
      const TGroup* group = engine.Groups().FindGroup(row.Name);
      for (int i = 0; i < group->Count(); ++i) group->Alert(i)->SetViewed(true);
      break;
    }
    case TStatusRowKind::Alert:
      row.Alert->SetViewed(true);
      break;
    default:
      return;
  }
  m_app.RefreshViews();
}

// Only alert headers qualify; triggers are matched by ASCII case-insensitive name. Returns true
// only if at least one trigger actually flipped, and it neither checks Exists nor refreshes the
// views.
bool TStatusCommands::SetTriggerEnabled(const TStatusRowRef& row, bool enabled) {
  if (row.Kind != TStatusRowKind::AlertHeader) return false;
  TTriggers& triggers = m_app.Engine().Triggers();
  bool changed = false;
  for (int i = 0; i < triggers.Count(); ++i) {
    TTrigger* trigger = triggers.Trigger(i);
    if (!trigger || !SameTextAscii(trigger->Name(), row.Name) || trigger->Enabled() == enabled)
      continue;
    trigger->SetEnabled(enabled);
    changed = true;
  }
  return changed;
}

void TStatusCommands::AddToAlias(const TStatusRowRef& row) {
  if ((row.Kind == TStatusRowKind::Alert || row.Kind == TStatusRowKind::User) && Exists(row))
    m_app.ShowQuickAlias(row.Name);
}

// Returns false for other row kinds, missing rows, an index outside the list or an empty slot.
// Otherwise returns the extension's Run result, with the row name as its argument.
bool TStatusCommands::RunExtension(const TStatusRowRef& row, int index) {
  if (row.Kind != TStatusRowKind::Alert && row.Kind != TStatusRowKind::User) return false;
  if (!Exists(row)) return false;
  TVexaExtensions& extensions = m_app.Extensions();
  if (index < 0 || index >= extensions.Count() || !extensions.Extension(index)) return false;
  return extensions.Extension(index)->Run(row.Name);
}

// With no row the overall summary is shown, otherwise a summary for the row's name. The row kind
// is not checked.
void TStatusCommands::Summary(const TStatusRowRef& row) {
  if (row.IsNone())
    m_app.ShowSummary();
  else
    m_app.ShowSummaryFor(row.Name);
}

// Declining the confirmation returns false and leaves the activity untouched.
bool TStatusCommands::Reset() {
  if (!m_prompts.Confirm("Vexa", statusmenu::kResetQuestion)) return false;
  m_app.ResetActivity();
  return true;
}

// Walks only header rows, then clears the issues of enabled inputs. Disabled inputs keep their
// issues unless an issues header has already cleared them all. An exception stops the walk, but
// the views still refresh.
void TStatusCommands::DismissAll(const TVexaList& rows) {
  TMonitor& engine = m_app.Engine();
  try {
    for (int i = 0; i < rows.Count(); ++i) {
      const TVexaListNode& node = *rows.Node(i);
      if (!node.IsHeader()) continue;
      if (node.Kind == TStatusRowKind::IssuesHeader) ClearAllIssues();
      if (node.Kind == TStatusRowKind::AlertHeader) engine.DismissGroup(node.Name);
    }
    TMonitorFolders& inputs = engine.Inputs();
    for (int i = 0; i < inputs.Count(); ++i)
      if (inputs.Input(i)->Enabled()) inputs.Input(i)->ClearIssues();
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
  m_app.RefreshViews();
}

// Marks every alert in every group as viewed, whichever rows are shown.
void TStatusCommands::MarkAllRead() {
  m_app.Engine().Groups().MarkAllViewed();
  m_app.RefreshViews();
}

namespace {

// Each item of an alias becomes its own CRLF-led line, "item = name". Null aliases are skipped.
void DumpEntries(const TAliases& table, std::string& out) {
  for (int i = 0; i < table.Count(); ++i) {
    const TAlias* alias = table.Alias(i);
    if (!alias) continue;
    for (int p = 0; p < alias->Count(); ++p)
      out += "\r\n" + alias->GetItem(p) + " = " + alias->Name();
  }
}

}  // namespace

// For example, with 3 of 10 user patterns and 2 of 5 site patterns, the first line is "A3/10  S2/5
// C5/15". Hosts lists the user aliases and then the site names.
std::string DiagnosticDump(const TMonitor& engine, TDumpTable table) {
  const TAliases& users = engine.UserNames();
  const TAliases& sites = engine.SiteNames();
  std::string out = "A" + std::to_string(users.PatternCount()) + "/" +
                    std::to_string(users.Capacity()) + "  S" +
                    std::to_string(sites.PatternCount()) + "/" + std::to_string(sites.Capacity()) +
                    "  C" + std::to_string(users.PatternCount() + sites.PatternCount()) + "/" +
                    std::to_string(users.Capacity() + sites.Capacity());
  switch (table) {
    case TDumpTable::Hosts:
      DumpEntries(users, out);
      DumpEntries(sites, out);
      break;
    case TDumpTable::UserAliases:
      DumpEntries(users, out);
      break;
    case TDumpTable::SiteNames:
      DumpEntries(sites, out);
      break;
  }
  return out;
}
