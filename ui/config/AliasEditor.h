// The alias editor's rules (the dialog "New User names", "Edit - Sales" ...
// binds them): the name field and the pattern list of one alias of a table.
//
// OK is accepted only when the name is not blank ("You must set the name of
// the Alias."), when a changed name (ignoring ASCII case) names no other
// alias of the table ("An Alias with that name already exists."), and when
// every pattern can be one (a wildcard pattern must be a valid mask; the
// message names it). Refused, the dialog stays open with everything typed.
// Blank lines of the pattern list are no patterns; a repeated pattern is
// kept once.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/AdvObjects.h"

class TAlias;
class TAliases;

class TAliasEditorModel {
 public:
  // `alias` may be one of `table` (an edit) or a new one (an add).
  TAliasEditorModel(TAliases& table, TAlias& alias);

  TAliases& Table() const { return *m_table; }
  TAlias& Alias() const { return *m_alias; }

  // The fields, filled from the alias on construction.
  std::string Name;
  // One pattern a line.
  std::string PatternsText;

  // Empty when OK may close the dialog; otherwise the message to show.
  std::string Check() const;
  // Writes the fields into the alias: its patterns are replaced by the
  // list and its name by the field. Only after Check passed.
  void Apply();

  // The patterns of the list, in order, blank lines left out.
  std::vector<std::string> Patterns() const;

 private:
  TAdvRef<TAliases> m_table;
  TAdvRef<TAlias> m_alias;
};
