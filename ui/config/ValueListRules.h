// TValueList: the rules of the value list editor (TfmeEdit): a list of
// texts, none empty and no two equal ignoring ASCII case, as alias patterns
// and profile or trigger keywords are compared that way. The window binds
// it to a one-column list; every command lives here.
//
// Rows are positions in Values(). Commands that change the list answer the
// row to focus afterwards (-1: none) and leave the message for a refused
// value with the prompts.
//
// Values handed in by SetValues are kept as they are, even equal ones, so
// that opening and confirming an editor never loses what was stored; the
// rules only keep new duplicates out.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TPrompts;

class TValueList {
 public:
  // At most this many pieces of the clipboard are taken by one paste.
  static constexpr int kPasteLimit = 501;

  explicit TValueList(TPrompts& prompts) : m_prompts(prompts) {}

  void SetValues(std::vector<std::string> values);
  const std::vector<std::string>& Values() const { return m_values; }
  int Count() const { return int(m_values.size()); }
  const std::string& Value(int row) const { return m_values.at(size_t(row)); }
  // The row holding `text` (ASCII case ignored), or -1.
  int IndexOf(std::string_view text) const;

  // +1 keeps the values in ascending, -1 in descending order (ASCII case
  // ignored), 0 as they were added. Sorting happens at once and after every
  // change.
  void SetOrder(int direction);
  int Order() const { return m_order; }
  // "Total: " and the count with thousands separators.
  std::string ColumnCaption() const;

  // Adds the text without its surrounding blanks. An empty text or one that
  // is present already is refused with "'%s' is not valid or it already
  // exists."; the list is then unchanged. The new value's row, or -1.
  int Add(std::string_view text);
  // Replaces the value of `row` and nothing else. The new text must be
  // valid and differ (ignoring case) from every other value; the value
  // itself may change case. The value's row afterwards, or -1 when refused.
  int Edit(int row, std::string_view text);
  // Deletes the rows given (any order, repeats ignored).
  void Delete(std::vector<int> rows);
  // The values of `rows` (every value when `rows` is empty), in list order,
  // each followed by a line feed.
  std::string CopyText(std::vector<int> rows) const;
  // Adds the pieces of `text` split at tabs, line breaks, commas and
  // semicolons, blanks around them dropped, empty pieces skipped, at most
  // kPasteLimit of them, in turn. A piece that is empty after trimming is
  // skipped; a piece present already stops the paste with the message
  // "Item already exists in list (%s)"; what was added before it stays.
  // The row of the last value added, or -1.
  int Paste(std::string_view text);

 private:
  // True when `text` may join the list in place of `except` (-1: none).
  bool Acceptable(const std::string& text, int except) const;
  // Sorts by the order in force and answers where the value of `row` went.
  int Resort(int row);

  TPrompts& m_prompts;
  std::vector<std::string> m_values;
  int m_order = 0;
};
