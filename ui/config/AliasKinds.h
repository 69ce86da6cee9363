// The four alias tables as the configuration window presents them: each
// kind's captions, file extension, file filter, help contexts and task pad
// texts, and the engine's table of that kind.
//
// Thread safety: constant data; AliasTable reads the engine on the main
// thread.
#pragma once

#include <cstdint>
#include <string>

class TAliases;
class TMonitor;

enum class TAliasKind : uint8_t { UserNames = 0, SiteNames = 1, FileTypes = 2, Departments = 3 };

inline constexpr int kAliasKindCount = 4;

struct TAliasKindInfo {
  const char* Caption;     // the tab's caption and the first column's header
  const char* ViewName;    // the dock's name (its guide, its "Docks" entry)
  const char* GroupName;   // the task pad group
  const char* Singular;    // "user name": "Add new user name"
  const char* Plural;      // "user names": "Delete all user names"
  const char* Extension;   // ".UserNames"
  const char* OpenFilter;  // the open dialog's filter: "name|pattern|..."
  int AddHelp;             // help context of "New ..."
  int EditHelp;            // help context of "Edit - ..."
  bool HasUnassigned;      // whether the dock keeps an Unassigned list
};

const TAliasKindInfo& AliasKindInfo(TAliasKind kind);
TAliasKind AliasKindAt(int index);  // 0..3, by tab position

// The engine's table of the kind.
TAliases& AliasTable(TMonitor& engine, TAliasKind kind);
// Whether the combined host index is built from the kind's table.
inline bool FeedsHostIndex(TAliasKind kind) {
  return kind == TAliasKind::UserNames || kind == TAliasKind::SiteNames;
}

// The texts of the task pad actions: "Add new user name", "Edit selected
// user name", "Delete selected user name", "Delete all user names", "Open
// existing user names", "Save current user names".
std::string AliasActionText(TAliasKind kind, const char* verb);
