// The filter frames' rules, without widgets: TCategorySelection binds a
// TStringSelection (the ticked list of the options dialog) to a category
// filter (its Includes are the checked names, its Excludes the others). The
// input and trigger wizards each hold one TCategorySelection per category
// filter they offer and show it with the one frame widget, TfmeCategories.
//
// A name the filter keeps that no longer exists (a deleted profile) stays
// on the list, so that storing the frame never drops what the user chose.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/options/StringSelection.h"

class TAliases;
class TCategoryFilter;
class TFilter;
class TProfiles;

// The eleven protocol names the protocol filter compares, in menu order.
const std::vector<std::string>& ProtocolNames();
// The names of a table, in its order: its profiles, or its aliases.
std::vector<std::string> ProfileNames(const TProfiles& profiles);
std::vector<std::string> AliasNames(const TAliases& aliases);
// What the profile and department frames offer: the table's names, then
// "Miscellaneous", the category of a hit that none of them fits.
std::vector<std::string> CategoryNames(std::vector<std::string> names);

class TCategorySelection {
 public:
  // Owns `filter` (retained).
  explicit TCategorySelection(TCategoryFilter* filter);

  TCategoryFilter& Filter() const { return *m_filter; }
  // Fills the selection from the filter: every name of `names` the filter
  // does not include is added to its Excludes first, so new categories
  // show unselected.
  void LoadFilter(const std::vector<std::string>& names);
  // Writes the selection back: Includes the checked names, Excludes the rest.
  void StoreFilter();
  const TStringSelection& Selection() const { return m_selection; }
  // For the frame's list, which honours the switch itself (ShowFilter).
  TStringSelection& Selection() { return m_selection; }
  // The list acts only while the filter is enabled.
  void Toggle(int index);
  void SelectAll();
  void ClearSelection();
  void InvertSelection();
  // The ticked names joined by ", ".
  std::string IncludedText() const;
  // Whether the selection neither passes nor blocks everything.
  bool Narrows() const;
  // Whether the filter is worth keeping on an input: enabled, and neither
  // passing nor blocking everything.
  bool Keeps() const;

 private:
  TAdvRef<TCategoryFilter> m_filter;
  TStringSelection m_selection;
};
