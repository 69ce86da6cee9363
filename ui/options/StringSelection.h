// TStringSelection: the model of a ticked list of names (the tracking-log
// filter of the options dialog; the category filters of the wizards use the
// same rules). Two lists say what is ticked, Included, and what is offered
// but not ticked, Excluded; the selection is every name of both, sorted, each
// with its tick. Names compare ignoring ASCII case and a list never holds a
// name twice.
//
// Refresh brings the selection in line with the two lists: names new to it
// come in ticked (from Included) or unticked (from Excluded); names already
// there keep their tick. The commands (Toggle, SelectAll, ClearSelection,
// Invert) move names between the lists and refresh.
//
// Every operation runs in n log n at worst (a directory group can list tens
// of thousands of users): each list keeps a set of its names folded to ASCII
// lower case, so a name is found without a scan.
//
// Thread safety: main thread only, like the window that shows it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TEngineSettings;

class TStringSelection {
 public:
  struct TEntry {
    std::string Name;
    bool Checked = false;
  };

  const std::vector<std::string>& Included() const { return m_included.List; }
  const std::vector<std::string>& Excluded() const { return m_excluded.List; }
  const std::vector<TEntry>& Entries() const { return m_entries; }

  // Adds a name to a list (no copy when the list has it already).
  void Include(std::string name);
  void Exclude(std::string name);
  // Names of Excluded that are in Included are dropped from Excluded.
  void DropExcludedThatAreIncluded();
  // Empties both lists and the selection.
  void Clear();
  // Empties the selection only; Refresh fills it afresh from the lists.
  void ClearEntries() { m_entries.clear(); }

  // See the file comment.
  void Refresh();
  // Ticks or unticks the entry at `index` (moving its name), then refreshes.
  void Toggle(int index);
  void SelectAll();
  void ClearSelection();
  void Invert();

  // "Selected <n> of <m>", the counts written as the settings write counts.
  std::string Caption(const TEngineSettings& settings) const;

 private:
  // A list of names and the set of its names folded to lower case; the two
  // always hold the same names.
  struct TNames {
    std::vector<std::string> List;
    std::unordered_set<std::string> Folded;

    bool Has(std::string_view name) const;
    void Add(std::string name);
    void Remove(std::string_view name);
    void Clear();
  };

  // Every name of `from` (last to first) into `to`; every tick := `checked`.
  void MoveAll(TNames& from, TNames& to, bool checked);

  TNames m_included;
  TNames m_excluded;
  std::vector<TEntry> m_entries;  // sorted by name
};
