/*
 * Maps each alias kind to its fixed captions, file extension and open filter, and to the matching
 * table of the engine. AliasKindInfo indexes the array by int(kind) with no range check, so the
 * rows must stay in the enum's order. AliasKindAt turns any out-of-range index into UserNames, and
 * AliasTable returns the user-name table for UserNames.
 */
#include "ui/config/AliasKinds.h"

#include "classify/Aliases.h"
#include "engine/Monitors.h"

namespace {

// Row order follows TAliasKind: user names, site names, file types, departments.
const TAliasKindInfo kKinds[kAliasKindCount] = {
    {"User names", "User_names", "User Names", "user name", "user names", ".UserNames",
     "Usernames|*.UserNames|Any File (*.*)|*.*", 50, 51, true},
    {"Site names", "Site_names", "Site Names", "site name", "site names", ".SiteNames",
     "Sitenames|*.SiteNames|Any File (*.*)|*.*", 52, 53, false},
    {"File types", "File_types", "File Types", "file type", "file types", ".FileTypes",
     "FileTypes|*.FileTypes|Any File (*.*)|*.*", 54, 55, false},
    {"Departments", "Departments", "Departments", "department", "departments", ".Departments",
     "Departments|*.Departments|Any File (*.*)|*.*", 56, 57, true},
};

}  // namespace

const TAliasKindInfo& AliasKindInfo(TAliasKind kind) {
  return kKinds[int(kind)];
}

TAliasKind AliasKindAt(int index) {
  return index >= 0 && index < kAliasKindCount ? TAliasKind(index) : TAliasKind::UserNames;
}

TAliases& AliasTable(TMonitor& engine, TAliasKind kind) {
  switch (kind) {
    case TAliasKind::SiteNames:
      return engine.SiteNames();
    case TAliasKind::FileTypes:
      return engine.FileTypes();
    case TAliasKind::Departments:
      return engine.Departments();
    case TAliasKind::UserNames:
      break;
  }
  return engine.UserNames();
}

// The verb is matched as plain text. For Departments, "Clear" gives "Delete all departments", and
// any unknown verb comes back unchanged.
std::string AliasActionText(TAliasKind kind, const char* verb) {
  const TAliasKindInfo& info = AliasKindInfo(kind);
  const std::string v = verb;
  if (v == "Add") return std::string("Add new ") + info.Singular;
  if (v == "Edit") return std::string("Edit selected ") + info.Singular;
  if (v == "Delete") return std::string("Delete selected ") + info.Singular;
  if (v == "Clear") return std::string("Delete all ") + info.Plural;
  if (v == "Open") return std::string("Open existing ") + info.Plural;
  if (v == "Save") return std::string("Save current ") + info.Plural;
  return v;
}
