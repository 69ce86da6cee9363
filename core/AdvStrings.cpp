/*
 * Holds a list of plain texts on TAdvItems, with AdvSplitText cutting a text at each separator.
 * Sorted lists find and place texts through Search and Placement under the case rule set, and Add
 * follows the Duplicates setting. The list converts to and from one separated text, or a file with
 * one text per line. Loading strips one trailing carriage return per line, so files with either
 * line ending load alike.
 */
#include "core/AdvStrings.h"

#include <cstdio>
#include <fstream>

#include "core/AdvAscii.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"

ADV_CLASS_IMPL(TAdvStrings, TAdvItems)

void AdvSplitText(std::string_view text, std::string_view separator,
                  TAdvFunctionRef<void(std::string_view piece)> add) {
  // An empty separator cannot split: a non-empty text is one piece, and an empty text yields none.
  if (separator.empty()) {
    if (!text.empty()) add(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    // Trace "a,,b" with ",": the loop adds "a" and "", then "b" follows it. A final separator
    // leaves start at the end, so no empty last piece is added.
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    add(text.substr(start, at - start));
    start = at + separator.size();
  }
  if (start < text.size()) add(text.substr(start));
}

const std::string& TAdvStrings::GetItem(int index) const {
  CheckIndex(index, "GetItem");
  return m_items.Get(index);
}

void TAdvStrings::SetItem(int index, std::string text) {
  CheckIndex(index, "SetItem");
  m_items.Set(index, std::move(text));
}

void TAdvStrings::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == m_caseSensitive) return;
  m_caseSensitive = caseSensitive;
  if (Sorted()) Sort();
}

std::string TAdvStrings::AsText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += m_separator;
    text += m_items.Get(i);
  }
  return text;
}

void TAdvStrings::SetAsText(std::string_view text) {
  Clear();
  AdvSplitText(text, m_separator, [this](std::string_view piece) { Add(std::string(piece)); });
}

void TAdvStrings::Sort(TextCompare compare) {
  // This sorts once by `compare` and leaves m_caseSensitive alone, so later Add and Find on a
  // sorted list still use CompareEntries.
  SortByIndex([&](int a, int b) { return compare(m_items.Get(a), m_items.Get(b)); });
}

int TAdvStrings::CompareEntries(std::string_view a, std::string_view b) const {
  return m_caseSensitive ? CompareStrAscii(a, b) : CompareTextAscii(a, b);
}

int TAdvStrings::CompareByIndex(int a, int b) const {
  return CompareEntries(m_items.Get(a), m_items.Get(b));
}

void TAdvStrings::DefineEntry(TAdvFiler& filer, int index) {
  filer.Field("String").DefineString(m_items.At(index));
}

void TAdvStrings::AssignEntry(const TAdvItems& source, int index) {
  m_items.Set(index, static_cast<const TAdvStrings&>(source).m_items.Get(index));
}

size_t TAdvStrings::SizeInBytes() const {
  size_t size = TAdvItems::SizeInBytes();
  for (int i = 0; i < Count(); ++i) size += m_items.Get(i).capacity();
  return size;
}

void TAdvStrings::SaveToFile(const std::string& fileName) {
  // The same atomic save as every other file: written in full, synced, then
  // renamed over the old one, which a failure leaves as it was.
  AdvSaveFileAtomically(fileName, [&](TAdvStream& out) {
    for (int i = 0; i < Count(); ++i) {
      const std::string& item = m_items.Get(i);
      // Each text is followed by "\n", so a text that itself holds a newline loads back as
      // separate lines.
      out.Write(item.data(), uint32_t(item.size()));
      out.Write("\n", 1);
    }
  });
}

void TAdvStrings::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) Error("LoadFromFile", "Unable to open file: '" + fileName + "'");
  std::string line;
  // getline drops the "\n". Every line is added, empty ones included, but a final newline gives no
  // extra empty line. Lines go through Add, so sorting and the Duplicates setting apply and
  // existing items stay.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Add(line);
  }
  // Only bad() means a read error; reaching end of file ends the loop normally.
  if (in.bad()) Error("LoadFromFile", "Unable to read file: '" + fileName + "'");
}

bool TAdvStrings::Find(std::string_view text, int& index) const {
  return Search([&](int i) { return CompareEntries(m_items.Get(i), text); }, index);
}

int TAdvStrings::IndexOf(std::string_view text) const {
  int index;
  return Find(text, index) ? index : -1;
}

int TAdvStrings::Add(std::string text) {
  int index;
  if (!Placement([&](int i) { return CompareEntries(m_items.Get(i), text); }, index)) {
    if (Duplicates() == TAdvDuplicates::Error)
      Error("Add", "Item already exists in list (" + text + ")");
    return index;
  }
  OpenSlot(index);
  m_items.Set(index, std::move(text));
  return index;
}

void TAdvStrings::AddAll(const TAdvStrings& strings) {
  if (&strings == this) {
    // Adding to itself while walking itself: walk a copy.
    std::vector<std::string> copy;
    for (int i = 0; i < Count(); ++i) copy.push_back(m_items.Get(i));
    for (const std::string& text : copy) Add(text);
    return;
  }
  for (int i = 0; i < strings.Count(); ++i) Add(strings.m_items.Get(i));
}

void TAdvStrings::Insert(int index, std::string text) {
  CheckInsertIndex(index, "Insert");
  OpenSlot(index);
  m_items.Set(index, std::move(text));
}

void TAdvStrings::DeleteByValue(std::string_view text) {
  int index;
  if (!Find(text, index)) Error("Delete", "'" + std::string(text) + "' not found in list");
  CloseSlot(index);
}
