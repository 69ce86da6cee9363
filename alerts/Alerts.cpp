/*
 * Implements the alert record, its lists and the trigger-name groups. A TAlert carries its hit
 * set, priority and read and dismissed marks, and copies or merges them field by field. TAlerts
 * drops or invalidates its lazily built name index whenever entries are inserted mid-list,
 * disposed, moved or exchanged, so a look-up never trusts stale positions. TGroup keeps alerts
 * ordered by session descending, then name, either by binary insertion or, during a rebuild, by
 * appending and one sort-and-merge. TGroups maps lower-cased names to groups, tracks the current
 * unread alert, and ends a pending rebuild before its count, index and name look-ups;
 * TAlertGroupSink forwards the activity model's calls to it.
 */
#include "alerts/Alerts.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "alerts/EngineSettings.h"
#include "core/AdvAscii.h"
#include "core/AdvFilers.h"
#include "core/AdvHeldObjects.h"
#include "monitor/Hits.h"

namespace {
// Atomic only so that engines on several threads (tests) do not race on it.
std::atomic<uint64_t> g_alertMarks{0};
}  // namespace

// Relaxed order: readers only compare the count with one they saved, and nothing else is published
// with it.
uint64_t AlertMarksGeneration() {
  return g_alertMarks.load(std::memory_order_relaxed);
}

void TAlert::SetViewed(bool value) {
  // Setting the same value again leaves the generation alone, so views redraw only on a real
  // change.
  if (m_viewed == value) return;
  m_viewed = value;
  g_alertMarks.fetch_add(1, std::memory_order_relaxed);
}

ADV_EXCEPTION_IMPL(EAlert, EAdvanced)
ADV_CLASS_IMPL(TRange, TAdvSet)
ADV_CLASS_IMPL(TAlert, TAdvNamed)
ADV_CLASS_IMPL(TAlerts, TAdvNamedList)
ADV_CLASS_IMPL(TGroup, TAlerts)
ADV_CLASS_IMPL(TGroups, TAdvList)

std::string_view PriorityName(uint8_t priority) {
  // kPriorityHigh and every value from kPriorityCount up take the default branch, so an
  // out-of-range priority still gets a name.
  switch (priority) {
    case kPriorityLow:
      return "Low";
    case kPriorityMedium:
      return "Medium";
    default:
      return "High";
  }
}

std::string_view PrioritySoundName(uint8_t priority) {
  switch (priority) {
    case kPriorityLow:
      return kSoundKeyLow;
    case kPriorityMedium:
      return kSoundKeyMedium;
    default:
      return kSoundKeyHigh;
  }
}

// ---------------------------------------------------------------------------
// TAlert

TAlert::TAlert() = default;

// Delegates first so every field takes its initial value before the trigger name is stored as the
// alert's name.
TAlert::TAlert(std::string triggerName) : TAlert() {
  m_name.Assign(triggerName);
}

const std::string& TAlert::Description() const {
  return m_description.Str();
}

void TAlert::SetDescription(std::string_view value) {
  m_description.Assign(value);
}

void TAlert::MergeFrom(const TAlert& other) {
  // Merging an alert with itself changes nothing.
  if (&other == this) return;
  // Example: Alerted 45000.5 merged with 45000.2 keeps 45000.5, and priorities Low and High give
  // High.
  m_alerted = std::max(m_alerted, other.m_alerted);
  m_hits.Union(other.m_hits);
  m_priority = std::max(m_priority, other.m_priority);
  m_dismissed = m_dismissed || other.m_dismissed;
}

std::string TAlert::UserText() const {
  if (m_ip == 0) return m_user;
  std::string dotted = DottedAddress(m_ip);
  if (dotted == m_user) return m_user;
  return m_user + " [" + dotted + "]";
}

void TAlert::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  // Precondition: the source must be a TAlert, since the cast is not checked.
  const auto& other = static_cast<const TAlert&>(source);
  m_hits.Assign(other.m_hits);
  m_description = other.m_description;
  m_alerted = other.m_alerted;
  m_user = other.m_user;
  m_session = other.m_session;
  m_priority = other.m_priority;
  m_dismissed = other.m_dismissed;
  // Copied directly rather than through SetViewed, so a copy does not advance
  // AlertMarksGeneration.
  m_viewed = other.m_viewed;
  m_overall = other.m_overall;
  m_ip = other.m_ip;
}

// The same calls read and write: each Define call takes the field by reference, so the checks
// after a call repair a value just read.
void TAlert::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  DefineHeldObject(filer, "Hits", m_hits, [this] { m_hits.Clear(); });
  m_description.Define(filer, "Description");
  filer.Field("Alerted").DefineReal(m_alerted);
  filer.Field("User").DefineString(m_user);
  filer.Field("Session").DefineInteger64(m_session);
  filer.Field("Priority").DefineEnumerated(m_priority);
  // A stored priority of 3 or more reads as High, the rule SetPriority keeps.
  if (m_priority >= kPriorityCount) m_priority = kPriorityHigh;
  filer.Field("Dismissed").DefineBoolean(m_dismissed);
  filer.Field("Viewed").DefineBoolean(m_viewed);
  filer.Field("Overall").DefineBoolean(m_overall);
  // Files without the IP field leave m_ip as it was. The filer takes a signed 32-bit integer, so
  // the address goes through int32_t and back; an address with the top bit set travels as a
  // negative number and returns unchanged.
  if (filer.HasOptional(TAdvFilerKind::Integer)) {
    auto ip = static_cast<int32_t>(m_ip);
    filer.Field("IP").DefineInteger(ip);
    m_ip = static_cast<uint32_t>(ip);
  }
}

// ---------------------------------------------------------------------------
// TAlerts

int TAlerts::IndexByName(std::string_view name) const {
  // The list's own search: a binary search when sorted, else a walk from
  // the front.
  if (Sorted() || Count() <= kWalkedUpTo) return TAdvNamedList::IndexByName(name);
  // Built on the first look-up in a long unsorted list and kept for later ones; mutable so that a
  // const search can create it.
  if (!m_index) m_index = std::make_unique<TNameIndex>();
  return m_index->Find(*this, name);
}

TAlert* TAlerts::FindAlert(std::string_view name) const {
  const int index = IndexByName(name);
  // A negative index from the search becomes null.
  return index >= 0 ? Alert(index) : nullptr;
}

void TAlerts::MergeAlerts(const TAlerts& other) {
  MergeActivityAlerts(*this, other);
}

void TAlerts::Clear() {
  // Every entry goes, so the index is dropped outright rather than invalidated.
  m_index.reset();
  TAdvNamedList::Clear();
}

void TAlerts::OpenSlot(int index) {
  // Appending keeps the index: it takes new entries in at the next look-up.
  if (index != Count()) InvalidateIndex();
  TAdvNamedList::OpenSlot(index);
}

void TAlerts::DisposeEntry(int index) {
  // A removal shifts later positions, so the index is invalidated before the entry goes.
  InvalidateIndex();
  TAdvNamedList::DisposeEntry(index);
}

void TAlerts::MoveEntries(int from, int to, int count) {
  // A move of no entries changes no position and keeps the index.
  if (count > 0) InvalidateIndex();
  TAdvNamedList::MoveEntries(from, to, count);
}

void TAlerts::ExchangeEntries(int a, int b) {
  InvalidateIndex();
  TAdvNamedList::ExchangeEntries(a, b);
}

// ---------------------------------------------------------------------------
// TGroup

TGroup::TGroup() = default;

TGroup::TGroup(std::string name) : m_name(std::move(name)) {}

int TGroup::CompareEntries(TAdvObject* a, TAdvObject* b) const {
  auto* x = static_cast<TAlert*>(a);
  auto* y = static_cast<TAlert*>(b);
  // Nulls order first: a null against an alert gives -1, an alert against a null 1, and two nulls
  // 0.
  if (!x || !y) return x ? 1 : (y ? -1 : 0);
  // Example: sessions 2000 and 1000 compare as -1, so the 2000 session comes first; equal sessions
  // fall back to the case-blind name.
  if (x->Session() != y->Session()) return x->Session() > y->Session() ? -1 : 1;
  return CompareTextAscii(x->Name(), y->Name());
}

int TGroup::IndexOf(TAdvObject* object) const {
  return TAdvNamedList::IndexOf(object);
}

void TGroup::AddAlert(TAlert* alert) {
  // The first entry that orders after the alert: equal ones stay before it.
  int low = 0;
  // Example: sessions 30, 20, 20, 10 and a new alert of session 20 with the same name. The entries
  // comparing at or below it move low past both 20s, so it lands at index 3.
  int high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (CompareEntries(Entry(mid), alert) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  // The group takes a reference of its own, so the caller keeps the one it holds.
  alert->Retain();
  TAdvList::Insert(low, alert);
}

void TGroup::AppendAlert(TAlert* alert) {
  alert->Retain();
  // Used while rebuilding: no search per alert, and SortAlerts restores the order once.
  TAdvList::Insert(Count(), alert);
}

bool TGroup::SortAlerts() {
  // Alerts raised since the last sort sit at the end of a sorted run: sort
  // what follows the run and merge the two (stable, as sorting the whole).
  int sorted = 1;
  while (sorted < Count() && CompareEntries(Entry(sorted - 1), Entry(sorted)) <= 0) ++sorted;
  // sorted counts the leading run already in order; reaching Count, which includes 0 or 1 entries,
  // means there is nothing to do. Example: A B D C E gives sorted 3, and merging the tail C E into
  // A B D yields A B C D E.
  if (sorted >= Count()) return false;
  std::vector<TAdvObject*> entries;
  entries.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) entries.push_back(Entry(i));
  // A strict less-than gives the strict weak ordering std::stable_sort and std::inplace_merge
  // require. With it, equal alerts of the run stay ahead of equal ones from the tail.
  const auto before = [this](TAdvObject* a, TAdvObject* b) { return CompareEntries(a, b) < 0; };
  const auto run = entries.begin() + sorted;
  std::stable_sort(run, entries.end(), before);
  std::inplace_merge(entries.begin(), run, entries.end(), before);
  // The same references in a new order: nothing is retained or released.
  for (int i = 0; i < Count(); ++i) SetItem(i, entries[size_t(i)]);
  // Positions changed through SetItem, which the entry hooks do not see, so the index is
  // invalidated here.
  InvalidateIndex();
  return true;
}

// ---------------------------------------------------------------------------
// TGroups

TGroups::TGroups() = default;

TGroups::~TGroups() {
  // Clear releases the groups and the current alert and empties the name map before the list goes.
  Clear();
}

std::string TGroups::KeyOf(std::string_view name) {
  std::string key(name);
  // ASCII only, matching the case-blind name comparisons: "Login Failed" and "LOGIN failed" share
  // one key.
  for (char& c : key) c = AsciiLower(c);
  return key;
}

void TGroups::Finish() const {
  // Readers are const, but a pending rebuild must be sorted before they see positions, so const is
  // cast away to end it; the first read after BeginRebuild pays for the sort.
  if (m_rebuilding) const_cast<TGroups*>(this)->EndRebuild();
}

int TGroups::GroupCount() const {
  Finish();
  return Count();
}

TGroup* TGroups::Group(int index) const {
  Finish();
  return ItemAs<TGroup>(index);
}

TGroup* TGroups::FindGroup(std::string_view name) const {
  Finish();
  auto found = m_byName.find(KeyOf(name));
  return found == m_byName.end() ? nullptr : found->second;
}

TGroup* TGroups::ForceGroup(const std::string& name) {
  std::string key = KeyOf(name);
  auto found = m_byName.find(key);
  if (found != m_byName.end()) return found->second;
  TAdvRef<TGroup> group = AdvNew<TGroup>(name);
  int index = Count();
  // While rebuilding, new groups go to the end and EndRebuild sorts them; otherwise a binary
  // search places the group after any with an equal name.
  if (!m_rebuilding) {
    // The first group whose name orders after the new one.
    int low = 0;
    int high = Count();
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (CompareTextAscii(ItemAs<TGroup>(mid)->Name(), name) <= 0)
        low = mid + 1;
      else
        high = mid;
    }
    index = low;
  }
  TGroup* raw = group.Get();
  // The map entry goes in first. If Insert throws, the entry is erased and the group's only
  // reference is released, so the map keeps no pointer to a freed group.
  m_byName.emplace(std::move(key), raw);
  try {
    Insert(index, group.Detach());
  } catch (...) {
    m_byName.erase(KeyOf(name));
    raw->Release();
    throw;
  }
  return raw;
}

void TGroups::AddToGroups(TAlert* alert) {
  // Dismissed alerts never enter a group.
  if (!alert || alert->Dismissed()) return;
  TGroup* group = ForceGroup(alert->Name());
  if (m_rebuilding)
    group->AppendAlert(alert);
  else
    group->AddAlert(alert);
  // Example: the current alert is High, raised at 10.0, and a new unread High was raised at 9.5.
  // The priorities are equal and the current one is later, so the new alert becomes current; a
  // Medium would not.
  if (alert->Viewed()) return;
  TAlert* current = m_current.Get();
  if (!current || current->Priority() < alert->Priority() ||
      (current->Priority() == alert->Priority() && current->Alerted() > alert->Alerted()))
    m_current = TAdvRef<TAlert>::Share(alert);
}

void TGroups::AddAllToGroups(const TAdvNamedList& alerts) {
  for (int i = 0; i < alerts.Count(); ++i) {
    // Items that do not cast to TAlert are skipped.
    TAlert* alert = AdvCast<TAlert>(alerts.GetItem(i));
    if (alert) AddToGroups(alert);
  }
}

void TGroups::RemoveFromGroups(TAlert* alert) {
  if (!alert) return;
  // The current alert is forgotten first, even if the look-up below then fails; no other alert is
  // chosen as current here.
  if (m_current.Get() == alert) m_current.Reset();
  auto found = m_byName.find(KeyOf(alert->Name()));
  if (found == m_byName.end())
    Error("Remove", "Unable to find the alert '" + alert->Name() + "' in the groups");
  TGroup* group = found->second;
  const int index = group->IndexOf(alert);
  // An alert not in the group is skipped, but an emptied group is still dropped.
  if (index >= 0) group->DeleteByIndex(index);
  if (group->Count() == 0) {
    // The map entry goes before the list drops the group, so the map never names a group the list
    // no longer holds.
    m_byName.erase(found);
    Remove(group);
  }
}

void TGroups::Clear() {
  m_current.Reset();
  m_byName.clear();
  // Clearing also ends any rebuild without sorting, since nothing is left to sort.
  m_rebuilding = false;
  TAdvList::Clear();
}

void TGroups::BeginRebuild() {
  Clear();
  // Set after Clear, because Clear resets the flag.
  m_rebuilding = true;
}

void TGroups::EndRebuild() {
  // A second call, or one with no rebuild running, does nothing. The flag drops first so that
  // nothing reached from the sort starts it again.
  if (!m_rebuilding) return;
  m_rebuilding = false;
  Sort([](TAdvObject* a, TAdvObject* b) {
    return CompareTextAscii(static_cast<TGroup*>(a)->Name(), static_cast<TGroup*>(b)->Name());
  });
  // Each group's appended alerts are put in order once here.
  for (int i = 0; i < Count(); ++i) ItemAs<TGroup>(i)->SortAlerts();
}

void TGroups::DismissAlert(TAlert* alert) {
  if (!alert) return;
  // The mark is set before removal, so it stays even if RemoveFromGroups raises.
  alert->SetDismissed(true);
  RemoveFromGroups(alert);
}

void TGroups::DismissGroup(std::string_view name) {
  TGroup* group = FindGroup(name);
  if (!group) return;
  // The group goes away with its last alert; hold it until the loop ends.
  TAdvRef<TGroup> hold = TAdvRef<TGroup>::Share(group);
  // Walks from the last entry down so that a removal never shifts an entry not yet visited.
  for (int i = group->Count() - 1; i >= 0; --i) {
    // Skips an index past the end if the group shrank by more than one.
    if (i >= group->Count()) continue;
    // Each alert is held while it is dismissed, because taking it out of the group may drop the
    // group's reference to it.
    TAdvRef<TAlert> alert = TAdvRef<TAlert>::Share(group->Alert(i));
    DismissAlert(alert.Get());
  }
}

void TGroups::MarkAllViewed() {
  Finish();
  for (int i = 0; i < Count(); ++i) {
    TGroup* group = ItemAs<TGroup>(i);
    // SetViewed advances the generation only for alerts not already viewed.
    for (int j = 0; j < group->Count(); ++j) group->Alert(j)->SetViewed(true);
  }
}

// ---------------------------------------------------------------------------
// TAlertGroupSink

double TAlertGroupSink::AlertedOf(const TAdvNamed& alert) const {
  const TAlert* a = AdvCast<TAlert>(&alert);
  // Zero for an item that is not a TAlert.
  return a ? a->Alerted() : 0;
}

void TAlertGroupSink::Dismiss(TAdvNamed& alert) {
  if (TAlert* a = AdvCast<TAlert>(&alert)) a->SetDismissed(true);
}

void TAlertGroupSink::AddToGroups(TAdvNamed& alert) {
  if (TAlert* a = AdvCast<TAlert>(&alert)) m_groups.AddToGroups(a);
}

void TAlertGroupSink::SetUserOf(TAdvNamed& alert, const std::string& userName) {
  if (TAlert* a = AdvCast<TAlert>(&alert)) a->SetUser(userName);
}
