/*
 * Keeps a sorted permutation of an alias table's indexes as the dock's rows, maps rows to table
 * indexes and back, and formats the footers.
 */
#include "ui/config/AliasRows.h"

#include <algorithm>
#include <numeric>

#include "classify/Aliases.h"
#include "core/AdvAscii.h"

void TAliasRows::Rebuild(const TAliases& table, int column, bool descending) {
  m_order.resize(size_t(table.Count()));
  std::iota(m_order.begin(), m_order.end(), 0);
  // Keys are built once per alias, so the comparator does not rebuild the patterns text on each of
  // its calls.
  std::vector<std::string> keys;
  keys.reserve(m_order.size());
  for (int i = 0; i < table.Count(); ++i)
    keys.push_back(column == kPatterns ? table.Alias(i)->PatternsText() : table.Alias(i)->Name());
  std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
    const int c = CompareTextAscii(keys[size_t(a)], keys[size_t(b)]);
    // Descending tests c > 0 instead of reversing the result, so equal keys keep the table's order
    // in both directions.
    return descending ? c > 0 : c < 0;
  });
}

int TAliasRows::AliasIndex(int row) const {
  return row >= 0 && row < Count() ? m_order[size_t(row)] : -1;
}

// A linear scan; m_order is a permutation, so at most one row matches.
int TAliasRows::RowOf(int aliasIndex) const {
  for (size_t row = 0; row < m_order.size(); ++row)
    if (m_order[row] == aliasIndex) return int(row);
  return -1;
}

std::vector<int> TAliasRows::AliasIndexes(const std::vector<int>& rows) const {
  std::vector<int> indexes;
  for (int row : rows)
    if (const int index = AliasIndex(row); index >= 0) indexes.push_back(index);
  return indexes;
}

std::string AliasNameFooter(const TAliases& table) {
  return "Total: " + std::to_string(table.Count());
}

std::string AliasPatternsFooter(const TAliases& table, const std::string& caption) {
  return caption + ": " + std::to_string(table.PatternCount());
}

std::string UnassignedFooter(int count) {
  return "Total: " + std::to_string(count);
}
