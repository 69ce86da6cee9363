/*
 * Keeps the tree of inputs the monitor reads. Containers (folders) hold children sorted
 * files-first by name. Stream inputs (files) keep a read position, a count and a used size, and
 * every input has an issue list sorted by message. A file's open step compares its device, inode
 * and a hash of its first bytes with what was stored, then keeps its position, starts over, or, in
 * a searched folder, waits for the next listing; it also sniffs the head for archive signatures.
 * Every Define writes through a filer, and on reading, later-added fields are found by peeking at
 * the next value's kind. Container Load and Assign reattach children to their parent.
 */
#include "monitor/Inputs.h"

#include <algorithm>
#include <utility>

#include "core/AdvAscii.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"
#include "core/AdvFormats.h"
#include "core/AdvRequiredEntries.h"
#include "monitor/Hits.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"

ADV_EXCEPTION_IMPL(EInput, EAdvanced)
ADV_CLASS_IMPL(TInputIssue, TAdvPersistent)
ADV_CLASS_IMPL(TInputIssues, TAdvList)
ADV_CLASS_IMPL(TInput, TAdvNamed)
ADV_CLASS_IMPL(TInputs, TAdvNamedList)
ADV_CLASS_IMPL(TContained, TInputs)
ADV_CLASS_IMPL(TContainers, TInputs)
ADV_CLASS_IMPL(TFolders, TContainers)
ADV_CLASS_IMPL(TStreamInputs, TInputs)
ADV_CLASS_IMPL(TFiles, TStreamInputs)
ADV_CLASS_IMPL(TContainer, TInput)
ADV_CLASS_IMPL(TFolder, TContainer)
ADV_CLASS_IMPL(TStreamInput, TInput)
ADV_CLASS_IMPL(TFile, TStreamInput)

// ---------------------------------------------------------------------------
// Issues

void TInputIssue::Assign(const TAdvObject& source) {
  // Copies every field, Count and Latest included. `source` has to be a TInputIssue, because the
  // cast is not checked.
  TAdvPersistent::Assign(source);
  const auto& other = static_cast<const TInputIssue&>(source);
  Message = other.Message;
  Style = other.Style;
  First = other.First;
  Last = other.Last;
  Count = other.Count;
  Latest = other.Latest;
}

void TInputIssue::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  filer.Field("Message").DefineString(Message);
  filer.Field("Style").DefineEnumerated(Style);
  filer.Field("First").DefineInteger64(First);
  filer.Field("Last").DefineInteger64(Last);
  // Added later, written only for an issue of skipped records.
  if (filer.IsReader() ? filer.Peek() == TAdvFilerKind::Integer64 : Count != 0) {
    filer.Field("Count").DefineInteger64(Count);
    filer.Field("Latest").DefineInteger64(Latest);
    if (Count < 0) Count = 0;
  }
}

TInputIssues::TInputIssues() {
  // Sorted by message (CompareEntries), with duplicates accepted, so several issues may share one
  // message.
  SetDuplicates(TAdvDuplicates::Accept);
  SetSorted(true);
}

void TInputIssues::AddIssue(std::string message, uint8_t style, int64_t first, int64_t last) {
  Add(new TInputIssue(std::move(message), style, first, last));
}

void TInputIssues::AddError(const std::exception& error) {
  uint8_t style = kIssueGeneral;
  std::string message;
  // AddError always adds an issue. NoteError below adds one only when no equal whole-input issue
  // is already listed.
  ClassifyError(error, style, message);
  AddIssue(std::move(message), style);
}

void TInputIssues::NoteError(const std::exception& error) {
  uint8_t style = kIssueGeneral;
  std::string message;
  ClassifyError(error, style, message);
  NoteIssue(message, style);
}

void TInputIssues::NoteIssue(const std::string& message, uint8_t style) {
  // Matches only whole-input issues (no position, no skipped count) with the same style and
  // message. Issues with a position never stop a new note.
  for (int i = 0; i < Count(); ++i) {
    const TInputIssue& issue = *Issue(i);
    if (issue.First < 0 && issue.Count == 0 && issue.Style == style && issue.Message == message)
      return;
  }
  AddIssue(message, style);
}

bool TInputIssues::RemoveIssue(std::string_view message) {
  bool removed = false;
  // Walks backward, so deleting by index does not skip the entry that moves into the freed slot.
  // Every whole-input issue with this message goes, whatever its style.
  for (int i = Count() - 1; i >= 0; --i)
    if (Issue(i)->First < 0 && Issue(i)->Count == 0 && Issue(i)->Message == message) {
      DeleteByIndex(i);
      removed = true;
    }
  return removed;
}

void TInputIssues::RemoveInputErrors() {
  // Removes only whole-input issues of input style. Positioned, skipped-count and other-style
  // issues stay.
  for (int i = Count() - 1; i >= 0; --i)
    if (Issue(i)->First < 0 && Issue(i)->Count == 0 && Issue(i)->Style == kIssueInput)
      DeleteByIndex(i);
}

void TInputIssues::NoteSkipped(const std::string& message, uint8_t style, int64_t first,
                               int64_t last) {
  // Only one skipped-record issue is kept per list. Later skips raise its Count and move Latest to
  // their own first byte, while the message, style, First and Last stay the first skip's. Example:
  // skips at 10, 50 and 30 give Count 3, First 10, Latest 30.
  if (TInputIssue* skipped = Skipped()) {
    ++skipped->Count;
    skipped->Latest = first;
    return;
  }
  auto* issue = new TInputIssue(message, style, first, last);
  issue->Count = 1;
  issue->Latest = first;
  Add(issue);
}

TInputIssue* TInputIssues::Skipped() const {
  // Returns the first issue with a positive Count in message order, or null when there is none.
  for (int i = 0; i < Count(); ++i)
    if (Issue(i)->Count > 0) return Issue(i);
  return nullptr;
}

// Folds every positioned issue that has no count into the one skipped-record issue. The earliest
// First (with its Last) wins, Latest becomes the largest First, and Count rises once per folded
// issue. Example: issues at 200 and 80 with no skipped issue yet give First 80, Latest 200, Count
// 2.
void TInputIssues::FoldSkippedRecords() {
  TInputIssue* folded = Skipped();
  TAdvRef<TInputIssue> made;  // the folded issue, when the list had none
  for (int i = Count() - 1; i >= 0; --i) {
    const TInputIssue& issue = *Issue(i);
    if (issue.First < 0 || issue.Count != 0) continue;
    if (!folded) {
      made = AdvNew<TInputIssue>(issue.Message, issue.Style, issue.First, issue.Last);
      folded = made.Get();
      folded->Latest = issue.First;
    } else if (issue.First < folded->First) {
      folded->First = issue.First;
      folded->Last = issue.Last;
    }
    folded->Latest = std::max(folded->Latest, issue.First);
    ++folded->Count;
    DeleteByIndex(i);
  }
  // A newly made issue joins the sorted list only after the backward walk, so its insertion cannot
  // shift the indices the walk still uses.
  if (made) Add(made.Detach());
}

int TInputIssues::CompareEntries(TAdvObject* a, TAdvObject* b) const {
  return CompareTextAscii(static_cast<TInputIssue*>(a)->Message,
                          static_cast<TInputIssue*>(b)->Message);
}

void ClassifyError(const std::exception& error, uint8_t& style, std::string& message) {
  // Exceptions outside EAdvanced keep what() and the general style. Others give their bare message
  // and a style chosen by class name: input and file errors, date-time errors, loader, format and
  // conversion errors, and all others as general.
  const auto* advanced = dynamic_cast<const EAdvanced*>(&error);
  if (!advanced) {
    style = kIssueGeneral;
    message = error.what();
    return;
  }
  message = advanced->BareMessage();
  if (advanced->IsClassByName("EInput") || advanced->IsClassByName("EAdvFile"))
    style = kIssueInput;
  else if (advanced->IsClassByName("EAdvDateTime"))
    style = kIssueDateTime;
  else if (advanced->IsClassByName("ELoader") || advanced->IsClassByName("EFormat") ||
           advanced->IsClassByName("EConvertError"))
    style = kIssueFormat;
  else
    style = kIssueGeneral;
}

// ---------------------------------------------------------------------------
// TInput

double TInput::Progress() const {
  int64_t size = Size();
  // A zero size gives 0 instead of dividing by zero.
  return size == 0 ? 0.0 : double(ReadPosition()) / double(size);
}

int32_t TInput::Depth() const {
  int32_t depth = 0;
  // Counts ancestors, so a root input has depth 0.
  for (const TInput* at = m_parent; at; at = at->Parent()) ++depth;
  return depth;
}

bool TInput::EffectivelyEnabled() const {
  // An input is off as soon as it or any ancestor is disabled.
  for (const TInput* at = this; at; at = at->Parent())
    if (!at->Enabled()) return false;
  return true;
}

std::string TInput::TypeName() const {
  std::string name = ClassName();
  // Drops a leading 'T' from the class name: "TFolder" gives "Folder".
  return !name.empty() && name[0] == 'T' ? name.substr(1) : name;
}

void TInput::Merge(const TInput& other) {
  // Unlike Assign, Merge takes the enabled flag, the check time and the issues, but not the name
  // or the hit count.
  m_enabled = other.m_enabled;
  m_checked = other.m_checked;
  m_issues->Assign(*other.m_issues);
}

void TInput::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  const auto& other = static_cast<const TInput&>(source);
  m_enabled = other.m_enabled;
  m_checked = other.m_checked;
  m_hits = other.m_hits;
  m_issues->Assign(*other.m_issues);
}

void TInput::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  filer.Field("Enabled").DefineBoolean(m_enabled);
  filer.Field("Checked").DefineReal(m_checked);
  filer.Field("Hits").DefineCardinal(m_hits);
  filer.Field("Issues").DefineObjectRef(m_issues);
  // A stored input may have no issue list; an empty one takes its place so later code can use it.
  // Reading then folds loose positioned issues into the skipped-record issue.
  if (!m_issues) m_issues = AdvNew<TInputIssues>();
  if (filer.IsReader()) m_issues->FoldSkippedRecords();
}

// ---------------------------------------------------------------------------
// TContained, TContainer

TContained::TContained() {
  // Sorted by CompareEntries, which puts files first and then orders by name.
  SetDuplicates(TAdvDuplicates::Accept);
  SetSorted(true);
}

namespace {

// The children's order of names: ASCII case ignored, and names that differ
// in case only (two files to this file system) by their bytes.
int CompareChildNames(std::string_view a, std::string_view b) {
  // Example: "a.log" and "A.log" tie when case is ignored, and the byte compare then puts "A.log"
  // first.
  if (const int byText = CompareTextAscii(a, b)) return byText;
  const int byBytes = a.compare(b);
  return byBytes < 0 ? -1 : byBytes > 0 ? 1 : 0;
}

}  // namespace

int TContained::CompareEntries(TAdvObject* a, TAdvObject* b) const {
  // Stream inputs come before containers, and each group is ordered by CompareChildNames.
  bool aFile = AdvCast<TStreamInput>(a) != nullptr, bFile = AdvCast<TStreamInput>(b) != nullptr;
  if (aFile != bFile) return aFile ? -1 : 1;
  return CompareChildNames(static_cast<TInput*>(a)->Name(), static_cast<TInput*>(b)->Name());
}

TInput* TContained::Find(std::string_view path) const {
  // The list's own search in CompareEntries' order, for a folder of the path
  // first (as the walk from the end preferred it), then for a file of it.
  for (const bool file : {false, true}) {
    // Mirrors CompareEntries with the key of the kind being searched. An entry of the other kind
    // falls wholly before the key (a file) or after it (a folder), so the binary search stays
    // inside one group.
    const auto compare = [&](int index) {
      TInput* entry = Input(index);
      const bool isFile = AdvCast<TStreamInput>(entry) != nullptr;
      if (isFile != file) return isFile ? -1 : 1;
      return CompareChildNames(entry->Name(), path);
    };
    int index = 0;
    if (Search(compare, index)) return Input(index);
  }
  return nullptr;
}

TInput* TContainer::AddChild(TInput* child) {
  // The parent is set before the child joins the list. The child is returned so callers can use it
  // at once.
  child->SetParent(this);
  m_inputs->Add(child);
  return child;
}

TInput* TContainer::Force(std::string_view path, TAdvClass cls) {
  // Returns an existing child of this name when its class inherits from `cls` and raises an error
  // when it does not. Otherwise it creates a child of `cls`, names it `path` and adds it.
  if (TInput* found = m_inputs->Find(path)) {
    if (!found->ClassType()->InheritsFrom(cls))
      Error("Force", AdvFormat("Expected a %s but found a %s",
                               {std::string(cls->Name), found->ClassName()}));
    return found;
  }
  TAdvRef<TInput> made = AdvCreate<TInput>(cls);
  // The factory gives nothing for a class it cannot make as an input.
  if (!made) Error("Force", "Not an input class.");
  made->SetName(std::string(path));
  return AddChild(made.Detach());
}

void TContainer::AdoptChildren() {
  // Children read by a filer or copied by Assign do not point at this container until this runs.
  for (int i = 0; i < m_inputs->Count(); ++i) m_inputs->Input(i)->SetParent(this);
}

void TContainer::Merge(const TInput& other) {
  TInput::Merge(other);
  const auto* container = AdvCast<TContainer>(&other);
  if (!container) return;
  // Merges children by name: a matching child merges recursively, and one this container lacks is
  // added as a clone. Children only this container has are kept.
  for (int i = 0; i < container->Inputs().Count(); ++i) {
    TInput* theirs = container->Inputs().Input(i);
    TInput* mine = m_inputs->Find(theirs->Name());
    if (mine)
      mine->Merge(*theirs);
    else
      AddChild(static_cast<TInput*>(theirs->Clone()));
  }
}

void TContainer::Rewind() {
  for (int i = 0; i < m_inputs->Count(); ++i) m_inputs->Input(i)->Rewind();
}
void TContainer::SkipToEnd() {
  for (int i = 0; i < m_inputs->Count(); ++i) m_inputs->Input(i)->SkipToEnd();
}
int64_t TContainer::ReadPosition() const {
  int64_t sum = 0;
  for (int i = 0; i < m_inputs->Count(); ++i) sum += m_inputs->Input(i)->ReadPosition();
  return sum;
}
int64_t TContainer::Size() const {
  // Only positive child sizes are added, so a child reporting zero or a negative size leaves the
  // total as it is.
  int64_t sum = 0;
  for (int i = 0; i < m_inputs->Count(); ++i)
    if (int64_t size = m_inputs->Input(i)->Size(); size > 0) sum += size;
  return sum;
}
double TContainer::Progress() const {
  int64_t size = Size();
  return size == 0 ? 0.0 : double(ReadPosition()) / double(size);
}
uint32_t TContainer::HitCount() const {
  // Adds the container's own hits to its children's totals.
  uint32_t sum = TInput::HitCount();
  for (int i = 0; i < m_inputs->Count(); ++i) sum += m_inputs->Input(i)->HitCount();
  return sum;
}
int32_t TContainer::FileCount() const {
  int32_t sum = 0;
  for (int i = 0; i < m_inputs->Count(); ++i) sum += m_inputs->Input(i)->FileCount();
  return sum;
}
int32_t TContainer::IssueCount() const {
  int32_t sum = TInput::IssueCount();
  for (int i = 0; i < m_inputs->Count(); ++i) sum += m_inputs->Input(i)->IssueCount();
  return sum;
}
bool TContainer::HasIssues() const {
  if (TInput::HasIssues()) return true;
  for (int i = 0; i < m_inputs->Count(); ++i)
    if (m_inputs->Input(i)->HasIssues()) return true;
  return false;
}
int64_t TContainer::UsedSize() const {
  int64_t sum = 0;
  for (int i = 0; i < m_inputs->Count(); ++i) sum += m_inputs->Input(i)->UsedSize();
  return sum;
}

void TContainer::Assign(const TAdvObject& source) {
  TInput::Assign(source);
  const auto& other = static_cast<const TContainer&>(source);
  m_inputs->Assign(*other.m_inputs);
  m_collapsed = other.m_collapsed;
  // Assign copies children without their parent links, so they are reattached here.
  AdoptChildren();
}

void TContainer::Define(TAdvFiler& filer) {
  TInput::Define(filer);
  filer.Field("Inputs").DefineObjectRef(m_inputs);
  // The same empty-list guard as the issues in TInput::Define, for a stored container without
  // children.
  if (!m_inputs) m_inputs = AdvNew<TContained>();
  AdvRequireEntries(filer, *m_inputs, "Inputs");
  filer.Field("Collapsed").DefineBoolean(m_collapsed);
}

void TContainer::Load(TAdvFiler& filer) {
  TInput::Load(filer);
  // Reading children through Define leaves their parent unset, so Load reattaches them last.
  AdoptChildren();
}

// ---------------------------------------------------------------------------
// TFolder

TFolder::TFolder(std::string path) : TContainer(std::move(path)) {
  // A folder's name always ends in the path delimiter. An empty name becomes the delimiter alone.
  if (Name().empty() || Name().back() != platform::kPathDelimiter)
    SetName(Name() + platform::kPathDelimiter);
}

bool TFolder::List() {
  std::string bare = Name();
  // The trailing delimiter is dropped for the status query, except when the name is the delimiter
  // alone.
  if (bare.size() > 1 && bare.back() == platform::kPathDelimiter) bare.pop_back();
  platform::TFileStatus status;
  // The modified time changes only when the status query succeeds.
  if (platform::QueryFile(bare, status)) m_modified = LocalDateTimeFromUtc(status.LastWriteUtcMs);
  // A folder that does not search is never listed and keeps its issues.
  if (!m_search) return true;
  // The listing states the folder's problems anew: one that lasts is one
  // issue, not one a pass.
  Issues().Clear();
  try {
    ListEntries();
    return true;
  } catch (const std::exception& error) {
    Issues().AddError(error);
    SetEnabled(false);
    return false;
  }
}

void TFolder::Assign(const TAdvObject& source) {
  TContainer::Assign(source);
  const auto& other = static_cast<const TFolder&>(source);
  m_search = other.m_search;
  m_recurse = other.m_recurse;
  m_mask = other.m_mask;
  // The copy lists on its own: its departed states are its own too.
  m_departed.clear();
  for (const TDeparted& departed : other.m_departed)
    m_departed.push_back(
        {TAdvRef<TFile>(static_cast<TFile*>(departed.State->Clone())), departed.Age});
}

void TFolder::Define(TAdvFiler& filer) {
  TContainer::Define(filer);
  filer.Field("Search").DefineBoolean(m_search);
  filer.Field("Recurse").DefineBoolean(m_recurse);
  filer.Field("Mask").DefineString(m_mask);
  DefineDeparted(filer);
}

// Added later, after the folder's own fields: the number of departed states,
// then each state. Written only when there are any, so a folder without them
// is stored exactly as before and an older build still reads it; a reader
// finds them by the kind of the value after Mask (the end marker without).
void TFolder::DefineDeparted(TAdvFiler& filer) {
  // When reading, the old states are dropped first. They are read only when the next value is an
  // integer. When writing, an empty list writes nothing.
  if (filer.IsReader()) m_departed.clear();
  if (filer.IsReader() ? filer.Peek() != TAdvFilerKind::Integer : m_departed.empty()) return;
  int32_t count = int32_t(m_departed.size());
  filer.Field("Departed").DefineInteger(count);
  if (!filer.IsReader()) {
    for (TDeparted& departed : m_departed) DefineDepartedState(filer, departed);
    return;
  }
  // A negative count raises an error through the filer before anything is read.
  if (count < 0) filer.Error("Define", "Departed count " + std::to_string(count) + " is negative");
  // Read into a list of their own: a damaged state leaves none behind.
  std::vector<TDeparted> loaded;
  // Each state is read into a new TFile with age 0 until its own block sets it.
  for (int32_t i = 0; i < count; ++i) {
    TDeparted departed{AdvNew<TFile>(), 0};
    DefineDepartedState(filer, departed);
    loaded.push_back(std::move(departed));
  }
  m_departed = std::move(loaded);
}

namespace {

void CheckDepartedValue(const TAdvFiler& filer, const char* name, int64_t value, int64_t low,
                        int64_t high) {
  if (value < low || value > high)
    filer.Error("Define", std::string("Departed state's ") + name + " " + std::to_string(value) +
                              " is out of bounds");
}

}  // namespace

// What the listing matches a departed state by (identity, fingerprint) and
// takes from it (position, size, used size), with its age. The name, hits
// and issues stay with the file that left.
void TFolder::DefineDepartedState(TAdvFiler& filer, TDeparted& departed) {
  // Values go through signed 64-bit locals because the filer defines those. The unsigned identity
  // and hash are cast both ways, and each state sits in its own begin and end block.
  TFile& state = *departed.State;
  int64_t device = int64_t(state.Device()), inode = int64_t(state.Inode());
  int64_t index = state.Index(), count = state.Count(), used = state.UsedSize();
  TFileFingerprint print = state.Fingerprint();
  int64_t hash = int64_t(print.Hash);
  filer.DefineBegin();
  filer.Field("Age").DefineInteger(departed.Age);
  filer.Field("Device").DefineInteger64(device);
  filer.Field("Inode").DefineInteger64(inode);
  filer.Field("Index").DefineInteger64(index);
  filer.Field("Count").DefineInteger64(count);
  filer.Field("Used").DefineInteger64(used);
  filer.Field("FingerprintLength").DefineInteger(print.Length);
  filer.Field("Fingerprint").DefineInteger64(hash);
  filer.DefineEnd();
  if (!filer.IsReader()) return;
  // When reading, every value is checked before anything is set: age 0..kDepartedListings, index
  // at least 1, sizes not negative, fingerprint length 0..kBytes. An out-of-range value raises an
  // error and leaves the state as it was.
  CheckDepartedValue(filer, "age", departed.Age, 0, kDepartedListings);
  CheckDepartedValue(filer, "index", index, 1, INT64_MAX);
  CheckDepartedValue(filer, "size", count, 0, INT64_MAX);
  CheckDepartedValue(filer, "used size", used, 0, INT64_MAX);
  CheckDepartedValue(filer, "fingerprint length", print.Length, 0, TFileFingerprint::kBytes);
  state.SetIdentity(uint64_t(device), uint64_t(inode));
  state.SetIndex(index);
  state.SetCount(count);
  state.SetUsedSize(used);
  print.Hash = uint64_t(hash);
  state.SetFingerprint(print);
}

// ---------------------------------------------------------------------------
// TStreamInput

TAdvAccessStream& TStreamInput::Stream() {
  // A stream input without its own stream has nothing to read, so any call raises EInput.
  throw EInput(this, "Stream not assigned.", "Stream");
}

uint32_t TStreamInput::Peek(void* buffer, uint32_t count) {
  // Reads up to `count` bytes from the current position, then moves back so the position is
  // unchanged. Example: size 100, position 95 and count 10 give 5 bytes. At or past the end it
  // gives 0.
  TAdvAccessStream& stream = Stream();
  int64_t position = stream.GetPosition();
  int64_t available = stream.GetSize() - position;
  if (available <= 0) return 0;
  if (int64_t(count) > available) count = uint32_t(available);
  stream.Read(buffer, count);
  stream.SetPosition(position);
  return count;
}

// The user's command: everything is read again, as if never read.
void TStreamInput::Rewind() {
  // Count stays as it is. Only the read position, used size, hits and issues are reset.
  m_index = 0;
  m_used = 0;
  ResetHits();
  Issues().Clear();
}

void TStreamInput::Assign(const TAdvObject& source) {
  TInput::Assign(source);
  const auto& other = static_cast<const TStreamInput&>(source);
  m_index = other.m_index;
  m_count = other.m_count;
  m_used = other.m_used;
}

void TStreamInput::Define(TAdvFiler& filer) {
  TInput::Define(filer);
  filer.Field("Index").DefineInteger64(m_index);
  filer.Field("Count").DefineInteger64(m_count);
  // Used is optional, and a stream input stored without it keeps its current value.
  if (filer.HasOptional(TAdvFilerKind::Integer64)) filer.Field("Used").DefineInteger64(m_used);
}

// ---------------------------------------------------------------------------
// TFile

TFile::~TFile() {
  CloseInput();
}

void TFile::TakePosition(const TFile& other) {
  // Takes another file's read state (position, used size and fingerprint), but not its identity,
  // count, name, hits or issues.
  SetIndex(other.Index());
  SetUsedSize(other.UsedSize());
  m_fingerprint = other.m_fingerprint;
}

void TFile::StartOver() {
  // Unlike Rewind, StartOver keeps hits and issues and forgets only the position and fingerprint.
  SetIndex(0);
  SetUsedSize(0);
  m_fingerprint = {};
}

void TFile::Rewind() {
  TStreamInput::Rewind();
  m_fingerprint = {};
}

uint64_t FingerprintHash(const char* bytes, int32_t length) {
  // FNV-1a.
  uint64_t hash = 1469598103934665603ull;
  // Example: a length of 0 returns the starting constant unchanged.
  for (int32_t i = 0; i < length; ++i) hash = (hash ^ uint8_t(bytes[i])) * 1099511628211ull;
  return hash;
}

bool TFile::HashStart(int32_t length, uint64_t& hash) {
  // False when the file is shorter than `length`. OpenInput treats that as a changed start. The
  // file position moves, so callers set it again afterwards.
  if (m_file->GetSize() < length) return false;
  char buffer[TFileFingerprint::kBytes];
  m_file->SetPosition(0);
  m_file->Read(buffer, uint32_t(length));
  hash = FingerprintHash(buffer, length);
  return true;
}

namespace {

// Signatures of the compressed and archive formats log rotation writes.
constexpr std::string_view kArchiveSignatures[] = {
    {"\x1F\x8B", 2},                  // gzip
    {"\xFD\x37\x7A\x58\x5A\x00", 6},  // xz
    {"\x28\xB5\x2F\xFD", 4},          // zstd
    {"\x04\x22\x4D\x18", 4},          // lz4
    {"\x50\x4B\x03\x04", 4},          // zip
    {"\x37\x7A\xBC\xAF\x27\x1C", 6},  // 7-Zip
    {"BZh", 3},                       // bzip2, then a digit and a block signature
};

bool IsBzip2Rest(std::string_view rest) {
  // The level digit, then a block ("1AY&SY", the digits of pi) or the end
  // of an empty stream.
  if (rest.empty()) return true;
  // `rest` is what follows "BZh". A short rest is compared only as far as it goes, so "91AY"
  // passes: the digit 9, then "1AY" matches the start of the block text.
  if (rest[0] < '1' || rest[0] > '9') return false;
  rest.remove_prefix(1);
  const std::string_view block("1AY&SY"), end("\x17\x72\x45\x38\x50\x90", 6);
  return block.substr(0, rest.size()) == rest.substr(0, block.size()) ||
         end.substr(0, rest.size()) == rest.substr(0, end.size());
}

}  // namespace

TFile::TContent TFile::Content() {
  char buffer[10];
  // The cached decision is reused only while the fingerprint covers at least the 10 sniffed bytes
  // and equals the one the decision was made under.
  if (m_content != TContent::Undecided && m_fingerprint.Length >= int32_t(sizeof buffer) &&
      m_contentFingerprint.Length == m_fingerprint.Length &&
      m_contentFingerprint.Hash == m_fingerprint.Hash)
    return m_content;
  const int64_t position = Stream().GetPosition();
  Stream().SetPosition(0);
  // Sniffs the first 10 bytes and puts the stream back where it was.
  const std::string_view head(buffer, Peek(buffer, sizeof buffer));
  Stream().SetPosition(position);
  for (const std::string_view signature : kArchiveSignatures) {
    const size_t shared = std::min(head.size(), signature.size());
    if (head.substr(0, shared) != signature.substr(0, shared)) continue;
    const bool bzip2 = signature == "BZh";
    if (bzip2 && !IsBzip2Rest(head.substr(shared))) continue;
    // Example: a one-byte file holding 0x1F matches gzip so far, but 1 < 2 bytes, so it is
    // Undecided. Bzip2 needs the whole 10-byte head.
    const size_t whole = bzip2 ? sizeof buffer : signature.size();
    // A prefix of a signature in a file that may still grow decides nothing.
    return Decided(head.size() >= whole ? TContent::Archive : TContent::Undecided);
  }
  // A head matching no signature, including an empty one, is decided as Text.
  return Decided(TContent::Text);
}

TFile::TContent TFile::Decided(TContent content) {
  // Keeps the fingerprint the decision was made under, which Content compares before reusing it.
  m_content = content;
  m_contentFingerprint = m_fingerprint;
  return content;
}

void TFile::OpenInput() {
  // Opens the file and makes a scratch hit that this file releases in CloseInput. It then reads
  // the identity and size. otherFile holds when a stored inode exists and the device or inode
  // differs. otherStart holds when the stored fingerprint no longer matches the first bytes, or
  // the file has become shorter than it.
  CloseInput();
  TAdvRef<TAdvFile> file = AdvNew<TAdvFile>();
  file->OpenFile(Name(), 0, 3);
  m_file = file.Detach();
  m_scratch = new TVexaHit();  // one owner: this file
  m_modified = m_file->ModifiedTime();
  const platform::TFileIdentity identity = m_file->Identity();
  const int64_t size = m_file->GetSize();
  const bool otherFile = m_inode != 0 && (identity.Inode != m_inode || identity.Device != m_device);
  uint64_t hash = 0;
  const bool otherStart = m_fingerprint.Length > 0 &&
                          (!HashStart(m_fingerprint.Length, hash) || hash != m_fingerprint.Hash);
  const auto* folder = AdvCast<TFolder>(Parent());
  // m_listedSize >= 0 means a listing recorded a size. On any mismatch the file is marked suspect
  // and returns open, with Count, identity and fingerprint as stored. Otherwise Count becomes the
  // current size when the fingerprint is whole; when it is short, Count is max(listed size,
  // Index). Example: listed size 500, Index 200, now 800 bytes: Count 500, or 800 with a whole
  // fingerprint.
  if (m_listedSize >= 0 || (folder && folder->Search())) {
    // In a listed folder: read only the file and content the listing saw
    // (none yet after a restart). Anything else waits for the next listing,
    // which can tell a rename or a copy from new content; deciding here
    // would lose the old position.
    m_changedSinceListing =
        m_listedSize < 0 || otherFile || otherStart || size < m_listedSize || Index() > size;
    if (m_changedSinceListing) {
      m_suspect = true;
      return;
    }
    // Bytes added since the listing are read now only when the fingerprint
    // is whole: a shorter one (the listing saw a short or empty file) cannot
    // tell bytes appended to that content from a file copied away,
    // truncated and written again since, whose copy the listing has not
    // seen yet and whose lines come first. Those bytes wait for the next
    // listing; the bytes the listing saw start as its head did.
    SetCount(m_fingerprint.Length < TFileFingerprint::kBytes ? std::max(m_listedSize, Index())
                                                             : size);
  } else {
    m_changedSinceListing = false;
    // Outside a listing, a different file, a changed start or a position past the end starts over
    // from byte 0, and Count becomes the current size.
    if (otherFile || otherStart || Index() > size) StartOver();
    SetCount(size);
  }
  m_device = identity.Device;
  m_inode = identity.Inode;
  // Extend the fingerprint over what is read of the file.
  const int32_t want = int32_t(std::min<int64_t>(Count(), TFileFingerprint::kBytes));
  // The fingerprint only grows, up to kBytes of what Count allows. Example: Count 40 gives length
  // 40, and a later Count of 5000 gives min(5000, kBytes).
  if (want > m_fingerprint.Length && HashStart(want, hash)) m_fingerprint = {want, hash};
  // HashStart moved the file, so the read position is set last.
  m_file->SetPosition(Index());
}

void TFile::CloseInput() {
  // Each member is cleared as it is handed to Release, so the file never keeps a pointer to a
  // released object.
  TAdvObject::Release(std::exchange(m_scratch, nullptr));
  TAdvObject::Release(std::exchange(m_file, nullptr));
}

TAdvAccessStream& TFile::Stream() {
  // Without an open file, the base raises EInput, so the dereference below is never reached.
  if (!m_file) TStreamInput::Stream();
  return *m_file;
}

bool TFile::List() {
  try {
    // Opening once refreshes the modified time, identity, count and fingerprint. A failure closes
    // the file, records the error, disables the file and returns false.
    OpenInput();
    CloseInput();
    return true;
  } catch (const std::exception& error) {
    CloseInput();
    Issues().AddError(error);
    SetEnabled(false);
    return false;
  }
}

void TFile::Assign(const TAdvObject& source) {
  TStreamInput::Assign(source);
  const auto& other = static_cast<const TFile&>(source);
  m_modified = other.m_modified;
  m_device = other.m_device;
  m_inode = other.m_inode;
  m_fingerprint = other.m_fingerprint;
  m_content = other.m_content;
  m_contentFingerprint = other.m_contentFingerprint;
}

void TFile::Define(TAdvFiler& filer) {
  TStreamInput::Define(filer);
  filer.Field("Modified").DefineReal(m_modified);
  // Added later: identity and fingerprint, optional when reading.
  if (filer.HasOptional(TAdvFilerKind::Integer64)) {
    int64_t device = int64_t(m_device), inode = int64_t(m_inode),
            hash = int64_t(m_fingerprint.Hash);
    filer.Field("Device").DefineInteger64(device);
    filer.Field("Inode").DefineInteger64(inode);
    filer.Field("FingerprintLength").DefineInteger(m_fingerprint.Length);
    filer.Field("Fingerprint").DefineInteger64(hash);
    m_device = uint64_t(device);
    m_inode = uint64_t(inode);
    m_fingerprint.Hash = uint64_t(hash);
    if (m_fingerprint.Length < 0 || m_fingerprint.Length > TFileFingerprint::kBytes)
      m_fingerprint = {};
  }
  // Added later, written only for a compressed file: the decision holds
  // while the fingerprint it was made under does (see Content).
  bool compressed = Compressed();
  // Only a compressed file writes this field. Reading it as true restores the Archive decision
  // under the fingerprint read just above, which is why the fingerprint comes first.
  if (filer.IsReader() ? filer.Peek() == TAdvFilerKind::Boolean : compressed) {
    filer.Field("Compressed").DefineBoolean(compressed);
    if (filer.IsReader() && compressed) Decided(TContent::Archive);
  }
}

void RegisterInputClasses() {
  // Registers every input and list class defined here with the factory in one call.
  AdvFactory().RegisterAll({&TInputIssue::ClassInfo, &TInputIssues::ClassInfo, &TInput::ClassInfo,
                            &TContained::ClassInfo, &TContainer::ClassInfo, &TFolder::ClassInfo,
                            &TStreamInput::ClassInfo, &TFile::ClassInfo, &TInputs::ClassInfo,
                            &TContainers::ClassInfo, &TFolders::ClassInfo,
                            &TStreamInputs::ClassInfo, &TFiles::ClassInfo});
}
