// The commands of the status window's rows and of its main menu, acting
// through the application's commands (TVexaCommands) and the engine's lists.
//
// A row menu acts on the row it was opened on, not on whatever row sits at
// that place when the command runs: refreshes go on while the menu is open
// and may move, add or remove rows. So the menu captures the row's identity
// (TStatusRowRef: its kind, group, name and, for an alert, the alert object)
// when it opens, and each command looks that identity up again when it
// runs. A row that vanished meanwhile (a dismissed alert, a cleared issue, a
// purged user, a group that emptied) is found nowhere and nothing changes.
//
// Errors of the engine's operations go to the application's error display.
//
// No Qt here: the rules are tested without a display.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/AdvObjects.h"
#include "ui/status/StatusRows.h"

class TAlert;
class TMonitor;
class TMonitorFolder;
class TPrompts;
class TVexaCommands;
class TVexaIssue;

// A row's identity, taken when its menu opens.
struct TStatusRowRef {
  TStatusRowKind Kind = TStatusRowKind::None;
  std::string Group;  // the header's name (a child's parent header)
  std::string Name;   // the row's name
  bool NoInputs = false;
  TAdvRef<TAlert> Alert;  // an alert row's alert

  bool IsNone() const { return Kind == TStatusRowKind::None; }
  // The identity of row `index` of `rows`; none outside the list.
  static TStatusRowRef Of(const TVexaList& rows, int index);
};

class TStatusCommands {
 public:
  TStatusCommands(TVexaCommands& application, TPrompts& prompts)
      : m_app(application), m_prompts(prompts) {}

  // --- Row commands; each does nothing for a row that vanished.
  // Opens the detail dialog of the row (see the file comment of the window).
  void Display(const TStatusRowRef& row);
  void Dismiss(const TStatusRowRef& row);
  void Resume(const TStatusRowRef& row);
  void MarkRead(const TStatusRowRef& row);
  // Sets Enabled of every trigger of the header's name (ASCII case ignored);
  // whether any changed.
  bool SetTriggerEnabled(const TStatusRowRef& row, bool enabled);
  void AddToAlias(const TStatusRowRef& row);
  // Runs extension `index` with the row's name, on alert and user rows only;
  // whether it was started.
  bool RunExtension(const TStatusRowRef& row, int index);

  // --- Main menu commands.
  // The summary, for the row's name when a row is given.
  void Summary(const TStatusRowRef& row);
  // Asks first; on Yes resets the activity. Whether it did.
  bool Reset();
  // Dismisses every header of `rows` but "Idle Users", then clears the
  // issues of every enabled input.
  void DismissAll(const TVexaList& rows);
  void MarkAllRead();

  // Whether the row still stands for something the engine lists.
  bool Exists(const TStatusRowRef& row) const;

 private:
  TVexaIssue* FindIssue(const TStatusRowRef& row) const;
  TMonitorFolder* FindInput(const TStatusRowRef& row) const;
  // The alert's place in its group, -1 when it left it.
  int AlertPosition(const TStatusRowRef& row) const;
  // The user's place in the report of its header, -1 when it left it.
  int UserPosition(const TStatusRowRef& row) const;
  void ClearAllIssues();
  void ResumeInput(TMonitorFolder& input);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
};

// The diagnostic dump of the name tables behind the engine's renaming: the
// first line "A<n>/<capacity>  S<n>/<capacity>  C<n>/<capacity>" for the user
// aliases, the site names and the combined host index, then one line
// "<pattern> = <alias>" per entry of the table asked for.
enum class TDumpTable : uint8_t { Hosts, UserAliases, SiteNames };
std::string DiagnosticDump(const TMonitor& engine, TDumpTable table);
