#include "activity/Sessions.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "core/AdvBinaryFilers.h"
#include "core/AdvFilers.h"
#include "core/AdvStreams.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TSession, TAdvPersistent)
ADV_CLASS_IMPL(TSessions, TAdvList)

namespace {

// The alert lists of the sessions that made one, by session. Few sessions
// raise an alert, so a session keeps a bit rather than a pointer. Sessions
// may be made and freed on any thread (a report's copies), hence the lock.
struct TSessionAlertLists {
  std::mutex Lock;
  std::unordered_map<const TSession*, TAdvRef<TAdvNamedList>> Lists;
};

TSessionAlertLists& SessionAlertLists() {
  // Never destroyed: sessions freed late in the program's exit still look.
  static auto* lists = new TSessionAlertLists;
  return *lists;
}

}  // namespace

TSession::TSession() : m_start(std::numeric_limits<int64_t>::max()) {}

TSession::~TSession() {
  if (m_flags & kAlertList) SetAlertList(nullptr);
}

static_assert(sizeof(void*) != 8 || sizeof(TSession) <= 48, "a session outgrew 48 bytes");

void TSession::SetSpan(int64_t start, int64_t finish) {
  if (start > finish) {
    m_start = std::numeric_limits<int64_t>::max();
    m_span = 0;
    m_flags |= kEmpty;
    return;
  }
  m_start = start;
  m_span = uint32_t(std::min(SaturatingSub(finish, start), int64_t(UINT32_MAX)));
  m_flags &= uint8_t(~kEmpty);
}

TAdvNamedList* TSession::AlertList() const {
  if (!(m_flags & kAlertList)) return nullptr;
  TSessionAlertLists& lists = SessionAlertLists();
  std::lock_guard hold(lists.Lock);
  const auto found = lists.Lists.find(this);
  return found == lists.Lists.end() ? nullptr : found->second.Get();
}

void TSession::SetAlertList(TAdvRef<TAdvNamedList> list) const {
  TSessionAlertLists& lists = SessionAlertLists();
  TAdvRef<TAdvNamedList> old;  // released outside the lock
  std::lock_guard hold(lists.Lock);
  if (list) {
    TAdvRef<TAdvNamedList>& slot = lists.Lists[this];
    old = std::exchange(slot, std::move(list));
    m_flags |= kAlertList;
  } else if (m_flags & kAlertList) {
    if (auto found = lists.Lists.find(this); found != lists.Lists.end()) {
      old = std::move(found->second);
      lists.Lists.erase(found);
    }
    m_flags &= uint8_t(~kAlertList);
  }
}

TAdvNamedList& TSession::Alerts() const {
  if (TAdvNamedList* list = AlertList()) return *list;
  TAdvRef<TAdvNamedList> made;
  TAdvNamedList& list = ForceActivityAlerts(made, true);
  SetAlertList(std::move(made));
  return list;
}

bool TSession::HasAlerts() const {
  const TAdvNamedList* list = AlertList();
  return list && list->Count() > 0;
}

void TSession::AddHit(const THit& hit) {
  const int64_t t = hit.SecondStamp();
  const int64_t start = IsEmpty() ? t : std::min(t, m_start);
  const int64_t finish = IsEmpty() ? t : std::max(t, Finish());
  // Count the site first: if that fails the session is left unchanged.
  m_sites.AddHit(hit);
  SetSpan(start, finish);
  m_hits = SaturatingAdd32(m_hits, 1);
  m_size = SaturatingAdd(m_size, int64_t(hit.Size()));
}

void TSession::MergeFrom(const TSession& other) {
  if (&other == this) return;
  if (!other.IsEmpty())
    SetSpan(std::min(m_start, other.m_start), std::max(Finish(), other.Finish()));
  m_sites.MergeSites(other.m_sites);
  if (other.HasAlerts()) MergeActivityAlerts(Alerts(), *other.AlertList());
  m_hits = SaturatingAdd32(m_hits, other.m_hits);
  m_size = SaturatingAdd(m_size, other.m_size);
}

void TSession::AddAlert(TAdvNamed* alert) {
  if (!alert) Error("AddAlert", "Alert not assigned");
  alert->Retain();
  try {
    Alerts().Add(alert);
  } catch (...) {
    alert->Release();
    throw;
  }
}

bool TSession::OverlapsWithin(const TSession& other, int64_t gap) const {
  return SaturatingSub(other.m_start, gap) <= Finish() &&
         m_start <= SaturatingAdd(other.Finish(), gap);
}

void TSession::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  const auto& session = static_cast<const TSession&>(source);
  m_start = session.m_start;
  m_span = session.m_span;
  m_flags = uint8_t((m_flags & kAlertList) | (session.m_flags & kEmpty));
  m_hits = session.m_hits;
  m_size = session.m_size;
  m_sites = session.m_sites;
  if (TAdvNamedList* list = AlertList()) list->Clear();
  if (session.HasAlerts()) MergeActivityAlerts(Alerts(), *session.AlertList());
}

void TSession::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  int64_t start = m_start, finish = Finish();
  filer.Field("Start").DefineInteger64(start);
  filer.Field("Finish").DefineInteger64(finish);
  if (filer.IsReader()) SetSpan(start, finish);
  filer.Field("Hits").DefineInteger(m_hits);
  filer.Field("Size").DefineInteger64(m_size);
  TSites::DefineTable(filer, "Sites", m_sites);
  if (filer.IsReader()) {
    // Read into a list of its own, which becomes the session's (none when
    // it holds no alert).
    TAdvRef<TAdvNamedList> read;
    DefineActivityAlerts(filer, "Alerts", read, true);
    SetAlertList(std::move(read));
    return;
  }
  TAdvRef<TAdvNamedList> alerts = TAdvRef<TAdvNamedList>::Share(AlertList());
  DefineActivityAlerts(filer, "Alerts", alerts, true);
}

void TSession::AppendTagged(std::string& bytes, TAdvFiler& filer) {
  // What Save and Define write through the filer, byte for byte.
  TAdvTaggedBytes out(bytes);
  out.Begin();
  out.Integer64(m_start);
  out.Integer64(Finish());
  out.Integer(m_hits);
  out.Integer64(m_size);
  TSites::AppendTagged(bytes, m_sites);
  if (TAdvNamedList* list = AlertList()) {
    TAdvTaggedBytes::Flush(bytes, filer);
    TAdvRef<TAdvNamedList> alerts = TAdvRef<TAdvNamedList>::Share(list);
    DefineActivityAlerts(filer, "Alerts", alerts, true);
  } else {
    bytes += TaggedNoActivityAlerts(true);
  }
  out.End();
}

void TSession::Save(TAdvFiler& filer) {
  if (!TAdvTaggedBytes::Writes(filer) || typeid(*this) != typeid(TSession)) {
    TAdvPersistent::Save(filer);
    return;
  }
  thread_local std::string bytes;
  bytes.clear();
  AppendTagged(bytes, filer);
  TAdvTaggedBytes::Flush(bytes, filer);
}

// ---------------------------------------------------------------------------

void TSessions::Save(TAdvFiler& filer) {
  if (!TAdvTaggedBytes::Writes(filer) || typeid(*this) != typeid(TSessions)) {
    TAdvList::Save(filer);
    return;
  }
  static const std::string sessionClass = AdvNew<TSession>()->PersistedClassName();
  filer.DefineBegin();
  Define(filer);
  // The entries as the list's Save writes them: Begin, the object (a class
  // name, then the session) or nil, End.
  thread_local std::string bytes;
  bytes.clear();
  TAdvTaggedBytes out(bytes);
  for (int i = 0; i < Count(); ++i) {
    out.Begin();
    TSession* session = GetSession(i);
    if (!session) {
      out.Nil();
    } else if (typeid(*session) == typeid(TSession)) {
      out.Class(sessionClass);
      session->AppendTagged(bytes, filer);
    } else {
      TAdvTaggedBytes::Flush(bytes, filer);
      DefineEntry(filer, i);
    }
    out.End();
  }
  TAdvTaggedBytes::Flush(bytes, filer);
  filer.DefineEnd();
}

int TSessions::CompareEntries(TAdvObject* a, TAdvObject* b) const {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  const int64_t x = static_cast<TSession*>(a)->Start();
  const int64_t y = static_cast<TSession*>(b)->Start();
  return x < y ? -1 : (x > y ? 1 : 0);
}

int TSessions::IndexOf(TAdvObject* object) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (Entry(i) == object) return i;
  return -1;
}

TSession* TSessions::AddHit(const THit& hit) {
  const int64_t t = hit.SecondStamp();
  // Phase 1: the last session starting no later than t + Gap is the only one
  // that can hold t; earlier ones end more than Gap before it starts.
  const int64_t reach = SaturatingAdd(t, m_gap);
  int low = 0;
  int high = Count() - 1;
  int last = -1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    if (static_cast<TSession*>(Entry(middle))->Start() <= reach) {
      last = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }

  // Phase 2: that session if t lies within Gap of its end, else a new one
  // at the place the search ended.
  int index = last;
  TSession* session = nullptr;
  if (last >= 0 && t <= SaturatingAdd(static_cast<TSession*>(Entry(last))->Finish(), m_gap)) {
    session = static_cast<TSession*>(Entry(last));
    session->AddHit(hit);
  } else {
    index = last + 1;
    TAdvRef<TSession> made = AdvNew<TSession>();
    made->AddHit(hit);
    Insert(index, made.Get());
    session = made.Detach();
  }

  // Phase 3: a neighbour the session now reaches within Gap joins it.
  if (index + 1 < Count()) {
    TSession* next = static_cast<TSession*>(Entry(index + 1));
    if (SaturatingSub(next->Start(), session->Finish()) <= m_gap) {
      session->MergeFrom(*next);
      DeleteByIndex(index + 1);
    }
  }
  if (index > 0) {
    TSession* previous = static_cast<TSession*>(Entry(index - 1));
    if (SaturatingSub(session->Start(), previous->Finish()) <= m_gap) {
      session->MergeFrom(*previous);
      DeleteByIndex(index - 1);
    }
  }
  return session;
}

int TSessions::FindSession(int64_t t) const {
  for (int i = Count() - 1; i >= 0; --i) {
    const auto* session = static_cast<TSession*>(Entry(i));
    if (session->Start() <= t && t <= session->Finish()) return i;
  }
  return -1;
}

int64_t TSessions::TotalElapsed() const {
  int64_t total = 0;
  for (int i = 0; i < Count(); ++i)
    total = SaturatingAdd(total, static_cast<TSession*>(Entry(i))->ElapsedSeconds());
  return total;
}

int64_t TSessions::LastFinish() const {
  return Count() == 0 ? 0 : static_cast<TSession*>(Entry(Count() - 1))->Finish();
}

void TSessions::InsertSorted(TSession* session) {
  int low = 0;
  int high = Count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (static_cast<TSession*>(Entry(middle))->Start() <= session->Start())
      low = middle + 1;
    else
      high = middle;
  }
  Insert(low, session);
}

void TSessions::MergeSessions(const TSessions& other) {
  if (&other == this) return;
  for (int i = 0; i < other.Count(); ++i) {
    TSession* incoming = other.GetSession(i);
    if (!incoming || incoming->IsEmpty()) continue;
    TSession* target = nullptr;
    for (int j = 0; j < Count() && !target; ++j) {
      auto* own = static_cast<TSession*>(Entry(j));
      if (own->OverlapsWithin(*incoming, m_gap)) target = own;
    }
    if (target) {
      target->MergeFrom(*incoming);
    } else {
      incoming->Retain();
      try {
        InsertSorted(incoming);
      } catch (...) {
        incoming->Release();
        throw;
      }
    }
  }
  // A merge can move a session's Start before its predecessor's.
  Sort();
  Coalesce();
}

void TSessions::Coalesce() {
  for (int i = Count() - 1; i > 0; --i) {
    auto* later = static_cast<TSession*>(Entry(i));
    for (int j = i - 1; j >= 0; --j) {
      auto* earlier = static_cast<TSession*>(Entry(j));
      if (earlier->OverlapsWithin(*later, m_gap)) {
        earlier->MergeFrom(*later);
        DeleteByIndex(i);
        break;
      }
    }
  }
}

void TSessions::Load(TAdvFiler& filer) {
  TAdvList::Load(filer);
  for (int i = Count() - 1; i >= 0; --i) {
    auto* session = static_cast<TSession*>(Entry(i));
    if (session && !session->IsEmpty()) continue;
    if (session && session->Hits() > 0) Error("Load", "Session ends before it starts");
    DeleteByIndex(i);
  }
  Sort();
  // Sessions from a file are trusted to be apart by some gap, but not by
  // the current one: merge only those that really overlap.
  const int64_t gap = m_gap;
  m_gap = 0;
  try {
    Coalesce();
  } catch (...) {
    m_gap = gap;
    throw;
  }
  m_gap = gap;
}

void TSessions::Assign(const TAdvObject& source) {
  TAdvList::Assign(source);
  m_gap = static_cast<const TSessions&>(source).m_gap;
}
