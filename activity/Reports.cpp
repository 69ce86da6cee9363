/*
 * Builds snapshot reports as lists of retained references, in name order by default, with totals
 * summed as entries are added. SortBy methods use comparators that break ties by name or by latest
 * start. TUserReport also tracks when its first active user turns idle. MoveIdleTo moves users
 * that did so into another report without sorting that report again. THitReport reuses hit slots:
 * BeginFill sizes them, Add copies into the next one, and Close checks the count.
 */
#include "activity/Reports.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/AdvAscii.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TReport, TAdvList)
ADV_CLASS_IMPL(TUserReport, TReport)
ADV_CLASS_IMPL(TOnlineUsers, TUserReport)
ADV_CLASS_IMPL(TOfflineUsers, TUserReport)
ADV_CLASS_IMPL(TSessionReport, TAdvList)
ADV_CLASS_IMPL(TSiteReport, TReport)
ADV_CLASS_IMPL(THitReport, TVexaHits)

namespace {

template <class T>
int Ascending(T a, T b) {
  // Uses only operator<, giving -1, 0 or 1 for any comparable type; negating the result reverses
  // an order.
  return a < b ? -1 : (b < a ? 1 : 0);
}

int ByName(const TSummary* a, const TSummary* b) {
  return CompareTextAscii(a->Name(), b->Name());
}

// Appends a reference to `object` at the end of `list`.
void AppendReference(TAdvList& list, TAdvObject* object) {
  // The list takes over the reference retained here; if Insert throws it is released again,
  // leaving the object's count unchanged.
  object->Retain();
  try {
    list.Insert(list.Count(), object);
  } catch (...) {
    object->Release();
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

int TReport::CompareEntries(TAdvObject* a, TAdvObject* b) const {
  return ByName(static_cast<TSummary*>(a), static_cast<TSummary*>(b));
}

int TReport::IndexOf(TAdvObject* object) const {
  // Searches from the end, so a summary just appended is found first; entries match by identity,
  // not by name.
  for (int i = Count() - 1; i >= 0; --i)
    if (Entry(i) == object) return i;
  return -1;
}

void TReport::AddSummary(TSummary* summary) {
  if (!summary) Error("Add", "Summary not assigned");
  AppendReference(*this, summary);
}

void TReport::Fill(const TSummaries& summaries) {
  summaries.ForEach([this](TAdvHashable* entry) { AddSummary(static_cast<TSummary*>(entry)); });
}

int TReport::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(static_cast<TSummary*>(Entry(i))->Name(), name)) return i;
  return -1;
}

// ---------------------------------------------------------------------------

bool TUserReport::AddUser(TUser* user, double now) {
  AddSummary(user);
  m_now = now;
  const bool active = user->IsActive(now);
  if (active) {
    ++m_activeCount;
    const TSessions& sessions = user->Sessions();
    // IdleFrom is the earliest second any active user turns idle: last finish plus gap plus one.
    // With LastFinish 1000 and Gap 300 that user turns idle at 1301. Saturating adds keep a
    // maximum finish from wrapping.
    m_idleFrom = std::min(m_idleFrom,
                          SaturatingAdd(SaturatingAdd(sessions.LastFinish(), sessions.Gap()), 1));
  }
  const int64_t elapsed = user->TotalElapsed();
  const int64_t sessions = user->Sessions().Count();
  // Totals saturate at the int64 maximum instead of wrapping; TakeIdleTail treats a saturated
  // total as one it can no longer subtract from.
  m_totalHits = SaturatingAdd(m_totalHits, user->Hits());
  m_totalSize = SaturatingAdd(m_totalSize, user->Size());
  m_totalElapsed = SaturatingAdd(m_totalElapsed, elapsed);
  m_totalSessions += sessions;
  m_maxHits = std::max<int64_t>(m_maxHits, user->Hits());
  m_maxSize = std::max(m_maxSize, user->Size());
  m_maxElapsed = std::max(m_maxElapsed, elapsed);
  m_maxSessions = std::max(m_maxSessions, sessions);
  return active;
}

void TUserReport::Fill(const TSummaries& summaries) {
  // Each user is judged at m_now, so the caller sets it with SetNow before Fill.
  summaries.ForEach([this](TAdvHashable* entry) { AddUser(static_cast<TUser*>(entry), m_now); });
}

void TUserReport::ResetTotals() {
  m_activeCount = 0;
  m_totalHits = m_totalSize = m_totalElapsed = m_totalSessions = 0;
  // Maxima restart at 1, not 0; IdleFrom at the maximum means no active user has been added.
  m_maxHits = m_maxSize = m_maxElapsed = m_maxSessions = 1;
  m_idleFrom = std::numeric_limits<int64_t>::max();
}

void TUserReport::Clear() {
  TReport::Clear();
  ResetTotals();
}

namespace {

// The numeric key of a user in the orders sorted by key (all but Activity).
int64_t OrderKey(const TUser* user, TUserOrder order) {
  switch (order) {
    case TUserOrder::Recent: {  // latest first
      const int64_t finish = user->Sessions().LastFinish();
      // Negated so that ascending keys put the latest finish first: finishes 200 and 100 give keys
      // -200 and -100. The minimum, which has no negation, maps to the maximum and sorts last.
      return finish == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                           : -finish;
    }
    case TUserOrder::Sessions:
      return user->Sessions().Count();
    case TUserOrder::Elapsed:
      return user->TotalElapsed();
    case TUserOrder::Hits:
      return user->Hits();
    case TUserOrder::Size:
      return user->Size();
    // Name and Activity get key 0, so CompareKeyed falls through to the name.
    default:
      return 0;
  }
}

int CompareKeyed(int64_t a, const TUser* x, int64_t b, const TUser* y) {
  const int result = Ascending(a, b);
  // Equal keys fall back on the name, ignoring ASCII case.
  return result != 0 ? result : ByName(x, y);
}

}  // namespace

// Latest finish first with one shared gap, active users form a prefix and idle ones a suffix.
// Popping from the end until an active user appears takes exactly those that turned idle.
void TUserReport::TakeIdleTail(double now, std::vector<TAdvRef<TUser>>& moved) {
  // Latest first with one gap for all: those that turned idle are the last.
  while (Count() > 0 && !GetUser(Count() - 1)->IsActive(now))
    moved.push_back(TAdvRef<TUser>(static_cast<TUser*>(ExtractLast())));
  m_now = now;
  if (Count() == 0) {
    ResetTotals();
    return;
  }
  const TSessions& last = GetUser(Count() - 1)->Sessions();
  // The last remaining user has the earliest finish of those still active, so its finish plus gap
  // plus one is the new IdleFrom.
  m_idleFrom = SaturatingAdd(SaturatingAdd(last.LastFinish(), last.Gap()), 1);
  if (moved.empty()) return;
  // The sums lose what the users that left brought. A saturated sum, or a
  // maximum one of them held, is counted again from those that stayed.
  bool recount = false;
  for (const TAdvRef<TUser>& user : moved) {
    const int64_t elapsed = user->TotalElapsed();
    const int64_t sessions = user->Sessions().Count();
    // A saturated total has lost the true sum, and a user whose value reaches a maximum may have
    // been the one that set it. Subtraction cannot lower a maximum, so either case forces a full
    // recount.
    recount |= m_totalHits == std::numeric_limits<int64_t>::max() ||
               m_totalSize == std::numeric_limits<int64_t>::max() ||
               m_totalElapsed == std::numeric_limits<int64_t>::max() || user->Hits() >= m_maxHits ||
               user->Size() >= m_maxSize || elapsed >= m_maxElapsed || sessions >= m_maxSessions;
    m_totalHits -= user->Hits();
    m_totalSize -= user->Size();
    m_totalElapsed -= elapsed;
    m_totalSessions -= sessions;
    // Each moved user was counted active when filed, so each lowers the active count by one.
    --m_activeCount;
  }
  if (!recount) return;
  std::vector<TAdvRef<TUser>> kept;
  kept.reserve(size_t(Count()));
  // kept holds its own references, so the users stay alive while Refile clears the list.
  for (int i = 0; i < Count(); ++i) kept.push_back(TAdvRef<TUser>::Share(GetUser(i)));
  Refile(kept, now);
}

void TUserReport::Refile(const std::vector<TAdvRef<TUser>>& users, double now) {
  Clear();
  for (const TAdvRef<TUser>& user : users) AddUser(user.Get(), now);
  m_now = now;
}

bool TUserReport::MoveIdleTo(TUserReport& idle, double now, TUserOrder order) {
  std::vector<TAdvRef<TUser>> kept, moved;
  // Only the latest-first Recent order keeps idle users at the end. Any other order or direction
  // splits the whole list by IsActive and refiles the active ones.
  if (order == TUserOrder::Recent && Direction() > 0) {
    TakeIdleTail(now, moved);
  } else {
    kept.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i) {
      TUser* user = GetUser(i);
      (user->IsActive(now) ? kept : moved).push_back(TAdvRef<TUser>::Share(user));
    }
    // Refiled even when none moved, so that IdleFrom is the next such second.
    Refile(kept, now);
  }
  if (moved.empty()) return false;
  // Entries below this index are already in idle's order; those added after it are the newcomers
  // to merge in.
  const int sorted = idle.Count();
  for (const TAdvRef<TUser>& user : moved) idle.AddUser(user.Get(), now);
  // The Activity order depends on now through the status text, so the whole list is sorted again.
  if (order == TUserOrder::Activity) {
    idle.SortBy(order);
    return true;
  }
  // The idle list is in order and a few users join it: sorted among
  // themselves and each put in its place by a binary search, rather than
  // tens of thousands sorted again, or compared in a merge (every key read
  // is a walk to a user and its sessions).
  const auto before = [&idle, order](TAdvObject* x, TAdvObject* y) {
    const auto* a = static_cast<TUser*>(x);
    const auto* b = static_cast<TUser*>(y);
    // Directed applies idle's direction, so the merge yields the order a full SortBy would give.
    return idle.Directed(CompareKeyed(OrderKey(a, order), a, OrderKey(b, order), b)) < 0;
  };
  std::vector<TAdvObject*> entries;
  entries.reserve(size_t(idle.Count()));
  for (int i = 0; i < idle.Count(); ++i) entries.push_back(idle.GetItem(i));
  const auto joined = entries.begin() + sorted;
  std::vector<TAdvObject*> joining(joined, entries.end());
  std::sort(joining.begin(), joining.end(), before);
  std::vector<TAdvObject*> merged;
  merged.reserve(entries.size());
  auto next = entries.begin();
  for (TAdvObject* user : joining) {
    // After the equal ones already filed, as a stable merge puts them.
    const auto place = std::upper_bound(next, joined, user, before);
    merged.insert(merged.end(), next, place);
    merged.push_back(user);
    next = place;
  }
  // Whatever remains of the sorted part follows the last newcomer.
  merged.insert(merged.end(), next, joined);
  // The same references in a new order: nothing is retained or released.
  for (int i = 0; i < idle.Count(); ++i) idle.SetItem(i, merged[size_t(i)]);
  return true;
}

void TUserReport::SortBy(TUserOrder order) {
  // The refresh sorts every user twice a second, and the summary sorts tens
  // of thousands of them on a click: a numeric key is taken once per user
  // instead of once per comparison (the elapsed time walks the sessions).
  if (order != TUserOrder::Activity) {
    // Keys are computed once per user; equal keys go to CompareKeyed, which breaks them by name.
    SortByKey<int64_t>([order](TAdvObject* x) { return OrderKey(static_cast<TUser*>(x), order); },
                       [](int64_t a, TAdvObject* x, int64_t b, TAdvObject* y) {
                         return CompareKeyed(a, static_cast<TUser*>(x), b, static_cast<TUser*>(y));
                       });
    return;
  }
  // Activity judges by the report's m_now, the time of the last AddUser, Refile or SetNow.
  const double now = m_now;
  Sort([order, now](TAdvObject* x, TAdvObject* y) {
    const auto* a = static_cast<TUser*>(x);
    const auto* b = static_cast<TUser*>(y);
    int result = 0;
    switch (order) {
      case TUserOrder::Name:
        break;
      case TUserOrder::Sessions:
        result = Ascending(a->Sessions().Count(), b->Sessions().Count());
        break;
      case TUserOrder::Elapsed:
        result = Ascending(a->TotalElapsed(), b->TotalElapsed());
        break;
      case TUserOrder::Hits:
        result = Ascending(a->Hits(), b->Hits());
        break;
      case TUserOrder::Size:
        result = Ascending(a->Size(), b->Size());
        break;
      case TUserOrder::Activity: {
        const bool activeA = a->IsActive(now);
        const bool activeB = b->IsActive(now);
        // Active users sort before idle ones; within the same state the status text at now
        // decides, then the name.
        result = activeA == activeB ? 0 : (activeA ? -1 : 1);
        if (result == 0) result = CompareTextAscii(a->StatusText(now), b->StatusText(now));
        break;
      }
      case TUserOrder::Recent:
        result = -Ascending(a->Sessions().LastFinish(), b->Sessions().LastFinish());
        break;
    }
    return result != 0 ? result : ByName(a, b);
  });
}

// ---------------------------------------------------------------------------

int TSessionReport::IndexOf(TAdvObject* object) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (Entry(i) == object) return i;
  return -1;
}

void TSessionReport::Fill(const TSessions& sessions) {
  for (int i = 0; i < sessions.Count(); ++i) {
    TSession* session = sessions.GetSession(i);
    AppendReference(*this, session);
    // Elapsed, hits and size saturate; the site count is a plain sum.
    m_totalElapsed = SaturatingAdd(m_totalElapsed, session->ElapsedSeconds());
    m_totalHits = SaturatingAdd(m_totalHits, session->Hits());
    m_totalSize = SaturatingAdd(m_totalSize, session->Size());
    m_totalSites += session->Sites().Count();
  }
}

void TSessionReport::Clear() {
  TAdvList::Clear();
  m_totalElapsed = m_totalHits = m_totalSize = m_totalSites = 0;
}

void TSessionReport::SortBy(TSessionOrder order) {
  Sort([order](TAdvObject* x, TAdvObject* y) {
    const auto* a = static_cast<TSession*>(x);
    const auto* b = static_cast<TSession*>(y);
    int result = 0;
    switch (order) {
      case TSessionOrder::Start:
        break;
      case TSessionOrder::Sites:
        result = Ascending(a->Sites().Count(), b->Sites().Count());
        break;
      case TSessionOrder::Elapsed:
        result = Ascending(a->ElapsedSeconds(), b->ElapsedSeconds());
        break;
      case TSessionOrder::Hits:
        result = Ascending(a->Hits(), b->Hits());
        break;
      case TSessionOrder::Size:
        result = Ascending(a->Size(), b->Size());
        break;
    }
    // Every order ends on latest start first, so sessions with equal values keep a fixed order.
    return result != 0 ? result : -Ascending(a->Start(), b->Start());
  });
}

// ---------------------------------------------------------------------------

void TSiteReport::Fill(const TSummaries& sites) {
  sites.ForEach([this](TAdvHashable* entry) {
    auto* site = static_cast<TSite*>(entry);
    AddSummary(site);
    m_totalHits = SaturatingAdd(m_totalHits, site->Hits());
    m_totalSize = SaturatingAdd(m_totalSize, site->Size());
  });
}

void TSiteReport::Fill(const TSiteTable& sites) {
  sites.ForEach([this](const TSiteEntry& entry) {
    // A fresh TSite takes the table entry's name and counts; the report's reference keeps it alive
    // once site goes out of scope.
    TAdvRef<TSite> site = AdvNew<TSite>();
    site->SetName(entry.Name());
    site->SetCounts(entry.Counts());
    AddSummary(site.Get());
    m_totalHits = SaturatingAdd(m_totalHits, site->Hits());
    m_totalSize = SaturatingAdd(m_totalSize, site->Size());
  });
}

void TSiteReport::Clear() {
  TReport::Clear();
  m_totalHits = m_totalSize = 0;
}

void TSiteReport::SortBy(TSiteOrder order) {
  Sort([order](TAdvObject* x, TAdvObject* y) {
    const auto* a = static_cast<TSite*>(x);
    const auto* b = static_cast<TSite*>(y);
    int result = 0;
    switch (order) {
      case TSiteOrder::Name:
        break;
      case TSiteOrder::Hits:
        result = Ascending(a->Hits(), b->Hits());
        break;
      case TSiteOrder::Accessed:
        // Accessed and Size are negated to put the latest and largest first; Hits stays ascending.
        result = -Ascending(a->Accessed(), b->Accessed());
        break;
      case TSiteOrder::Size:
        result = -Ascending(a->Size(), b->Size());
        break;
    }
    return result != 0 ? result : ByName(a, b);
  });
}

// ---------------------------------------------------------------------------

void THitReport::Clear() {
  TVexaHits::Clear();
  m_fill = 0;
  m_totalSize = 0;
  m_totalTimeTaken = 0;
}

void THitReport::BeginFill(int count) {
  if (count < 0) Error("BeginFill", "Invalid hit count " + std::to_string(count));
  // Surplus slots are dropped from the end, and missing ones are made empty and appended. Existing
  // hit objects are reused across fills.
  if (count < Count()) SetCount(count);
  while (Count() < count) {
    TAdvRef<TVexaHit> slot = AdvNew<TVexaHit>();
    Insert(Count(), slot.Get());
    // Detach leaves the list holding the new slot's reference instead of releasing it here.
    slot.Detach();
  }
  m_fill = 0;
}

void THitReport::Add(const THit& hit) {
  // Raised before any change, so a hit past the announced count leaves the report as it was.
  if (m_fill >= Count()) Error("Add", "Hit report didn't process the correct number of hits");
  // A plain THit carries no classification to copy.
  TVexaHit* slot = GetHit(m_fill);
  // A TVexaHit source is copied whole; a plain THit is copied only through the THit part.
  if (AdvCast<TVexaHit>(&hit))
    slot->Assign(hit);
  else
    slot->THit::Assign(hit);
  ++m_fill;
  // A failed hit still fills its slot but adds nothing to the size or time-taken totals.
  if (hit.Failed()) return;
  m_totalSize = SaturatingAdd(m_totalSize, int64_t(hit.Size()));
  m_totalTimeTaken = SaturatingAdd(m_totalTimeTaken, int64_t(hit.Data().TimeTaken));
}

void THitReport::AddAll(const THits& hits) {
  for (int i = 0; i < hits.Count(); ++i) Add(*hits.GetHit(i));
}

void THitReport::Close() {
  // Fewer adds than BeginFill announced also raise here.
  if (m_fill != Count()) Error("Close", "Hit report didn't process the correct number of hits");
}
