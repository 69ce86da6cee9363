/*
 * Lists the names the filter frames offer, and binds a category filter to a ticked list through
 * TCategorySelection. LoadFilter copies the filter's Includes and Excludes into the selection and
 * must come first; the frame then edits the selection, and StoreFilter replaces both filter lists
 * with its ticked and unticked names. The editing calls do nothing while the filter is disabled.
 */
#include "ui/wizards/FilterFrames.h"

#include "classify/Aliases.h"
#include "classify/Profiles.h"
#include "core/AdvStrings.h"
#include "monitor/HitFilters.h"

const std::vector<std::string>& ProtocolNames() {
  static const std::vector<std::string> names = {"Web",        "Mail",
                                                 "Telnet",     "File Transfer",
                                                 "Socks",      "Streaming Media",
                                                 "Secure Web", "Domain Name Lookup",
                                                 "Gopher",     "News",
                                                 "Unknown"};
  return names;
}

std::vector<std::string> ProfileNames(const TProfiles& profiles) {
  std::vector<std::string> names;
  for (int i = 0; i < profiles.Count(); ++i) names.push_back(profiles.Profile(i)->Name());
  return names;
}

std::vector<std::string> AliasNames(const TAliases& aliases) {
  std::vector<std::string> names;
  for (int i = 0; i < aliases.Count(); ++i) names.push_back(aliases.Alias(i)->Name());
  return names;
}

std::vector<std::string> CategoryNames(std::vector<std::string> names) {
  // The by-value parameter lets a caller move its list in; "Miscellaneous" always comes last.
  names.emplace_back(kMiscellaneous);
  return names;
}

// --- TCategorySelection ------------------------------------------------------

TCategorySelection::TCategorySelection(TCategoryFilter* filter)
    : m_filter(TAdvRef<TCategoryFilter>::Share(filter)) {}

void TCategorySelection::LoadFilter(const std::vector<std::string>& names) {
  // With Includes ["Sales"] and names ["Sales", "IT"], "IT" is added to Excludes and shows
  // unticked; names the filter holds that are not in `names` stay listed.
  for (const std::string& name : names)
    if (!m_filter->Includes().Exists(name)) m_filter->Excludes().Add(name);
  m_selection.Clear();
  for (int i = 0; i < m_filter->Includes().Count(); ++i)
    m_selection.Include(m_filter->Includes().GetItem(i));
  for (int i = 0; i < m_filter->Excludes().Count(); ++i)
    m_selection.Exclude(m_filter->Excludes().GetItem(i));
  // A name found in both lists ends up shown ticked only.
  m_selection.DropExcludedThatAreIncluded();
  m_selection.Refresh();
}

void TCategorySelection::StoreFilter() {
  // Both lists are cleared first so that names removed from the selection do not linger in the
  // filter.
  m_filter->Includes().Clear();
  m_filter->Excludes().Clear();
  for (const std::string& name : m_selection.Included()) m_filter->Includes().Add(name);
  for (const std::string& name : m_selection.Excluded()) m_filter->Excludes().Add(name);
}

void TCategorySelection::Toggle(int index) {
  if (m_filter->Enabled()) m_selection.Toggle(index);
}

void TCategorySelection::SelectAll() {
  if (m_filter->Enabled()) m_selection.SelectAll();
}

void TCategorySelection::ClearSelection() {
  if (m_filter->Enabled()) m_selection.ClearSelection();
}

void TCategorySelection::InvertSelection() {
  if (m_filter->Enabled()) m_selection.Invert();
}

bool TCategorySelection::Keeps() const {
  // Reads the filter's stored lists, so it reflects the last load or store, while Narrows reads
  // the live selection.
  return m_filter->Enabled() && m_filter->Includes().Count() > 0 &&
         m_filter->Excludes().Count() > 0;
}

std::string TCategorySelection::IncludedText() const {
  std::string text;
  // Two ticked names give "Web, Mail"; none gives an empty string.
  for (const std::string& name : m_selection.Included()) text += (text.empty() ? "" : ", ") + name;
  return text;
}

bool TCategorySelection::Narrows() const {
  return !m_selection.Included().empty() && !m_selection.Excluded().empty();
}
