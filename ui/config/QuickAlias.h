// The quick alias dialog's rules: file a raw text seen in a window (a user,
// a site) under an alias of one of the four alias tables.
//
// Opening with a text shows it as "Item:" and chooses "User names"; on every
// choice of "In:" the "As:" list is filled with the alias names of that table
// and its text set to the table's suggestion for the item, cleared when the
// suggestion equals the item ignoring ASCII case. OK needs an "As:" text
// ("You must specify an name.") and an item that can be a pattern.
//
// Applying reaches the running engine at once: a user alias also renames
// the user in the current activity; then the host index (user and site
// names) or the chosen table's index is rebuilt and the views refreshed.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/config/AliasKinds.h"

class TMonitor;
class TVexaCommands;

class TQuickAliasModel {
 public:
  explicit TQuickAliasModel(TMonitor& engine) : m_engine(engine) {}

  // Starts with `text` as the item and "User names" as the table.
  void Open(const std::string& text);
  // The table rule: chooses the table by position (0..3) and refills "As:".
  void SetTable(int index);

  const std::string& Item() const { return m_item; }
  TAliasKind Kind() const { return m_kind; }
  int TableIndex() const { return int(m_kind); }
  // The alias names of the chosen table, for the "As:" list.
  const std::vector<std::string>& Names() const { return m_names; }
  // The "As:" text, set by the table rule and by the user.
  std::string As;

  // The "In:" entries.
  static std::vector<std::string> TableCaptions();

  // Empty when OK may close the dialog; otherwise the message to show.
  std::string Check() const;
  // Files the item under the alias As of the chosen table (see the file
  // comment) and refreshes the views. Nothing for an empty item.
  void Apply(TVexaCommands& application);

 private:
  TMonitor& m_engine;
  std::string m_item;
  TAliasKind m_kind = TAliasKind::UserNames;
  std::vector<std::string> m_names;
};
