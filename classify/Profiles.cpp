/*
 * Groups texts into named keyword profiles. Each TProfile keeps a sorted include list and a sorted
 * exclude list. TProfiles puts every include, lowered, into one trie whose data is the index of
 * the owning profile in m_owners, and each profile builds its own trie of excludes. A text is
 * named after the first included keyword found in it whose profile sees none of its excludes
 * anywhere in the text; if there is none, the result is kMiscellaneous. Each change to the list
 * calls the change handler and then rebuilds this state, and BeginChanges/EndChanges fold a batch
 * of changes into one notification.
 */
#include "classify/Profiles.h"

#include <atomic>

#include "classify/Aliases.h"
#include "core/AdvAscii.h"
#include "core/AdvFilers.h"
#include "core/AdvTexts.h"
#include "core/AdvXMLFilers.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TProfile, TAdvNamed)
ADV_CLASS_IMPL(TProfiles, TAdvNamedList)

namespace {

// Duplicates are ignored and the list stays sorted, so adding a keyword that is already there
// still leaves one copy.
TAdvRef<TAdvStrings> NewKeywordList() {
  TAdvRef<TAdvStrings> list = AdvNew<TAdvStrings>();
  list->SetDuplicates(TAdvDuplicates::Ignore);
  list->SetSorted(true);
  return list;
}

// Only the entry that IndexOf finds is deleted; a keyword that is not in the list is ignored.
void RemoveKeyword(TAdvStrings& list, std::string_view keyword) {
  const int index = list.IndexOf(keyword);
  if (index >= 0) list.DeleteByIndex(index);
}

// Sorted lists hold equal keywords side by side after a load.
void SanitiseList(TAdvStrings& list) {
  // The index moves on only when nothing was deleted, so the item that slides into slot i is
  // compared with its new neighbour. Example: ["", "a", "a", "b"] loses the blank at 0, then the
  // second "a" at 1, and ends as ["a", "b"].
  for (int i = 0; i < list.Count();) {
    if (IsBlankText(list.GetItem(i)) ||
        (i > 0 && SameTextAscii(list.GetItem(i), list.GetItem(i - 1))))
      list.DeleteByIndex(i);
    else
      ++i;
  }
}

// An empty list gives an empty string, and a single keyword gets no separator.
std::string JoinList(const TAdvStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) text += ", ";
    text += list.GetItem(i);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// TProfile

TProfile::TProfile() : m_includes(NewKeywordList()), m_excludes(NewKeywordList()) {}

// Delegating first means both keyword lists exist before the name is set.
TProfile::TProfile(std::string name) : TProfile() {
  m_name.Assign(name);
}

std::string TProfile::IncludesText() const {
  return JoinList(*m_includes);
}
std::string TProfile::ExcludesText() const {
  return JoinList(*m_excludes);
}

void TProfile::AddInclude(std::string_view keyword) {
  if (!IsBlankText(keyword)) m_includes->Add(std::string(keyword));
}

void TProfile::AddExclude(std::string_view keyword) {
  if (!IsBlankText(keyword)) m_excludes->Add(std::string(keyword));
}

void TProfile::RemoveInclude(std::string_view keyword) {
  RemoveKeyword(*m_includes, keyword);
}
void TProfile::RemoveExclude(std::string_view keyword) {
  RemoveKeyword(*m_excludes, keyword);
}

// Taking the keyword out of the excludes means it is in only one list after this call. A blank
// keyword changes neither list.
void TProfile::IncludeKeyword(std::string_view keyword) {
  if (IsBlankText(keyword)) return;
  AddInclude(keyword);
  RemoveExclude(keyword);
}

void TProfile::ExcludeKeyword(std::string_view keyword) {
  if (IsBlankText(keyword)) return;
  AddExclude(keyword);
  RemoveInclude(keyword);
}

void TProfile::ClearKeywords() {
  m_includes->Clear();
  m_excludes->Clear();
}

// Sorting comes first because SanitiseList only finds duplicates that sit side by side.
void TProfile::Sanitise() {
  m_includes->Sort();
  m_excludes->Sort();
  SanitiseList(*m_includes);
  SanitiseList(*m_excludes);
}

// Unprepare comes first, so if Build raises the profile has no trie and accepts every text. Each
// exclude is stored with data 0 because only its presence is checked. A profile with no excludes
// gets no trie at all.
void TProfile::Prepare() {
  Unprepare();
  if (m_excludes->Count() == 0) return;
  std::vector<TKeywordTrie::TWord> words;
  words.reserve(size_t(m_excludes->Count()));
  for (int i = 0; i < m_excludes->Count(); ++i)
    words.push_back({LowerAscii(m_excludes->GetItem(i)), 0});
  auto trie = std::make_unique<TKeywordTrie>();
  trie->Build(std::move(words));
  m_excludeTrie = std::move(trie);
}

void TProfile::Unprepare() {
  m_excludeTrie.reset();
}

// The text must already be lowered, because the exclude words were lowered by LowerAscii in
// Prepare.
bool TProfile::Accepts(std::string_view text) const {
  return !m_excludeTrie || !m_excludeTrie->Occurs(text);
}

// The source must be a TProfile. The exclude trie is dropped because it was built from the
// keywords that were just replaced.
void TProfile::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  const auto& other = static_cast<const TProfile&>(source);
  m_description = other.m_description;
  m_includes->Assign(*other.m_includes);
  m_excludes->Assign(*other.m_excludes);
  Unprepare();
}

// The lists are read or written before the description. A reader accepts files that have no
// description, and older files that have an Enabled flag.
void TProfile::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  filer.Field("Includes").DefineObjectRef(m_includes);
  filer.Field("Excludes").DefineObjectRef(m_excludes);
  // A file may hold <nil> for a list: the profile still has one.
  if (!m_includes) m_includes = NewKeywordList();
  if (!m_excludes) m_excludes = NewKeywordList();
  if (!filer.IsReader()) {
    filer.Field("Description").DefineString(m_description);
    return;
  }
  // Cleared so that a file without a description does not keep the text held before the load.
  m_description.clear();
  // Files without a description may still carry "Enabled": only a text is
  // taken as the description.
  if (filer.Peek() == TAdvFilerKind::String) filer.Field("Description").DefineString(m_description);
  // The flag is read only to move past it; its value is thrown away.
  if (filer.Peek() == TAdvFilerKind::Boolean) {
    bool enabled = true;  // older files only; not kept
    filer.Field("Enabled").DefineBoolean(enabled);
  }
}

// The sum counts this object, the description's capacity, both lists and the exclude trie if one
// is built.
size_t TProfile::SizeInBytes() const {
  return sizeof(*this) + m_description.capacity() + m_includes->SizeInBytes() +
         m_excludes->SizeInBytes() + (m_excludeTrie ? m_excludeTrie->SizeInBytes() : 0);
}

// ---------------------------------------------------------------------------
// TProfiles: the list

namespace {
// Shared by the whole process and starting at 1, so every list and every Unprepare gets a number
// no earlier call returned. Relaxed order is enough because only uniqueness is needed.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TProfiles::TProfiles() : m_generation(NextGeneration()) {}

// Clearing the handler first means a NotifyChanged reached while the list is being destroyed calls
// nothing.
TProfiles::~TProfiles() {
  m_onChanged = nullptr;
}

// The search runs from the end, so when two names are equal by SameTextAscii the later profile is
// returned.
TProfile* TProfiles::ProfileByName(std::string_view name) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (SameTextAscii(Profile(i)->Name(), name)) return Profile(i);
  return nullptr;
}

// Objects that are not a TProfile go to Error. The profile is appended, the change is announced,
// and its index is returned.
int TProfiles::Add(TAdvObject* object) {
  if (!AdvCast<TProfile>(object)) Error("Add", "Can only contain objects descended from TProfile");
  const int index = Count();
  TAdvList::Insert(index, object);
  NotifyChanged();
  return index;
}

void TProfiles::Insert(int index, TAdvObject* object) {
  if (!AdvCast<TProfile>(object))
    Error("Insert", "Can only contain objects descended from TProfile");
  TAdvList::Insert(index, object);
  NotifyChanged();
}

void TProfiles::Clear() {
  TAdvNamedList::Clear();
  NotifyChanged();
}

void TProfiles::CloseSlot(int index) {
  TAdvNamedList::CloseSlot(index);
  NotifyChanged();
}

// The lookup is by SameTextAscii name. A profile is created only when none matches, and the Add
// call then announces it, or marks the batch if one is open.
TProfile* TProfiles::ForceProfile(std::string_view name) {
  if (TProfile* existing = ProfileByName(name)) return existing;
  // Handed over before Add: once inserted the list owns it, even when the
  // change handler then raises.
  TProfile* made = AdvNew<TProfile>(std::string(name)).Detach();
  Add(made);
  return made;
}

// A new profile is announced once its keyword is in, so that the shared copy
// written for the announcement holds it.
void TProfiles::IncludeKeyword(std::string_view profileName, std::string_view keyword) {
  // Inside the batch, the Add in ForceProfile only marks m_changedInBatch. When the profile
  // already exists nothing marks the batch, so EndChanges announces nothing.
  if (IsBlankText(keyword)) return;
  BeginChanges();
  try {
    ForceProfile(profileName)->IncludeKeyword(keyword);
  } catch (...) {
    EndChanges();
    throw;
  }
  EndChanges();
}

void TProfiles::ExcludeKeyword(std::string_view profileName, std::string_view keyword) {
  if (IsBlankText(keyword)) return;
  BeginChanges();
  try {
    ForceProfile(profileName)->ExcludeKeyword(keyword);
  } catch (...) {
    EndChanges();
    throw;
  }
  EndChanges();
}

// A keyword is copied only when the target does not have it in the opposite list, so a keyword the
// target already places on one side keeps its place.
void TProfiles::Merge(const TProfiles& other) {
  BeginChanges();
  try {
    for (int i = 0; i < other.Count(); ++i) {
      const TProfile* source = other.Profile(i);
      TProfile* target = ForceProfile(source->Name());
      for (int k = 0; k < source->Includes().Count(); ++k) {
        const std::string& keyword = source->Includes().GetItem(k);
        if (!target->Excludes().Exists(keyword)) target->AddInclude(keyword);
      }
      for (int k = 0; k < source->Excludes().Count(); ++k) {
        const std::string& keyword = source->Excludes().GetItem(k);
        if (!target->Includes().Exists(keyword)) target->AddExclude(keyword);
      }
    }
  } catch (...) {
    EndChanges();
    throw;
  }
  m_changedInBatch = true;  // keywords changed even when no profile was added
  EndChanges();
}

// Used by Prepare to reserve the word vector.
int TProfiles::KeywordCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    count += Profile(i)->Includes().Count() + Profile(i)->Excludes().Count();
  return count;
}

// Inside a batch this only records the change. Outside one, Rebuild runs whether or not the
// handler raises, so the prepared state always matches the list.
void TProfiles::NotifyChanged() {
  if (m_batch > 0) {
    m_changedInBatch = true;
    return;
  }
  // The prepared state follows the list even when telling the shared files
  // fails; that error still reaches the caller.
  try {
    if (m_onChanged) m_onChanged();
  } catch (...) {
    Rebuild();
    throw;
  }
  Rebuild();
}

// A call without a matching BeginChanges is ignored. The flag is cleared before NotifyChanged, so
// a batch opened by the handler starts clean.
void TProfiles::EndChanges() {
  if (m_batch == 0) return;
  if (--m_batch == 0 && m_changedInBatch) {
    m_changedInBatch = false;
    NotifyChanged();
  }
}

// The base class's own object size is swapped for this class's size. Only the trie's storage
// beyond its member is added, plus the references held in m_owners.
size_t TProfiles::SizeInBytes() const {
  size_t size = TAdvNamedList::SizeInBytes() - sizeof(TAdvNamedList) + sizeof(*this) +
                m_trie.SizeInBytes() - sizeof(m_trie) +
                m_owners.capacity() * sizeof(TAdvRef<TProfile>);
  return size;
}

// ---------------------------------------------------------------------------
// TProfiles: classifying

void TProfiles::Prepare() {
  // With an empty list m_prepared stays false, and Classify answers kMiscellaneous. Each profile's
  // owner index is its position in m_owners, and m_owners keeps a shared reference to it while the
  // trie refers to it by that number.
  Unprepare();
  if (Count() == 0) return;
  std::vector<TKeywordTrie::TWord> words;
  words.reserve(size_t(KeywordCount()));
  m_owners.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) {
    TProfile* profile = Profile(i);
    profile->Prepare();
    const auto owner = int32_t(m_owners.size());
    m_owners.push_back(TAdvRef<TProfile>::Share(profile));
    for (int k = 0; k < profile->Includes().Count(); ++k)
      words.push_back({LowerAscii(profile->Includes().GetItem(k)), owner});
  }
  // Later words replace the data of earlier equal ones: the later profile
  // in list order owns a keyword that two include.
  m_trie.Build(std::move(words));
  // Set only after Build returns, so a Build that raises leaves the list unprepared.
  m_prepared = true;
}

// The generation changes on every reset. The old owners are unprepared as well as the current
// members, because m_owners may still hold profiles removed since the last Prepare.
void TProfiles::Unprepare() {
  m_prepared = false;
  m_generation = NextGeneration();
  m_trie.Clear();
  for (auto& owner : m_owners) owner->Unprepare();
  m_owners.clear();
  for (int i = 0; i < Count(); ++i) Profile(i)->Unprepare();
}

void TProfiles::Rebuild() {
  Unprepare();
  Prepare();
}

// Texts up to kMatchTextSize are lowered into the stack buffer; longer ones are lowered into a
// heap string. Both paths give ClassifyLowered the same input.
std::string_view TProfiles::Classify(std::string_view text) const {
  if (!m_prepared || m_trie.WordCount() == 0) return kMiscellaneous;
  char buffer[THit::kMatchTextSize];
  if (text.size() <= sizeof buffer) {
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = AsciiLower(text[i]);
    return ClassifyLowered(std::string_view(buffer, text.size()));
  }
  const std::string lowered = LowerAscii(text);
  return ClassifyLowered(lowered);
}

// The text must be lowered. Example: profile A includes "cat" and excludes "dog", and profile B
// includes "catalog". For "catalog dog", start 0 reaches the terminal "cat", A refuses because
// "dog" occurs, the walk goes on to the terminal "catalog", and B is returned.
std::string_view TProfiles::ClassifyLowered(std::string_view text) const {
  if (!m_prepared || m_trie.WordCount() == 0) return kMiscellaneous;
  const size_t length = text.size();
  for (size_t start = 0; start < length; ++start) {
    // The two-byte pre-check is skipped at the last position, where only one byte is left.
    if (start + 1 < length && !m_trie.MayStart(uint8_t(text[start]), uint8_t(text[start + 1])))
      continue;
    TKeywordTrie::TNode node = m_trie.Child(TKeywordTrie::kRoot, uint8_t(text[start]));
    size_t at = start + 1;
    while (node != TKeywordTrie::kNone) {
      // Down to the next keyword that begins at `start` ...
      while (!m_trie.Terminal(node)) {
        // Running out of text here leaves the node non-terminal, and the check below then ends the
        // walk for this start.
        if (at >= length) break;
        node = m_trie.Child(node, uint8_t(text[at++]));
        if (node == TKeywordTrie::kNone) break;
      }
      if (node == TKeywordTrie::kNone || !m_trie.Terminal(node)) break;
      // ... whose profile decides unless its excludes veto it; then the
      // next longer keyword at the same start gets its turn.
      const TProfile* owner = m_owners[size_t(m_trie.Data(node))].Get();
      if (owner->Accepts(text)) return owner->Name();
      // After a veto the walk moves one more byte; if no child exists, node becomes kNone and the
      // loop ends.
      if (at >= length) break;
      node = m_trie.Child(node, uint8_t(text[at++]));
    }
  }
  return kMiscellaneous;
}

void TProfiles::ClassifyHit(THit& hit) const {
  // A hit that already has a profile keeps it.
  if (!hit.Profile().empty()) return;
  char buffer[THit::kMatchTextSize];
  // The match text goes straight to ClassifyLowered, so it is taken as already lowered.
  hit.SetProfile(ClassifyLowered({buffer, hit.MatchText(buffer)}));
}

// ---------------------------------------------------------------------------
// TProfiles: files

void TProfiles::Define(TAdvFiler& filer) {
  TAdvNamedList::Define(filer);
  // Only a reader that finds a text after the list treats it as the older header and skips it.
  if (filer.IsReader() && filer.Peek() == TAdvFilerKind::String) {
    // The older header: three texts and the opening of the list object.
    std::string ignored;
    for (int i = 0; i < 3; ++i) filer.DefineString(ignored);
    filer.DefineClass(ignored);
  }
}

void TProfiles::LoadFromFile(const std::string& fileName) {
  // The file is loaded into a scratch list of the same class, so a failed load leaves this list as
  // it was.
  TAdvRef<TProfiles> scratch = AdvCreate<TProfiles>(ClassType());
  try {
    scratch->TAdvPersistent::LoadFromFile(fileName, &TAdvXMLReader::ClassInfo);
  } catch (const EAdvanced&) {
    // Every EAdvanced from the load becomes this one error, and the original message is lost.
    Error("LoadFromFile", "No Profiles found in " + fileName);
  }
  std::vector<std::string> problems;
  // The batch on the scratch list is never ended, so deleting from it notifies and rebuilds
  // nothing; the scratch list is then thrown away.
  scratch->BeginChanges();
  for (int i = 0; i < scratch->Count();) {
    TProfile* profile = scratch->Profile(i);
    if (IsBlankText(profile->Name())) {
      problems.push_back("Skipped a profile without a name");
      // i is not advanced, because the next profile has moved into slot i.
      scratch->DeleteByIndex(i);
      continue;
    }
    profile->Sanitise();
    ++i;
  }
  TakeProfilesOf(*scratch);
  // The problems list is replaced only after a successful take; a failed load leaves the previous
  // one.
  m_loadProblems = std::move(problems);
}

// Clones are copied in, so the source keeps its own profiles. TAdvList::Insert skips the per-item
// type check and notification. Unprepare runs before the clear, so m_owners releases the old
// profiles, and the forced flag makes even an empty source give one notification.
void TProfiles::TakeProfilesOf(const TProfiles& source) {
  if (&source == this) return;
  BeginChanges();
  Unprepare();
  TAdvNamedList::Clear();
  for (int i = 0; i < source.Count(); ++i) TAdvList::Insert(Count(), source.Profile(i)->Clone());
  m_changedInBatch = true;
  EndChanges();
}

void TProfiles::SaveToFile(const std::string& fileName) {
  TAdvPersistent::SaveToFile(fileName, &TAdvXMLWriter::ClassInfo);
}
