// The Unassigned list of an alias dock: the texts that occur in the data
// (user names, or the alias names of users for departments) but belong to no
// alias of the table, sorted ignoring ASCII case, and narrowed by the find
// box above the list.
//
// A busy proxy knows tens of thousands of users, and the list is rebuilt on
// every refresh of the view and filtered on every search, so it keeps its
// texts in one pooled buffer (with an upper-cased copy for sorting and
// searching) and its shown rows as indexes: neither a rebuild nor a search
// allocates per text once the buffers have grown. The view shows it as a
// virtual list that reads Text(row).
//
// Thread safety: none; main thread (it asks the alias table IsKnown).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/config/AliasKinds.h"

class TAliases;
class TMonitor;
class TStringWild;
class TStringWilds;

class TAliasUnassigned {
 public:
  // --- Building: Begin, Offer each text of the source, End.
  // Forgets the texts; the find text stays.
  void Begin(TAliases& table);
  // Keeps the text when it is not empty and the table does not know it.
  void Offer(std::string_view text);
  // The table's IsKnown, the same rule answered faster for a whole list:
  // Begin makes a set of the alias names (IsKnown searches them one by one)
  // and the table's wildcard patterns in the order its index tries them,
  // filed by the first byte they can match, so that a text is tried only
  // against the masks that can match it. Only between Begin and End.
  bool Known(std::string_view text);
  // Sorts, drops repeated texts and applies the find text.
  void End();
  // Begin, the kind's source from the engine, End. Kinds without an
  // Unassigned list end empty.
  void Rebuild(TMonitor& engine, TAliasKind kind);

  // --- Finding. The trimmed text narrows the list to the texts that match
  // it as a wildcard mask or contain it, ignoring ASCII case; a text that is
  // not a valid mask searches by contained text alone. Empty: every text.
  void SetFindText(std::string_view text);
  const std::string& FindText() const { return m_find; }
  // Whether the find text is used as a mask too (it is one and is valid).
  bool FindsByMask() const { return m_findsByMask; }

  // --- Reading
  // Rows shown (after the find text).
  int Count() const { return int(m_shown.size()); }
  // Unassigned texts before the find text.
  int Total() const { return int(m_texts.size()); }
  bool Descending() const { return m_descending; }
  void SetDescending(bool descending) { m_descending = descending; }
  // The text of a shown row (in the order the sort direction gives).
  std::string_view Text(int row) const;
  // The texts of the given rows (rows outside the list are skipped).
  std::vector<std::string> Texts(const std::vector<int>& rows) const;
  // Every unassigned text, the find text ignored.
  std::vector<std::string> AllTexts() const;
  // The shown row of a text (ignoring ASCII case), or -1.
  int RowOf(std::string_view text) const;

 private:
  struct TSpan {
    uint64_t Key;  // the first 8 upper-cased bytes, big-endian: sorts most pairs
    uint32_t Offset;
    uint32_t Length;
  };
  // A wildcard pattern and the bytes every text it matches begins with
  // (upper-cased), a cheap test before the mask's own.
  struct TWild {
    const TStringWild* Wild;
    std::string Prefix;
  };
  void FileWilds(const TAliases& table);
  std::string_view Original(int index) const;
  std::string_view Folded(int index) const;
  void ApplyFind();

  struct TFoldedHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  enum class TRule : uint8_t { Full, Default, Table };

  TAliases* m_table = nullptr;  // during a build only
  TRule m_rule = TRule::Full;   // how Known looks a text up in m_table
  // The table's alias names, upper-cased; during a build only.
  std::unordered_set<std::string, TFoldedHash, std::equal_to<>> m_names;
  std::string m_scratch;  // a text upper-cased, reused
  // The wildcard patterns in the order the table's index tries them, and
  // per first byte of a text (256 for the empty text) the indexes of those
  // that can match it, in that order. During a build only.
  TAdvRef<TStringWilds> m_wilds;
  std::vector<std::vector<TWild>> m_wildsByByte;
  std::string m_pool;            // every text kept, back to back
  std::string m_folded;          // the same, ASCII upper-cased
  std::vector<TSpan> m_texts;    // sorted ascending once End ran
  std::vector<int32_t> m_shown;  // indexes into m_texts, ascending
  std::string m_find;
  std::string m_foldedFind;
  bool m_findsByMask = false;
  bool m_descending = false;
};

// The type-ahead search of the alias lists: from the focused row `focused`
// (-1: none), cyclically, the first row whose text begins with `typed`
// ignoring ASCII case. A single typed character starts after the focused
// row; a longer text may stay on it. -1 when no row matches.
template <class TextOf>
int FindTypedPrefix(int count, int focused, std::string_view typed, TextOf text);

// ---------------------------------------------------------------------------

bool StartsWithTextAscii(std::string_view text, std::string_view prefix);

template <class TextOf>
int FindTypedPrefix(int count, int focused, std::string_view typed, TextOf text) {
  if (count <= 0 || typed.empty()) return -1;
  const int start = focused < 0 ? 0 : (typed.size() > 1 ? focused : focused + 1);
  for (int n = 0; n < count; ++n) {
    const int row = (start + n) % count;
    if (StartsWithTextAscii(text(row), typed)) return row;
  }
  return -1;
}
