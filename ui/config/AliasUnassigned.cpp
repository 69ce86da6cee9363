#include "ui/config/AliasUnassigned.h"

#include <algorithm>
#include <cstring>

#include "activity/Users.h"
#include "classify/Aliases.h"
#include "core/AdvAscii.h"
#include "core/AdvMasks.h"
#include "engine/Monitors.h"

namespace {

void AppendFolded(std::string& to, std::string_view text) {
  const size_t at = to.size();
  to.append(text);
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
  m_pool.clear();
  m_folded.clear();
  m_texts.clear();
  m_shown.clear();
}

void TAliasUnassigned::Offer(std::string_view text) {
  if (text.empty() || !m_table || m_table->IsKnown(text)) return;
  if (m_pool.size() + text.size() > UINT32_MAX) return;  // far past any real list
  m_texts.push_back({uint32_t(m_pool.size()), uint32_t(text.size())});
  m_pool.append(text);
  AppendFolded(m_folded, text);
}

void TAliasUnassigned::End() {
  m_table = nullptr;
  // Ignoring case first, then by the bytes, so that equal texts meet and
  // the order is the same on every build.
  std::sort(m_texts.begin(), m_texts.end(), [this](const TSpan& a, const TSpan& b) {
    const std::string_view fa(m_folded.data() + a.Offset, a.Length);
    const std::string_view fb(m_folded.data() + b.Offset, b.Length);
    if (const int c = fa.compare(fb); c != 0) return c < 0;
    return std::string_view(m_pool.data() + a.Offset, a.Length) <
           std::string_view(m_pool.data() + b.Offset, b.Length);
  });
  m_texts.erase(std::unique(m_texts.begin(), m_texts.end(),
                            [this](const TSpan& a, const TSpan& b) {
                              return a.Length == b.Length &&
                                     std::memcmp(m_pool.data() + a.Offset, m_pool.data() + b.Offset,
                                                 a.Length) == 0;
                            }),
                m_texts.end());
  ApplyFind();
}

void TAliasUnassigned::Rebuild(TMonitor& engine, TAliasKind kind) {
  TAliases& table = AliasTable(engine, kind);
  Begin(table);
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
  for (int row = 0; row < Count(); ++row)
    if (SameTextAscii(Text(row), text)) return row;
  return -1;
}
