#include "ui/options/StringSelection.h"

#include <algorithm>

#include "alerts/EngineSettings.h"
#include "core/AdvAscii.h"

namespace {

bool NameLess(const std::string& a, const std::string& b) {
  return CompareTextAscii(a, b) < 0;
}

}  // namespace

void TStringSelection::AddName(std::vector<std::string>& list, std::string name) {
  for (const std::string& present : list)
    if (SameTextAscii(present, name)) return;
  list.push_back(std::move(name));
}

void TStringSelection::RemoveName(std::vector<std::string>& list, std::string_view name) {
  std::erase_if(list, [&](const std::string& present) { return SameTextAscii(present, name); });
}

void TStringSelection::Include(std::string name) {
  AddName(m_included, std::move(name));
}

void TStringSelection::Exclude(std::string name) {
  AddName(m_excluded, std::move(name));
}

void TStringSelection::DropExcludedThatAreIncluded() {
  for (const std::string& name : m_included) RemoveName(m_excluded, name);
}

void TStringSelection::Clear() {
  m_included.clear();
  m_excluded.clear();
  m_entries.clear();
}

void TStringSelection::Refresh() {
  std::sort(m_included.begin(), m_included.end(), NameLess);
  std::sort(m_excluded.begin(), m_excluded.end(), NameLess);
  const auto addMissing = [this](const std::vector<std::string>& names, bool checked) {
    for (const std::string& name : names) {
      const bool present = std::any_of(m_entries.begin(), m_entries.end(), [&](const TEntry& e) {
        return SameTextAscii(e.Name, name);
      });
      if (!present) m_entries.push_back({name, checked});
    }
  };
  addMissing(m_included, true);
  addMissing(m_excluded, false);
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const TEntry& a, const TEntry& b) { return NameLess(a.Name, b.Name); });
}

void TStringSelection::Toggle(int index) {
  if (index < 0 || size_t(index) >= m_entries.size()) return;
  TEntry& entry = m_entries[size_t(index)];
  if (entry.Checked) {
    RemoveName(m_included, entry.Name);
    AddName(m_excluded, entry.Name);
  } else {
    RemoveName(m_excluded, entry.Name);
    AddName(m_included, entry.Name);
  }
  entry.Checked = !entry.Checked;
  Refresh();
}

void TStringSelection::MoveAll(std::vector<std::string>& from, std::vector<std::string>& to,
                               bool checked) {
  while (!from.empty()) {
    AddName(to, from.back());
    from.pop_back();
  }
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
  std::swap(m_included, m_excluded);
  for (TEntry& entry : m_entries) entry.Checked = !entry.Checked;
  Refresh();
}

std::string TStringSelection::Caption(const TEngineSettings& settings) const {
  return "Selected " + settings.FormatCount(int64_t(m_included.size())) + " of " +
         settings.FormatCount(int64_t(m_entries.size()));
}
