/*
 * Applies TValueList's rules. Values are trimmed of spaces and tabs, and refused when empty or
 * equal to another value ignoring ASCII case. When an order is set, Resort re-sorts the list after
 * each change and reports where a given row's value ended up; the editor focuses that row.
 */
#include "ui/config/ValueListRules.h"

#include <algorithm>
#include <numeric>

#include "app/Prompts.h"
#include "core/AdvAscii.h"
#include "core/AdvNumbers.h"
#include "core/AdvTexts.h"

namespace {

constexpr const char* kTitle = "Information";
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kPasteDelimiters = "\t\r\n,;";

std::string Trimmed(std::string_view text) {
  return TrimSet(text, kBlanks);
}

}  // namespace

void TValueList::SetValues(std::vector<std::string> values) {
  m_values = std::move(values);
  // Only resorted; values handed in are not checked, so stored duplicates stay.
  Resort(-1);
}

int TValueList::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < m_values.size(); ++i)
    if (SameTextAscii(m_values[i], text)) return int(i);
  return -1;
}

void TValueList::SetOrder(int direction) {
  m_order = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
  Resort(-1);
}

std::string TValueList::ColumnCaption() const {
  return "Total: " + FixedText(0, double(m_values.size()));
}

bool TValueList::Acceptable(const std::string& text, int except) const {
  if (text.empty()) return false;
  // except lets Edit change the case of a value without colliding with that value itself.
  for (size_t i = 0; i < m_values.size(); ++i)
    if (int(i) != except && SameTextAscii(m_values[i], text)) return false;
  return true;
}

int TValueList::Resort(int row) {
  // Order 0 moves nothing, so the row stays where it is.
  if (m_order == 0) return row;
  std::vector<size_t> order(m_values.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Indexes are sorted rather than texts so that the old row's new place can be found: for b, a, c
  // in ascending order, row 0 (b) goes to row 1.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int compare = CompareTextAscii(m_values[a], m_values[b]);
    return m_order > 0 ? compare < 0 : compare > 0;
  });
  std::vector<std::string> sorted;
  sorted.reserve(m_values.size());
  int moved = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (int(order[i]) == row) moved = int(i);
    sorted.push_back(std::move(m_values[order[i]]));
  }
  m_values = std::move(sorted);
  return moved;
}

int TValueList::Add(std::string_view text) {
  std::string value = Trimmed(text);
  if (!Acceptable(value, -1)) {
    // The message quotes the text as it was passed in, blanks included.
    m_prompts.Inform(kTitle, "'" + std::string(text) + "' is not valid or it already exists.");
    return -1;
  }
  m_values.push_back(std::move(value));
  return Resort(Count() - 1);
}

int TValueList::Edit(int row, std::string_view text) {
  if (row < 0 || row >= Count()) return -1;
  std::string value = Trimmed(text);
  if (!Acceptable(value, row)) {
    m_prompts.Inform(kTitle, "'" + std::string(text) + "' is not valid or it already exists.");
    return -1;
  }
  m_values[size_t(row)] = std::move(value);
  return Resort(row);
}

void TValueList::Delete(std::vector<int> rows) {
  // Repeats are dropped so that each row is erased once; rows out of range are skipped.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the last to the first, so the rows still to go keep their places.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (*row >= 0 && *row < Count()) m_values.erase(m_values.begin() + *row);
}

std::string TValueList::CopyText(std::vector<int> rows) const {
  std::string text;
  if (rows.empty()) {
    for (const std::string& value : m_values) text += value + "\n";
    return text;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows)
    if (row >= 0 && row < Count()) text += m_values[size_t(row)] + "\n";
  return text;
}

int TValueList::Paste(std::string_view text) {
  int last = -1;
  int taken = 0;
  size_t start = 0;
  // The <= lets the piece after the last delimiter be read; a text ending in a delimiter then
  // gives one empty piece, which is skipped.
  while (start <= text.size() && taken < kPasteLimit) {
    size_t end = text.find_first_of(kPasteDelimiters, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string piece = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    // Only non-empty pieces count toward kPasteLimit.
    ++taken;
    // Checked against the list as it grows, so a value repeated within the pasted text also stops
    // the paste.
    if (IndexOf(piece) >= 0) {
      m_prompts.ShowError(kTitle, "Item already exists in list (" + piece + ")");
      break;
    }
    m_values.push_back(piece);
    last = Count() - 1;
  }
  return last < 0 ? -1 : Resort(last);
}
