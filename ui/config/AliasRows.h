// The rows of an alias dock's list: the table's aliases in the order of the
// sorted column (the name, or the patterns joined), without reordering the
// table itself, whose order decides which alias a pattern listed twice
// names. Also the texts of the list's cells and footers.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class TAliases;

class TAliasRows {
 public:
  enum TColumn { kName = 0, kPatterns = 1 };

  // Orders the table's aliases by `column`, descending or not, ignoring
  // ASCII case (equal keys keep the table's order).
  void Rebuild(const TAliases& table, int column, bool descending);
  int Count() const { return int(m_order.size()); }
  // The table index of a row, or -1 outside the list.
  int AliasIndex(int row) const;
  // The row of a table index, or -1.
  int RowOf(int aliasIndex) const;
  std::vector<int> AliasIndexes(const std::vector<int>& rows) const;

 private:
  std::vector<int> m_order;
};

// The footers: "Total: n" under the name, "<caption>: <patterns>" under the
// patterns ("Items: 12").
std::string AliasNameFooter(const TAliases& table);
std::string AliasPatternsFooter(const TAliases& table, const std::string& caption);
std::string UnassignedFooter(int count);
