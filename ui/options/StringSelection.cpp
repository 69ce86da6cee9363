/*
 * Keeps a TStringSelection's two name lists and the sorted entries built from them. Each TNames
 * pairs a vector holding the names as given with a set of their ASCII lower-case forms, and Add,
 * Remove and Clear change both, so a name is found without a scan. Refresh sorts the lists and
 * appends each name whose folded form is not yet among the entries, ticked from Included and
 * unticked from Excluded, then sorts the entries by name. The commands change the lists and the
 * entries' ticks in place and end with Refresh, which never removes an entry; only Clear or
 * ClearEntries do that.
 */
#include "ui/options/StringSelection.h"

#include <algorithm>

#include "alerts/EngineSettings.h"
#include "core/AdvAscii.h"
#include "core/AdvTexts.h"

namespace {

bool NameLess(const std::string& a, const std::string& b) {
  // Order ignores ASCII case, so "apple" sorts before "Banana".
  return CompareTextAscii(a, b) < 0;
}

}  // namespace

bool TStringSelection::TNames::Has(std::string_view name) const {
  return Folded.count(LowerAscii(name)) > 0;
}

void TStringSelection::TNames::Add(std::string name) {
  // The set decides duplicates and the first spelling is kept: adding "Mail" then "MAIL" leaves
  // "Mail".
  if (Folded.insert(LowerAscii(name)).second) List.push_back(std::move(name));
}

void TStringSelection::TNames::Remove(std::string_view name) {
  if (Folded.erase(LowerAscii(name)) == 0) return;
  // The vector match also ignores case, so removing "mail" removes a stored "Mail"; this scan runs
  // only when the set held the name.
  std::erase_if(List, [&](const std::string& present) { return SameTextAscii(present, name); });
}

void TStringSelection::TNames::Clear() {
  List.clear();
  Folded.clear();
}

void TStringSelection::Include(std::string name) {
  m_included.Add(std::move(name));
}

void TStringSelection::Exclude(std::string name) {
  m_excluded.Add(std::move(name));
}

void TStringSelection::DropExcludedThatAreIncluded() {
  // Two passes keep m_excluded's halves equal: the vector is filtered through Included's set, then
  // each of Included's folded names is erased from Excluded's set.
  std::erase_if(m_excluded.List, [this](const std::string& name) { return m_included.Has(name); });
  for (const std::string& folded : m_included.Folded) m_excluded.Folded.erase(folded);
}

void TStringSelection::Clear() {
  m_included.Clear();
  m_excluded.Clear();
  m_entries.clear();
}

void TStringSelection::Refresh() {
  std::sort(m_included.List.begin(), m_included.List.end(), NameLess);
  std::sort(m_excluded.List.begin(), m_excluded.List.end(), NameLess);
  std::unordered_set<std::string> present;
  present.reserve(m_entries.size());
  // The folded names already shown; a name present in the entries keeps its tick, and Included is
  // added first, so a name in both lists comes in ticked.
  for (const TEntry& entry : m_entries) present.insert(LowerAscii(entry.Name));
  const auto addMissing = [&](const std::vector<std::string>& names, bool checked) {
    for (const std::string& name : names)
      if (present.insert(LowerAscii(name)).second) m_entries.push_back({name, checked});
  };
  addMissing(m_included.List, true);
  addMissing(m_excluded.List, false);
  // The new names were appended at the end, so the whole vector is sorted again by name.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const TEntry& a, const TEntry& b) { return NameLess(a.Name, b.Name); });
}

void TStringSelection::Toggle(int index) {
  // An index outside the entries changes nothing.
  if (index < 0 || size_t(index) >= m_entries.size()) return;
  TEntry& entry = m_entries[size_t(index)];
  if (entry.Checked) {
    m_included.Remove(entry.Name);
    // The name moves to the list matching its new tick, and Refresh adds no entry for it because
    // it is already present.
    m_excluded.Add(entry.Name);
  } else {
    m_excluded.Remove(entry.Name);
    m_included.Add(entry.Name);
  }
  entry.Checked = !entry.Checked;
  Refresh();
}

void TStringSelection::MoveAll(TNames& from, TNames& to, bool checked) {
  while (!from.List.empty()) {
    // Names already in `to` are skipped by Add; taking them from the back avoids shifting the
    // vector.
    to.Add(from.List.back());
    from.List.pop_back();
  }
  from.Folded.clear();
  // Every entry gets the tick, including entries whose name is in neither list.
  for (TEntry& entry : m_entries) entry.Checked = checked;
  Refresh();
}

void TStringSelection::SelectAll() {
  MoveAll(m_excluded, m_included, true);
}

void TStringSelection::ClearSelection() {
  MoveAll(m_included, m_excluded, false);
}

void TStringSelection::Invert() {
  // Swapping the whole TNames structs moves each vector together with its set.
  std::swap(m_included, m_excluded);
  for (TEntry& entry : m_entries) entry.Checked = !entry.Checked;
  Refresh();
}

std::string TStringSelection::Caption(const TEngineSettings& settings) const {
  // Counts Included against all entries: Included {Web} over entries Mail, news and Web gives
  // "Selected 1 of 3".
  return "Selected " + settings.FormatCount(int64_t(m_included.List.size())) + " of " +
         settings.FormatCount(int64_t(m_entries.size()));
}
