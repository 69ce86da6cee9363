/*
 * Builds the Unassigned list of an alias dock and serves its rows. Begin snapshots the table's
 * alias names upper-cased and, for the full rule, files its wildcard masks by first byte; Offer
 * keeps each text Known rejects, appending it to the pool and its upper-cased copy; End drops the
 * build state, sorts and deduplicates the spans and runs ApplyFind. ApplyFind refills m_shown from
 * the find text, and the reading methods map rows through m_shown, reversed when descending.
 */
#include "ui/config/AliasUnassigned.h"

#include <algorithm>
#include <cstring>

#include "activity/Users.h"
#include "classify/Aliases.h"
#include "classify/StringWilds.h"
#include "core/AdvAscii.h"
#include "core/AdvMasks.h"
#include "engine/Monitors.h"

namespace {

void AppendFolded(std::string& to, std::string_view text) {
  const size_t at = to.size();
  to.append(text);
  // AsciiUpper works byte by byte, so the folded copy keeps the text's length and one span's
  // offset and length address both buffers.
  for (size_t i = at; i < to.size(); ++i) to[i] = AsciiUpper(to[i]);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && uint8_t(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && uint8_t(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

bool StartsWithTextAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// ---------------------------------------------------------------------------
// Building

void TAliasUnassigned::Begin(TAliases& table) {
  m_table = &table;
  // The look-up rule of the table's class: site names know host names
  // without a look-up (their own IsKnown is asked), file types and
  // departments look exact patterns up only.
  if (dynamic_cast<TSitenames*>(&table))
    m_rule = TRule::Table;
  else if (dynamic_cast<TDepartments*>(&table) || dynamic_cast<TFileTypes*>(&table))
    m_rule = TRule::Default;
  else
    m_rule = TRule::Full;
  m_names.clear();
  for (int i = 0; i < table.Count(); ++i) {
    std::string name;
    AppendFolded(name, table.Alias(i)->Name());
    m_names.insert(std::move(name));
  }
  if (m_rule == TRule::Full) FileWilds(table);
  m_pool.clear();
  m_folded.clear();
  m_texts.clear();
  m_shown.clear();
}

void TAliasUnassigned::FileWilds(const TAliases& table) {
  // The same masks in the same order as the table's index builds them.
  m_wilds = AdvNew<TStringWilds>();
  for (int i = 0; i < table.Count(); ++i) {
    const TAlias& alias = *table.Alias(i);
    for (int p = 0; p < alias.Count(); ++p) {
      if (!HasWildcards(alias.GetItem(p))) continue;
      try {
        m_wilds->AddWild(alias.Name(), alias.GetItem(p));
      } catch (const EAdvanced&) {
        // Left out of the table's index as well.
      }
    }
  }
  // Bucket b holds the masks whose first state can take byte b; bucket 256 holds those that can
  // match the empty text.
  m_wildsByByte.assign(257, {});
  for (int w = 0; w < m_wilds->Count(); ++w) {
    const TStringWild* wild = m_wilds->Wilds(w);
    TWild entry{wild, {}};
    for (int i = 0; i < wild->StateCount(); ++i) {
      const TAdvMaskState& state = wild->State(i);
      // The prefix collects the leading literal states only, up to the first that skips or is of
      // another kind; it may be empty.
      if (state.SkipTo || state.Kind != TAdvMaskKind::Literal) break;
      entry.Prefix += char(state.Literal);
    }
    const TAdvMaskState& first = wild->State(0);
    // A first state that skips or ends at once lets the mask match the empty text, so it also goes
    // into bucket 256; a skipping one goes into every byte bucket too.
    if (first.SkipTo || first.Kind == TAdvMaskKind::End) m_wildsByByte[256].push_back(entry);
    if (first.SkipTo) {
      for (int b = 0; b < 256; ++b) m_wildsByByte[size_t(b)].push_back(entry);
    } else if (first.Kind == TAdvMaskKind::DoubleByte) {
      m_wildsByByte[first.Literal].push_back(entry);
    } else if (first.Kind != TAdvMaskKind::End) {
      for (int b = 0; b < 256; ++b)
        if (first.Accepts.Contains(uint8_t(b))) m_wildsByByte[size_t(b)].push_back(entry);
    }
  }
}

bool TAliasUnassigned::Known(std::string_view text) {
  m_scratch.clear();
  AppendFolded(m_scratch, text);
  if (m_names.find(std::string_view(m_scratch)) != m_names.end()) return true;
  // For site names the table answers itself; the name set above only spares that call for exact
  // alias names.
  if (m_rule == TRule::Table) return m_table->IsKnown(text);
  // A text that is no alias name is known when a pattern names it, unless
  // the alias it names is called "Miscellaneous" (the name of no alias).
  static const char kNone = 0;
  // LookupDefaultView returns the default it is given when nothing matches; comparing data
  // pointers tells that default apart from any found view, whatever its text.
  const std::string_view none(&kNone, 0);
  const std::string_view exact = m_table->LookupDefaultView(text, none);
  if (exact.data() != none.data()) return exact != kMiscellaneous;
  if (m_rule == TRule::Default || !m_wilds) return false;
  const std::string_view folded = m_scratch;
  // Only masks filed under the text's first byte are tried, in the table's order, so the first
  // match decides as it would in the index; the upper-cased prefix check rejects most before
  // Matches runs.
  for (const TWild& entry : m_wildsByByte[text.empty() ? 256 : uint8_t(text.front())]) {
    if (folded.substr(0, entry.Prefix.size()) != entry.Prefix) continue;
    if (entry.Wild->Matches(text)) return entry.Wild->Value() != kMiscellaneous;
  }
  return false;
}

void TAliasUnassigned::Offer(std::string_view text) {
  if (text.empty() || !m_table || Known(text)) return;
  // Offset and Length are 32-bit, so the pool must stay within UINT32_MAX bytes.
  if (m_pool.size() + text.size() > UINT32_MAX) return;  // far past any real list
  const size_t at = m_folded.size();
  AppendFolded(m_folded, text);
  uint64_t key = 0;
  // The key packs the first eight upper-cased bytes big-endian, zero-padded: "ab" gives
  // 'A','B',0,0,0,0,0,0 and sorts before "abc", whose third byte 'C' beats 0.
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < text.size() ? uint8_t(m_folded[at + i]) : 0);
  m_texts.push_back({key, uint32_t(m_pool.size()), uint32_t(text.size())});
  m_pool.append(text);
}

void TAliasUnassigned::End() {
  m_table = nullptr;
  m_names.clear();
  m_wilds = nullptr;
  // Ignoring case first, then by the bytes, so that equal texts meet and
  // the order is the same on every build.
  std::sort(m_texts.begin(), m_texts.end(), [this](const TSpan& a, const TSpan& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    const std::string_view fa(m_folded.data() + a.Offset, a.Length);
    const std::string_view fb(m_folded.data() + b.Offset, b.Length);
    if (const int c = fa.compare(fb); c != 0) return c < 0;
    return std::string_view(m_pool.data() + a.Offset, a.Length) <
           std::string_view(m_pool.data() + b.Offset, b.Length);
  });
  // unique drops only byte-equal neighbours, so "Bob" and "BOB" both stay, side by side, with
  // "BOB" first by raw bytes.
  m_texts.erase(std::unique(m_texts.begin(), m_texts.end(),
                            [this](const TSpan& a, const TSpan& b) {
                              return a.Length == b.Length &&
                                     std::memcmp(m_pool.data() + a.Offset, m_pool.data() + b.Offset,
                                                 a.Length) == 0;
                            }),
                m_texts.end());
  // The find text survives the rebuild, so the new list is narrowed at once.
  ApplyFind();
}

void TAliasUnassigned::Rebuild(TMonitor& engine, TAliasKind kind) {
  TAliases& table = AliasTable(engine, kind);
  Begin(table);
  // Other kinds offer nothing and end with an empty list.
  if (kind == TAliasKind::UserNames) {
    engine.Users().ForEach(
        [this](TAdvHashable* user) { Offer(static_cast<TUser*>(user)->Name()); });
  } else if (kind == TAliasKind::Departments) {
    // Users carry the names the user aliases gave them already; looking a
    // name up again names a user seen before its alias was made.
    TAliases& users = engine.UserNames();
    engine.Users().ForEach(
        [&](TAdvHashable* user) { Offer(users.LookupView(static_cast<TUser*>(user)->Name())); });
    for (int i = 0; i < users.Count(); ++i) Offer(users.Alias(i)->Name());
  }
  End();
}

// ---------------------------------------------------------------------------
// Finding

void TAliasUnassigned::SetFindText(std::string_view text) {
  m_find.assign(Trimmed(text));
  m_foldedFind.clear();
  AppendFolded(m_foldedFind, m_find);
  ApplyFind();
}

void TAliasUnassigned::ApplyFind() {
  m_shown.clear();
  m_shown.reserve(m_texts.size());
  if (m_find.empty()) {
    m_findsByMask = false;
    for (size_t i = 0; i < m_texts.size(); ++i) m_shown.push_back(int32_t(i));
    return;
  }
  // A find text that is no valid mask (an unclosed '[', say) still finds
  // the texts that contain it.
  TAdvRef<TAdvMask> mask;
  try {
    mask = AdvNew<TAdvMask>(m_find);
  } catch (const EAdvanced&) {
    mask = nullptr;
  }
  m_findsByMask = mask != nullptr;
  const std::string_view needle = m_foldedFind;
  for (size_t i = 0; i < m_texts.size(); ++i) {
    // Containment is tested on the upper-cased copies and the mask on the original text; a text
    // passing either is shown, and m_shown stays ascending.
    if (Folded(int(i)).find(needle) != std::string_view::npos ||
        (mask && mask->Matches(Original(int(i)))))
      m_shown.push_back(int32_t(i));
  }
}

// ---------------------------------------------------------------------------
// Reading

std::string_view TAliasUnassigned::Original(int index) const {
  const TSpan& span = m_texts[size_t(index)];
  return std::string_view(m_pool.data() + span.Offset, span.Length);
}

std::string_view TAliasUnassigned::Folded(int index) const {
  const TSpan& span = m_texts[size_t(index)];
  return std::string_view(m_folded.data() + span.Offset, span.Length);
}

std::string_view TAliasUnassigned::Text(int row) const {
  if (row < 0 || row >= Count()) return {};
  // When descending, rows count from the end of m_shown: with five shown texts, row 0 reads
  // m_shown[4].
  const size_t at = m_descending ? m_shown.size() - 1 - size_t(row) : size_t(row);
  return Original(m_shown[at]);
}

std::vector<std::string> TAliasUnassigned::Texts(const std::vector<int>& rows) const {
  std::vector<std::string> texts;
  for (int row : rows)
    if (row >= 0 && row < Count()) texts.emplace_back(Text(row));
  return texts;
}

std::vector<std::string> TAliasUnassigned::AllTexts() const {
  std::vector<std::string> texts;
  texts.reserve(m_texts.size());
  for (int i = 0; i < Total(); ++i) texts.emplace_back(Original(i));
  return texts;
}

int TAliasUnassigned::RowOf(std::string_view text) const {
  // The scan goes through Text, so the row follows the current direction; of several case variants
  // the first wins.
  for (int row = 0; row < Count(); ++row)
    if (SameTextAscii(Text(row), text)) return row;
  return -1;
}
