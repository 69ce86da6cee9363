/*
 * Implements the rules for each detail family: which entry a dialog shows, and the mark-up texts
 * built around it. Each family keeps a TDetailPosition and a remembered identity of the shown
 * entry: a user name, an alert object, or an issue title with a no-inputs flag. Resolve first
 * looks that identity up in the engine's current lists; failing that, it takes the clamped index
 * and remembers the entry found there. Choose, Next and Previous clear the identity so the
 * following Resolve goes by index. Text from outside passes through MarkupEscape before it joins
 * the mark-up.
 */
#include "ui/dialogs/DetailRules.h"

#include <algorithm>
#include <iterator>

#include "activity/Reports.h"
#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "core/AdvAscii.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "monitor/MonitorFolders.h"
#include "monitor/VexaIssues.h"
#include "ui/widgets/Markup.h"

namespace {

// Escaping before wrapping makes a text containing "<" show literally instead of becoming mark-up.
std::string Bold(const std::string& text) {
  return "<b>" + MarkupEscape(text) + "</b>";
}

// Dividing by 86400, the seconds in a day, gives DateTimeText a day count; 43200 becomes 0.5.
std::string StartText(int64_t start, const TSettings& settings) {
  return DateTimeText(double(start) / 86400, settings.FormatSettings());
}

// Appended to every issue description; LinkAction treats its btnEmail link as the Email button.
constexpr const char* kTrouble =
    "<br><br>If you are having trouble getting Vexa to monitor your log files, you can send an "
    "<b><a btnEmail>email</a></b> to support and we will help you.  If you can, please attach a "
    "sample of your log files so we can quickly solve the problem.";

// Indexed by the issue's style in Description. Links named btnDismiss, btnAddInput and btnResume
// map to dialog buttons, and every %0:s is replaced by the input name.
constexpr const char* kExplanations[] = {
    "Varnex Vexa was unable to read your log files.  No detailed explanation is available.",
    "Varnex Vexa was unable to successfully read the date or time from your log files.  This may "
    "have occurred for several reasons:<br><br> <b>*</b> Your computer's date may be wrong.  You "
    "will need to change your date to match your server's date.<br> <b>*</b> The server's date "
    "may be wrong.  If you can't update your server's date you need to check the ignore issues "
    "check box in the Input Wizard.<br> <b>*</b> The date format used for your log format is not "
    "correct.  You need to use the Input Wizard to edit the date format.",
    "This problem may have occurred for several reasons:<br><br> <b>*</b> The last item read "
    "from the log file may be corrupt.  If this is the case you can <b><a "
    "btnDismiss>resume</a></b> input.<br> <b>*</b> You may have selected the wrong format for "
    "your log files.  Use the Input Wizard to choose the correct format.<br> <b>*</b> The log "
    "file format is not supported by Vexa.",
    "This problem may have occurred for several reasons:<br><br> <b>*</b> The computer the "
    "folder is stored on is turned off or is not accessible via your network.<br> <b>*</b> You "
    "don't have the correct permissions to read files in the folder.<br> <b>*</b> The folder may "
    "not contain any log files or the specified file mask matches no log files.<br><br>Click "
    "<b><a %0:s>%0:s</a></b> to see if you can access this folder with Windows "
    "Explorer.<br><br>Click <b><a btnDismiss>resume</a></b> to try monitoring this folder again.",
    "Varnex Vexa is not configured to monitor any log files.  This could be for several "
    "reasons:<br><br> <b>*</b> This is your first time using Vexa.<br> <b>*</b> Your existing "
    "Inputs have been disabled.<br> <b>*</b> You have upgraded Vexa and your previous inputs were "
    "not compatible.<br><br>You need to use Vexa Configuration to add or edit your inputs. "
    "<br>Click <b><a btnAddInput>here</a></b> to add a new input.<br><br>If Vexa Configuration "
    "is not already visible on the screen, click on the Vexa button on Vexa Status and choose "
    "Configuration. If you have already configured inputs, click <b><a btnResume>here</a></b> to "
    "resume all inputs.<br><br>If you need help to use the Inputs view, go to Help | Guide on the "
    "main menu of Vexa Configuration.",
};

// Replaces every "%0:s" of the explanation by the (escaped) input name.
std::string WithInputName(std::string text, const std::string& escapedName) {
  const std::string token = "%0:s";
  // The search resumes after the inserted name, so a name that itself contains the token is not
  // replaced again; each original token is replaced exactly once.
  for (size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + escapedName.size()))
    text.replace(at, token.size(), escapedName);
  return text;
}

template <class Count>
void Step(TDetailPosition& position, Count count, bool forward) {
  const int n = count();
  // An empty list leaves the position untouched.
  if (n <= 0) return;
  // Clamping first makes a stale index step from a valid one: with n = 3, an index of 5 becomes 2
  // and Next gives 0; an index of -1 becomes 0 and Next gives 1.
  position.Clamp(n);
  position.Index = forward ? NextIndex(position.Index, n) : PreviousIndex(position.Index, n);
}

}  // namespace

std::string LocationText(int index, int count) {
  // Index 0 of 3 gives "[1 of 3]".
  return "[" + std::to_string(index + 1) + " of " + std::to_string(count) + "]";
}

int NextIndex(int index, int count) {
  // Index 2 of 3 wraps to 0; with no entries the result is -1.
  return count <= 0 ? -1 : (index + 1) % count;
}

int PreviousIndex(int index, int count) {
  // An index of 0 or -1 wraps to the last, so with count 3 it gives 2.
  return count <= 0 ? -1 : (index <= 0 ? count - 1 : index - 1);
}

bool TDetailPosition::Clamp(int count) {
  if (count <= 0) return false;
  Index = std::clamp(Index, 0, count - 1);
  return true;
}

// ---------------------------------------------------------------------------
// Users

const TUserReport& TUsersDetail::ListOf(const TMonitor& engine, const std::string& name) {
  // Any name that does not match the active name, including an empty one, selects the idle list.
  if (SameTextAscii(name, kActiveUsersName)) return engine.ActiveUsers();
  return engine.IdleUsers();
}

int TUsersDetail::Count(const TMonitor& engine) const {
  return ListOf(engine, Position.Name).Count();
}

TUser* TUsersDetail::Resolve(const TMonitor& engine) {
  // Follow the user shown into whichever list now has it.
  if (!m_user.empty()) {
    // The active list is searched before the idle one. On a hit the position takes that list's
    // name and the user's index there, which is how the dialog follows a moved user.
    for (const std::string_view name : {kActiveUsersName, kIdleUsersName}) {
      const std::string listName(name);
      const int at = ListOf(engine, listName).IndexOfName(m_user);
      if (at < 0) continue;
      Position.Name = listName;
      Position.Index = at;
      return ListOf(engine, listName).GetUser(at);
    }
  }
  const TUserReport& list = ListOf(engine, Position.Name);
  // Reached when no user is remembered or the user is in neither list; the null result makes the
  // dialog close.
  if (!Position.Clamp(list.Count())) return nullptr;
  TUser* user = list.GetUser(Position.Index);
  // The user found by index becomes the one followed on the next refresh.
  m_user = user->Name();
  return user;
}

void TUsersDetail::Choose(int index) {
  Position.Index = index;
  // Clearing the remembered user makes the next Resolve use this index instead of following the
  // previous user.
  m_user.clear();
}

void TUsersDetail::Next(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, true);
  // Cleared after stepping so Resolve takes the new index rather than returning to the old user;
  // the alert and issue steppers clear their identity for the same reason.
  m_user.clear();
}

void TUsersDetail::Previous(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, false);
  m_user.clear();
}

std::string TUsersDetail::Title(const TUser& user) {
  std::string text = user.Name();
  // An address of 0 is left out of the title.
  if (user.IP() != 0) text += " [" + DottedAddress(user.IP()) + "]";
  return MarkupEscape(text);
}

std::string TUsersDetail::Heading(const TSession& latest, const TSettings& settings) {
  return "Started: <b>" + MarkupEscape(StartText(latest.Start(), settings)) +
         ",</b> Elapsed: " + Bold(settings.FormatElapsedSecondsWithUnit(latest.ElapsedSeconds()));
}

// ---------------------------------------------------------------------------
// Alerts

TGroup* TAlertsDetail::Group(const TMonitor& engine) const {
  return engine.Groups().FindGroup(Position.Name);
}

int TAlertsDetail::Count(const TMonitor& engine) const {
  const TGroup* group = Group(engine);
  // A group that no longer exists counts as empty.
  return group ? group->Count() : 0;
}

TAlert* TAlertsDetail::Resolve(const TMonitor& engine) {
  TGroup* group = Group(engine);
  if (!group || group->Count() == 0) return nullptr;
  if (m_alert) {
    // The alert is matched by object identity; while it is still in the group only its index
    // changes.
    const int at = group->IndexOf(m_alert.Get());
    if (at >= 0) {
      Position.Index = at;
      return m_alert.Get();
    }
  }
  // When the alert is gone, the stored index, clamped to the group's size, picks the alert that is
  // then followed.
  Position.Clamp(group->Count());
  TAlert* alert = group->Alert(Position.Index);
  m_alert = TAdvRef<TAlert>::Share(alert);
  return alert;
}

void TAlertsDetail::Choose(int index) {
  Position.Index = index;
  m_alert.Reset();
}

void TAlertsDetail::Next(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, true);
  m_alert.Reset();
}

void TAlertsDetail::Previous(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, false);
  m_alert.Reset();
}

std::string TAlertsDetail::Title(const std::string& group) {
  return "Alerts of " + MarkupEscape(group);
}

std::string TAlertsDetail::OverallHeading(const TAlert& alert, const TUser& user,
                                          const TSettings& settings) {
  return "User: " + Bold(alert.UserText()) +
         ", Elapsed: " + Bold(settings.FormatElapsedSecondsWithUnit(user.TotalElapsed())) +
         ", Size: " + Bold(settings.FormatSizeWithUnit(user.Size()));
}

std::string TAlertsDetail::SessionHeading(const TAlert& alert, const TSession& session,
                                          const TSettings& settings) {
  return "User: " + Bold(alert.UserText()) +
         ", Started: " + Bold(StartText(session.Start(), settings)) +
         ", Elapsed: " + Bold(settings.FormatElapsedSecondsWithUnit(session.ElapsedSeconds()));
}

// ---------------------------------------------------------------------------
// Issues

bool TIssuesDetail::IsNoInputs(const TMonitor& engine, const TVexaIssue& issue) {
  // Compared by address, so only the engine's own no-inputs object counts, whatever its title.
  return &issue == &engine.NoInputsIssue();
}

int TIssuesDetail::Count(const TMonitor& engine) const {
  return engine.Issues().Count();
}

TVexaIssue* TIssuesDetail::Resolve(const TMonitor& engine) {
  const TVexaIssues& issues = engine.Issues();
  if (issues.Count() == 0) return nullptr;
  // With nothing remembered, the index is used directly.
  if (!m_title.empty() || m_noInputs) {
    for (int i = 0; i < issues.Count(); ++i) {
      TVexaIssue* issue = issues.Issue(i);
      // The no-inputs issue is matched only by identity and never by title, so an input issue with
      // the same title cannot stand in for it, nor the reverse.
      const bool same = m_noInputs
                            ? IsNoInputs(engine, *issue)
                            : !IsNoInputs(engine, *issue) && SameTextAscii(issue->Title(), m_title);
      if (same) {
        Position.Index = i;
        return issue;
      }
    }
  }
  Position.Clamp(issues.Count());
  TVexaIssue* issue = issues.Issue(Position.Index);
  m_noInputs = IsNoInputs(engine, *issue);
  // The no-inputs issue is remembered by the flag, with an empty title.
  m_title = m_noInputs ? std::string() : issue->Title();
  return issue;
}

void TIssuesDetail::Choose(int index) {
  Position.Index = index;
  m_title.clear();
  m_noInputs = false;
}

void TIssuesDetail::Next(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, true);
  m_title.clear();
  m_noInputs = false;
}

void TIssuesDetail::Previous(const TMonitor& engine) {
  Step(
      Position, [&] { return Count(engine); }, false);
  m_title.clear();
  m_noInputs = false;
}

std::string TIssuesDetail::Title(const TVexaIssue& issue) {
  return MarkupEscape(issue.Title());
}

std::string TIssuesDetail::Heading(const TVexaIssue& issue, const TSettings& settings) {
  return "Last Issue: " + Bold(DateTimeText(issue.Time(), settings.FormatSettings()));
}

std::string TIssuesDetail::Description(const TVexaIssue& issue) {
  // Styles past the table's end use the last explanation: with five entries, a style of 9 gives
  // index 4.
  const size_t kind = std::min<size_t>(issue.Style(), std::size(kExplanations) - 1);
  // The input name is escaped before substitution, so a folder path cannot inject mark-up into the
  // link or text.
  return "<b>" + MarkupEscape(issue.Text()) + "</b><br><br>" +
         WithInputName(kExplanations[kind], MarkupEscape(issue.Title())) + kTrouble;
}

TIssuesDetail::TLinkAction TIssuesDetail::LinkAction(const TVexaIssue& issue,
                                                     const std::string& link) {
  // Button names are checked first, so an issue whose title equals a button name still acts as
  // that button.
  for (const char* button : {"btnEmail", "btnDismiss", "btnAddInput", "btnResume"})
    if (link == button) return TLinkAction::Button;
  // Only input issues open a folder, and only when the link equals the title exactly, case
  // included; an empty link never opens one.
  if (issue.Style() == kIssueInput && !link.empty() && link == issue.Title())
    return TLinkAction::OpenFolder;
  return TLinkAction::Ignore;
}

std::string TIssuesDetail::SupportSubject(const std::string& versionText) {
  return std::string(kProductTitle) + " " + versionText + " Input Issues";
}

std::string TIssuesDetail::SupportBody(const TVexaIssue& issue, const TMonitor& engine,
                                       const TSettings& settings) {
  // Lines are joined with CRLF, and the texts go in unescaped because the body is not mark-up.
  std::string body = "\r\nInput: " + issue.Title() +
                     "\r\nAlerted: " + DateTimeText(issue.Time(), settings.FormatSettings()) +
                     "\r\n\r\nDescription: " + issue.Text() + "\r\nData: " + issue.Details();
  // The loader line is added only when an input's path matches the issue title.
  if (const TMonitorFolder* input = engine.Inputs().FindByPath(issue.Title()))
    body += "\r\nLoader: " + input->LoaderName();
  return body;
}
