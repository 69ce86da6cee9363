// The rules of the three detail dialog families: which entry a dialog shows
// after each refresh, and its title, heading and texts.
//
//   users    "Active Users" / "Idle Users": a user of that list. The dialog
//            follows its user: when the user moves to the other list the
//            dialog takes that list's name and the user's new index.
//   alerts   a trigger's alert group: the same alert object wherever it
//            moved in its group; a vanished alert leaves the index clamped.
//   issues   "Input Issues": the issue of the same input.
//
// Each state resolves to nothing when its list is empty or gone: the dialog
// then closes. Every text from logs, DNS or errors enters the mark-up
// through MarkupEscape.
//
// No Qt here: tested without a display.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/AdvObjects.h"
#include "core/ProductInfo.h"
#include "ui/status/StatusRows.h"

class TAlert;
class TGroup;
class TMonitor;
class TSession;
class TSettings;
class TUser;
class TUserReport;
class TVexaIssue;

// "[%d of %d]" of a 0-based index.
std::string LocationText(int index, int count);
// The neighbour of `index` among `count` entries, wrapping at both ends.
int NextIndex(int index, int count);
int PreviousIndex(int index, int count);

// The state every family shares: the dialog's name and current index.
struct TDetailPosition {
  std::string Name;
  int Index = -1;  // -1: nothing chosen yet, the first entry
  // Clamps Index into 0..count-1 (-1 becomes 0); false when count is 0.
  bool Clamp(int count);
};

class TUsersDetail {
 public:
  TDetailPosition Position;

  // Shows entry `index` (-1: the first) next, whatever was shown before.
  void Choose(int index);

  // The list a name selects: "Active Users" the active list, any other the
  // idle list.
  static const TUserReport& ListOf(const TMonitor& engine, const std::string& name);
  // Finds the entry to show (see the file comment); null: close.
  TUser* Resolve(const TMonitor& engine);
  int Count(const TMonitor& engine) const;
  // Moves by one entry; the next Resolve shows that entry.
  void Next(const TMonitor& engine);
  void Previous(const TMonitor& engine);

  static std::string Title(const TUser& user);
  // "Started: <b>%s,</b> Elapsed: <b>%s</b>" of the latest session.
  static std::string Heading(const TSession& latest, const TSettings& settings);

 private:
  std::string m_user;  // the user shown, followed across the lists
};

class TAlertsDetail {
 public:
  TDetailPosition Position;

  // Shows entry `index` (-1: the first) next, whatever was shown before.
  void Choose(int index);

  TAlert* Resolve(const TMonitor& engine);
  int Count(const TMonitor& engine) const;
  void Next(const TMonitor& engine);
  void Previous(const TMonitor& engine);

  // "Alerts of %s".
  static std::string Title(const std::string& group);
  // The heading of an overall alert (the user's totals) or of a session's.
  static std::string OverallHeading(const TAlert& alert, const TUser& user,
                                    const TSettings& settings);
  static std::string SessionHeading(const TAlert& alert, const TSession& session,
                                    const TSettings& settings);

 private:
  TGroup* Group(const TMonitor& engine) const;
  TAdvRef<TAlert> m_alert;  // the alert shown, followed in its group
};

class TIssuesDetail {
 public:
  TDetailPosition Position;

  // Shows entry `index` (-1: the first) next, whatever was shown before.
  void Choose(int index);

  TVexaIssue* Resolve(const TMonitor& engine);
  int Count(const TMonitor& engine) const;
  void Next(const TMonitor& engine);
  void Previous(const TMonitor& engine);

  // The issue's input name, escaped.
  static std::string Title(const TVexaIssue& issue);
  // "Last Issue: <b>%s</b>".
  static std::string Heading(const TVexaIssue& issue, const TSettings& settings);
  // The explanation of the issue with the links of its kind.
  static std::string Description(const TVexaIssue& issue);
  static bool IsNoInputs(const TMonitor& engine, const TVexaIssue& issue);

  // What a link of the description does.
  enum class TLinkAction { Button, OpenFolder, Ignore };
  // "btnEmail", "btnDismiss", "btnAddInput", "btnResume" click that button;
  // the issue's own folder opens; any other text is ignored, so a link can
  // never open a path the issue did not name.
  static TLinkAction LinkAction(const TVexaIssue& issue, const std::string& link);

  // The support e-mail about the issue.
  static std::string SupportSubject(const std::string& versionText);
  static std::string SupportBody(const TVexaIssue& issue, const TMonitor& engine,
                                 const TSettings& settings);

 private:
  std::string m_title;  // the issue shown, by its input
  bool m_noInputs = false;
};
