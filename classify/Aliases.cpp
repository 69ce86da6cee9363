/*
 * Implements the alias tables that the header declares. Each TAlias holds checked patterns and a
 * list of patterns set aside. TAliases keeps the list of aliases, batches its change notifications
 * and builds its look-up indexes. An index is built into new TMatches and TStringWilds objects
 * that are swapped in only when complete, after which the wildcard memo is emptied. A look-up
 * tries the exact index, then the memoised mask walk, then falls back to the raw text or a given
 * default; the quick commands at the end wrap their edits in one batch, so the handler runs at
 * most once, at the outermost EndChanges.
 */
#include "classify/Aliases.h"

#include <unordered_set>

#include "core/AdvAscii.h"
#include "core/AdvFilers.h"
#include "core/AdvTexts.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TAlias, TAdvStrings)
ADV_CLASS_IMPL(TMatch, THashable)
ADV_CLASS_IMPL(TMatches, THash)
ADV_CLASS_IMPL(TAliases, TAdvList)
ADV_CLASS_IMPL(TSitenames, TAliases)
ADV_CLASS_IMPL(TFileTypes, TAliases)
ADV_CLASS_IMPL(TDepartments, TAliases)
ADV_CLASS_IMPL(THosts, TAliases)

bool IsBlankText(std::string_view text) {
  // The uint8_t cast keeps bytes above 127 above 32, so they count as non-blank.
  for (char c : text)
    if (uint8_t(c) > 32) return false;
  return true;
}

bool IsDottedIPv4(std::string_view text) {
  int parts = 0;
  size_t at = 0;
  for (;;) {
    size_t digits = 0;
    int value = 0;
    // Reading stops after four digits, so an over-long run ends up as digits > 3 instead of
    // overflowing value.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    // A value of 256 or an empty part, as in "1..2.3", fails here; leading zeros within three
    // digits, such as "01", pass.
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (++parts == 4) return at == text.size();
    if (at >= text.size() || text[at] != '.') return false;
    ++at;
  }
}

namespace {

// Raises the mask error when a wildcard pattern does not compile.
void CheckPattern(std::string_view pattern) {
  // Plain text is never compiled, so only a text with wildcards can be refused; the mask object is
  // dropped at once.
  if (HasWildcards(pattern)) TAdvRef<TAdvMask> probe = AdvNew<TAdvMask>(pattern);
}

// Why a pattern of `alias` was kept aside, as the user reads it.
std::string AsideText(const std::string& alias, const std::string& pattern) {
  // Empty and all-blank patterns get different words. Otherwise the mask is compiled again so that
  // the line can carry the mask error's text; a pattern that compiles gets the plain wording.
  if (IsBlankText(pattern))
    return pattern.empty() ? "an empty pattern of '" + alias + "'"
                           : "a blank pattern of '" + alias + "'";
  try {
    CheckPattern(pattern);
  } catch (const EAdvanced& e) {
    return "the pattern '" + pattern + "' of '" + alias + "' (" + e.BareMessage() + ")";
  }
  return "the pattern '" + pattern + "' of '" + alias + "'";
}

}  // namespace

// ---------------------------------------------------------------------------
// TAlias

TAlias::TAlias() {
  // Both constructors set the same duplicate rule, so an alias made either way treats a repeated
  // pattern alike.
  SetDuplicates(TAdvDuplicates::Ignore);
}

TAlias::TAlias(std::string name) : m_name(std::move(name)) {
  SetDuplicates(TAdvDuplicates::Ignore);
}

// For the patterns "a*" and "b" this gives "a*, b"; an alias without patterns gives an empty text.
std::string TAlias::PatternsText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += ", ";
    text += GetItem(i);
  }
  return text;
}

int TAlias::Add(std::string text) {
  // The blank check comes first, so a blank text never reaches the mask compiler. CheckPattern
  // raises before anything is stored, so a refused mask leaves the list unchanged.
  if (IsBlankText(text)) return -1;
  CheckPattern(text);
  return TAdvStrings::Add(std::move(text));
}

void TAlias::Insert(int index, std::string text) {
  if (IsBlankText(text)) return;
  CheckPattern(text);
  TAdvStrings::Insert(index, std::move(text));
}

// Duplicates are judged on lower-cased ASCII among the non-blank patterns earlier in the list, and
// the first of a pair stays. The index i advances only when a pattern is kept, because a deletion
// shifts the later patterns down. For example, ["A*", "", "a*"] keeps "A*", sets "" aside and
// deletes "a*". An invalid mask is entered in seen before its check, so a later copy of it is
// deleted instead of set aside.
void TAlias::Sanitise(std::vector<std::string>& problems) {
  std::unordered_set<std::string> seen;
  for (int i = 0; i < Count();) {
    const std::string& pattern = GetItem(i);
    bool aside = IsBlankText(pattern);
    if (!aside && !seen.insert(LowerAscii(pattern)).second) {
      DeleteByIndex(i);  // a duplicate names nothing the first does not
      continue;
    }
    if (!aside) {
      try {
        CheckPattern(pattern);
      } catch (const EAdvanced&) {
        aside = true;
      }
    }
    if (!aside) {
      ++i;
      continue;
    }
    // Both copies are taken before DeleteByIndex removes the item that pattern was read from.
    m_aside.push_back(pattern);
    problems.push_back(AsideText(m_name, pattern));
    DeleteByIndex(i);
  }
}

std::vector<std::string> TAlias::AsideTexts() const {
  std::vector<std::string> texts;
  // The lines are rebuilt on each call, so each invalid mask is compiled again to get its message.
  for (const std::string& pattern : m_aside) texts.push_back(AsideText(m_name, pattern));
  return texts;
}

namespace {

// Writes the list entry "Item[n]" through `define`, counting n on: the
// entries kept aside follow the list's own in the same numbering.
template <class F>
void DefineItem(TAdvFiler& filer, int& item, F&& define) {
  // The numbering runs on across both of the caller's loops: two list patterns and one aside
  // pattern give Item[0], Item[1] and Item[2].
  const std::string name = "Item[" + std::to_string(item++) + "]";
  filer.Field(name).DefineBegin();
  define();
  filer.Field(name).DefineEnd();
}

}  // namespace

void TAlias::Save(TAdvFiler& filer) {
  // With nothing aside, the base layout is written unchanged. Otherwise Define writes the list's
  // fields and the name before any item, and the aside patterns follow as further items.
  if (m_aside.empty()) return TAdvStrings::Save(filer);
  filer.DefineBegin();
  Define(filer);
  int item = 0;
  const auto entry = [&](auto&& define) { DefineItem(filer, item, define); };
  for (int i = 0; i < Count(); ++i) entry([&] { DefineEntry(filer, i); });
  for (const std::string& pattern : m_aside)
    entry([&] {
      // The filer is handed a local copy, so m_aside itself is never passed to it.
      std::string text = pattern;
      filer.Field("String").DefineString(text);
    });
  filer.DefineEnd();
}

void TAlias::Assign(const TAdvObject& source) {
  TAdvStrings::Assign(source);
  // The cast takes source to be a TAlias; the base Assign has already copied the patterns.
  m_name = static_cast<const TAlias&>(source).m_name;
  m_aside = static_cast<const TAlias&>(source).m_aside;
}

void TAlias::Define(TAdvFiler& filer) {
  TAdvStrings::Define(filer);
  filer.Field("Name").DefineString(m_name);
}

size_t TAlias::SizeInBytes() const {
  // The base size has its own object size swapped for this object's, so the fields added here are
  // counted once; the name and the aside patterns then add their capacity.
  size_t size =
      TAdvStrings::SizeInBytes() - sizeof(TAdvStrings) + sizeof(*this) + m_name.capacity();
  for (const std::string& pattern : m_aside) size += sizeof(pattern) + pattern.capacity();
  return size;
}

// ---------------------------------------------------------------------------
// TMatch, TMatches

void TMatch::Assign(const TAdvObject& source) {
  THashable::Assign(source);
  m_value = static_cast<const TMatch&>(source).m_value;
}

void TMatches::AddMatch(std::string_view key, std::string_view value) {
  // The first key wins. Because BuildIndexOf enters names before patterns, a pattern equal to
  // another alias's name never takes that name over.
  if (GetByName(key)) return;
  TAdvRef<TMatch> entry = AdvNew<TMatch>(key, value);
  Add(entry.Get());
  entry.Detach();  // the table owns it now
}

const std::string* TMatches::Find(std::string_view key) const {
  // An empty table answers null without hashing the key.
  if (Count() == 0) return nullptr;
  const auto* entry = static_cast<const TMatch*>(GetByName(key));
  return entry ? &entry->Value() : nullptr;
}

// ---------------------------------------------------------------------------
// TAliases: the list

TAliases::TAliases() : m_exact(AdvNew<TMatches>()), m_wilds(AdvNew<TStringWilds>()) {}

TAliases::~TAliases() {
  m_onChanged = nullptr;  // the owner may be half gone; a dying table tells nobody
}

int TAliases::Add(TAdvObject* object) {
  auto* alias = AdvCast<TAlias>(object);
  if (!alias) Error("Add", "Can only contain objects descended from TAlias");
  // On a duplicate name (ASCII case ignored) the object is released here, so a caller that passes
  // a new alias must not touch it after the call. Notification happens only for a real insert.
  const int existing = IndexOfAlias(alias->Name());
  if (existing >= 0) {
    object->Release();
    return existing;
  }
  const int index = Count();
  TAdvList::Insert(index, object);
  NotifyChanged();
  return index;
}

void TAliases::Insert(int index, TAdvObject* object) {
  if (!AdvCast<TAlias>(object)) Error("Insert", "Can only contain objects descended from TAlias");
  // Without the name check, two aliases may share a name; IndexOfAlias then finds the later one.
  TAdvList::Insert(index, object);
  NotifyChanged();
}

void TAliases::Clear() {
  TAdvList::Clear();
  // Emptying the index lets EnsureIndexed rebuild it on the next look-up. m_asideAliases is left
  // untouched.
  ClearIndex();
  NotifyChanged();
}

void TAliases::CloseSlot(int index) {
  TAdvList::CloseSlot(index);
  NotifyChanged();
}

void TAliases::Assign(const TAdvObject& source) {
  if (&source == this) return;
  const auto& other = static_cast<const TAliases&>(source);
  // The batch turns the base Assign's per-item notifications into one. If the base Assign throws,
  // the batch is closed before the rethrow, so m_batch does not stay raised.
  BeginChanges();
  try {
    TAdvList::Assign(source);
  } catch (...) {
    EndChanges();
    throw;
  }
  m_asideAliases.clear();
  for (const TAdvRef<TAlias>& alias : other.m_asideAliases)
    m_asideAliases.push_back(TAdvRef<TAlias>(static_cast<TAlias*>(alias->Clone())));
  EndChanges();
}

void TAliases::Save(TAdvFiler& filer) {
  // As with TAlias::Save, the nameless aliases follow the list's items as further "Object" entries
  // in the same numbering.
  if (m_asideAliases.empty()) return TAdvList::Save(filer);
  filer.DefineBegin();
  Define(filer);
  int item = 0;
  const auto entry = [&](auto&& define) { DefineItem(filer, item, define); };
  for (int i = 0; i < Count(); ++i) entry([&] { DefineEntry(filer, i); });
  for (const TAdvRef<TAlias>& alias : m_asideAliases)
    entry([&] {
      TAdvObject* object = alias.Get();
      filer.Field("Object").DefineObject(object, ItemClass());
    });
  filer.DefineEnd();
}

int TAliases::AsideCount() const {
  size_t count = m_asideAliases.size();
  // Counts the nameless aliases, plus every aside pattern of the named ones.
  for (int i = 0; i < Count(); ++i) count += Alias(i)->Aside().size();
  return int(count);
}

std::vector<std::string> TAliases::AsideTexts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < Count(); ++i)
    for (std::string& text : Alias(i)->AsideTexts()) texts.push_back(std::move(text));
  // The named aliases' lines come first. A nameless alias with two list patterns and one aside
  // pattern reads "an alias without a name (3 patterns)"; one with none reads just "an alias
  // without a name".
  for (const TAdvRef<TAlias>& alias : m_asideAliases) {
    std::string text = "an alias without a name";
    if (alias->Count() + alias->Aside().size() > 0) {
      text += " (";
      text += std::to_string(alias->Count() + alias->Aside().size());
      text += alias->Count() + alias->Aside().size() == 1 ? " pattern)" : " patterns)";
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

void TAliases::DropAside() {
  for (int i = 0; i < Count(); ++i) Alias(i)->DropAside();
  m_asideAliases.clear();
}

std::string TAliases::AsideReport(const std::string& fileName) const {
  const std::vector<std::string> texts = AsideTexts();
  if (texts.empty()) return {};
  std::string report = "\"" + fileName + "\" holds ";
  // With two lines the report starts "\"f\" holds 2 alias entries that cannot name anything: a;
  // b".
  report += texts.size() == 1 ? "an alias entry" : std::to_string(texts.size()) + " alias entries";
  report += " that cannot name anything: ";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) report += "; ";
    report += texts[i];
  }
  report += ". They are kept in the file as they are and take no part in naming.";
  return report;
}

int TAliases::AddAlias(std::string_view name) {
  if (IsBlankText(name)) Error("AddAlias", "An alias needs a name");
  // The existing alias is found before any TAlias is made, so no throwaway object is created.
  const int existing = IndexOfAlias(name);
  if (existing >= 0) return existing;
  return Add(AdvNew<TAlias>(std::string(name)).Detach());
}

int TAliases::IndexOfAlias(std::string_view name) const {
  // The scan runs backwards, and names are compared ignoring ASCII case.
  for (int i = Count() - 1; i >= 0; --i)
    if (SameTextAscii(Alias(i)->Name(), name)) return i;
  return -1;
}

TAlias* TAliases::FindOrAddAlias(std::string_view name) {
  return Alias(AddAlias(name));
}

int TAliases::PatternCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i) count += Alias(i)->Count();
  return count;
}

void TAliases::NotifyChanged() {
  // Inside a batch only the flag is set; the outermost EndChanges calls back here with m_batch at
  // zero. The indexes themselves are not rebuilt here.
  if (m_batch > 0) {
    m_changedInBatch = true;
    return;
  }
  ClearMemo();
  if (m_onChanged) m_onChanged();
}

void TAliases::EndChanges() {
  // An extra EndChanges at depth zero does nothing, so m_batch never goes negative.
  if (m_batch == 0) return;
  if (--m_batch == 0 && m_changedInBatch) {
    m_changedInBatch = false;
    NotifyChanged();
  }
}

size_t TAliases::SizeInBytes() const {
  // The index objects are counted with the table.
  return TAdvList::SizeInBytes() - sizeof(TAdvList) + sizeof(*this) + m_exact->SizeInBytes() +
         m_wilds->SizeInBytes();
}

// ---------------------------------------------------------------------------
// TAliases: indexes and look-ups

void TAliases::BuildIndex() {
  BuildIndexOf({this});
}

void TAliases::ClearIndex() {
  // New empty objects replace the old ones instead of being emptied in place. A TAliasLookup that
  // still holds the old ones keeps a complete index, and its Reflects then answers false.
  m_exact = AdvNew<TMatches>();
  m_wilds = AdvNew<TStringWilds>();
  m_indexProblems.clear();
  ClearMemo();
}

void TAliases::Reindex() {
  ClearIndex();
  BuildIndex();
}

// Everything is built into local objects. An exception other than the caught mask error leaves
// before the swap, with the old index and its problems in place. For example, if "Bob" lists "pc1"
// and a later "Ann" lists "PC1", "pc1" maps to "Bob".
void TAliases::BuildIndexOf(const std::vector<const TAliases*>& tables) {
  TAdvRef<TMatches> exact = AdvNew<TMatches>();
  TAdvRef<TStringWilds> wilds = AdvNew<TStringWilds>();
  std::vector<std::string> problems;
  // Names first: an alias name always finds its own alias, whatever pattern
  // another alias lists.
  for (const TAliases* table : tables)
    for (int i = 0; i < table->Count(); ++i) {
      const std::string& name = table->Alias(i)->Name();
      exact->AddMatch(name, name);
    }
  for (const TAliases* table : tables)
    for (int i = 0; i < table->Count(); ++i) {
      const TAlias* alias = table->Alias(i);
      for (int p = 0; p < alias->Count(); ++p) {
        const std::string& pattern = alias->GetItem(p);
        if (IsBlankText(pattern)) continue;
        if (!HasWildcards(pattern)) {
          exact->AddMatch(pattern, alias->Name());
          continue;
        }
        try {
          wilds->AddWild(alias->Name(), pattern);
        } catch (const EAdvanced& e) {
          // Only a pattern that bypassed the checks gets here; leaving it out
          // keeps the rest of the table working.
          problems.push_back("Skipped the pattern '" + pattern + "' of '" + alias->Name() +
                             "': " + e.BareMessage());
        }
      }
    }
  // The swap happens only once every table has been read.
  m_exact = std::move(exact);
  m_wilds = std::move(wilds);
  m_indexProblems = std::move(problems);
  ClearMemo();
}

void TAliases::EnsureIndexed() {
  // Every alias name enters the exact index, so an empty one with aliases present means the index
  // is unbuilt. A table with no aliases, such as THosts, is never built here.
  if (m_exact->Count() == 0 && Count() > 0) Reindex();
}

namespace {

// The look-ups over an index, shared by the table and TAliasLookup.
std::string_view ExactView(const TMatches& exact, std::string_view raw, std::string_view fallback) {
  if (const std::string* name = exact.Find(raw)) return *name;
  return fallback;
}

std::string_view IndexView(const TMatches& exact, const TStringWilds& wilds, TWildMemo& memo,
                           std::string& viewed, std::string_view raw) {
  // The empty fallback makes an empty answer mean no exact key matched. A mask answer is written
  // into viewed, which is why the view lasts only until the next look-up.
  const std::string_view found = ExactView(exact, raw, {});
  if (!found.empty()) return found;
  if (memo.Translate(wilds, raw, viewed)) return viewed;
  return raw;
}

}  // namespace

std::string TAliases::LookupDefault(std::string_view raw, std::string_view fallback) {
  EnsureIndexed();
  return std::string(ExactView(*m_exact, raw, fallback));
}

bool TWildMemo::Translate(const TStringWilds& wilds, std::string_view raw, std::string& name) {
  // A hit in m_current answers at once. A hit in m_old is moved into m_current without walking the
  // masks, and only a miss walks them. Unmatched answers are remembered too, so a text that no
  // mask covers is not walked again.
  if (wilds.Count() == 0) return false;
  if (auto at = m_current.find(raw); at != m_current.end()) {
    if (at->second.Matched) name = at->second.Name;
    return at->second.Matched;
  }
  TAnswer answer;
  if (auto old = m_old.find(raw); old != m_old.end()) {
    answer = std::move(old->second);
    m_old.erase(old);
  } else {
    answer.Matched = wilds.TranslateText(raw, answer.Name);
  }
  if (m_current.size() >= kLimit) {
    // A new generation: the old one goes, the current one becomes old.
    m_old = std::move(m_current);
    m_current.clear();
  }
  // matched is read before answer is moved into the map.
  const bool matched = answer.Matched;
  if (matched) name = answer.Name;
  m_current.emplace(std::string(raw), std::move(answer));
  return matched;
}

void TWildMemo::Clear() {
  m_current.clear();
  m_old.clear();
}

bool TAliases::TranslateWild(std::string_view raw, std::string& name) {
  // No EnsureIndexed here: Lookup has already run it through LookupDefault.
  return m_memo.Translate(*m_wilds, raw, name);
}

std::string TAliases::Lookup(std::string_view raw) {
  // If "pc1" is listed exactly under "Bob" the answer is "Bob"; a mask hit gives that mask's alias
  // name; otherwise "pc1" comes back unchanged.
  std::string name = LookupDefault(raw, {});
  if (!name.empty()) return name;
  if (TranslateWild(raw, name)) return name;
  return std::string(raw);
}

std::string_view TAliases::LookupDefaultView(std::string_view raw, std::string_view fallback) {
  EnsureIndexed();
  return ExactView(*m_exact, raw, fallback);
}

std::string_view TAliases::LookupView(std::string_view raw) {
  EnsureIndexed();
  return IndexView(*m_exact, *m_wilds, m_memo, m_viewed, raw);
}

bool TAliases::IsKnown(std::string_view text) {
  // An alias name is known at once. Because Lookup is virtual, the kMiscellaneous test covers the
  // subclasses whose Lookup falls back to that name. A case-only difference, "BOB" giving "Bob",
  // counts as known.
  if (HasAlias(text)) return true;
  const std::string name = Lookup(text);
  return name != text && name != kMiscellaneous;
}

std::string TAliases::SuggestName(std::string_view raw) const {
  std::string_view name = raw;
  if (const size_t at = name.rfind('@'); at != std::string_view::npos) {
    name = name.substr(0, at);
  } else if (const size_t slash = name.find('\\'); slash != std::string_view::npos) {
    name = name.substr(slash + 1);
  }
  return Capitalise(name);
}

void TAliases::Merge(const TAliases& other) {
  // listed holds this table's patterns before any change and gains each pattern taken. A second
  // alias in other that lists the same pattern is therefore skipped. HasAlias is checked again for
  // each pattern, so aliases added during the merge count, and nameless aliases of other are
  // skipped.
  std::unordered_set<std::string> listed;
  for (int i = 0; i < Count(); ++i)
    for (int p = 0; p < Alias(i)->Count(); ++p) listed.insert(LowerAscii(Alias(i)->GetItem(p)));
  BeginChanges();
  try {
    for (int i = 0; i < other.Count(); ++i) {
      const TAlias* source = other.Alias(i);
      if (IsBlankText(source->Name())) continue;
      for (int p = 0; p < source->Count(); ++p) {
        const std::string& pattern = source->GetItem(p);
        if (IsBlankText(pattern) || HasAlias(pattern)) continue;
        if (!listed.insert(LowerAscii(pattern)).second) continue;
        try {
          FindOrAddAlias(source->Name())->Add(pattern);
        } catch (const EAdvanced&) {
          listed.erase(LowerAscii(pattern));  // an invalid mask is not taken
        }
      }
    }
  } catch (...) {
    EndChanges();
    throw;
  }
  EndChanges();
}

// ---------------------------------------------------------------------------
// The other kinds

bool TSitenames::IsKnown(std::string_view text) {
  if (!IsDottedIPv4(text) && text.find('@') == std::string_view::npos) return true;
  return TAliases::IsKnown(text);
}

std::string TFileTypes::Lookup(std::string_view raw) {
  return LookupDefault(raw, kMiscellaneous);
}

std::string TFileTypes::SuggestName(std::string_view raw) const {
  // ".tar.gz" gives "TAR.GZ File". An empty text is returned unchanged.
  if (raw.empty() || raw[0] != '.') return std::string(raw);
  return UpperAscii(raw.substr(1)) + " File";
}

std::string TDepartments::Lookup(std::string_view raw) {
  return LookupDefault(raw, kMiscellaneous);
}

void THosts::SetSources(TAliases* users, TAliases* sites) {
  // Both tables are retained, so they outlive their other owners for as long as the index may be
  // rebuilt from them.
  m_users = TAdvRef<TAliases>::Share(users);
  m_sites = TAdvRef<TAliases>::Share(sites);
}

void THosts::BuildFrom(const std::vector<const TAliases*>& tables) {
  // The tables already in m_indexed come first, then the given ones; null entries are skipped.
  // m_indexed changes only after BuildIndexOf returns, and the const_cast serves only the
  // retaining reference.
  std::vector<TAdvRef<TAliases>> indexed = m_indexed;
  for (const TAliases* table : tables)
    if (table) indexed.push_back(TAdvRef<TAliases>::Share(const_cast<TAliases*>(table)));
  std::vector<const TAliases*> all;
  for (const auto& table : indexed) all.push_back(table.Get());
  BuildIndexOf(all);
  m_indexed = std::move(indexed);
}

void THosts::BuildIndex() {
  // After Reindex has cleared m_indexed, this yields users first, then sites.
  BuildFrom({m_users.Get(), m_sites.Get()});
}

void THosts::ClearIndex() {
  TAliases::ClearIndex();
  // Also forgets which tables the index was built from.
  m_indexed.clear();
}

void THosts::Reindex() {
  ClearIndex();
  BuildIndex();
}

// ---------------------------------------------------------------------------
// TAliasLookup

TAliasLookup::TAliasLookup(TAliases& table) {
  // This runs on the table's thread. After it, only references to the index objects are held, so a
  // later Reindex of the table leaves them intact. The memo starts empty.
  table.EnsureIndexed();
  m_exact = table.m_exact;
  m_wilds = table.m_wilds;
}

std::string_view TAliasLookup::LookupDefaultView(std::string_view raw,
                                                 std::string_view fallback) const {
  // A look-up made from no table has null index references and answers with the fallback.
  return m_exact ? ExactView(*m_exact, raw, fallback) : fallback;
}

std::string_view TAliasLookup::LookupView(std::string_view raw) {
  // Both references are set together in the constructor, so a non-null m_exact implies m_wilds is
  // set.
  return m_exact ? IndexView(*m_exact, *m_wilds, m_memo, m_viewed, raw) : raw;
}

// ---------------------------------------------------------------------------
// Hits and the quick alias commands

void ApplyAliases(TVexaHit& hit, TAliases& hosts, TAliases& departments, TAliases& fileTypes) {
  hit.SetSource(hosts.Lookup(hit.Source()));
  hit.SetDestination(hosts.Lookup(hit.Destination()));
  // Source has already been replaced by its alias, so departments match on the user alias.
  hit.SetDepartment(departments.Lookup(hit.Source()));
  hit.SetFileTypeAlias(fileTypes.Lookup(hit.FileType()));
}

void AssignUserAlias(TAliases& users, std::string_view name, std::string_view raw) {
  // With an alias "pc7" and no "Bob", AssignUserAlias(users, "Bob", "pc7") renames "pc7" to "Bob"
  // and keeps its patterns. If "Bob" exists, "pc7" becomes a pattern of it. SetName does not
  // notify, hence the explicit NotifyChanged.
  users.BeginChanges();
  try {
    const int named = users.IndexOfAlias(name);
    const int rawNamed = users.IndexOfAlias(raw);
    if (named >= 0 || rawNamed < 0)
      users.FindOrAddAlias(name)->Add(std::string(raw));
    else
      users.Alias(rawNamed)->SetName(std::string(name));
    users.NotifyChanged();
  } catch (...) {
    users.EndChanges();
    throw;
  }
  users.EndChanges();
}

void AssignAlias(TAliases& table, std::string_view name, std::string_view raw) {
  // A mask error from Add closes the batch and is passed on; nothing is stored.
  table.BeginChanges();
  try {
    table.FindOrAddAlias(name)->Add(std::string(raw));
    table.NotifyChanged();
  } catch (...) {
    table.EndChanges();
    throw;
  }
  table.EndChanges();
}
