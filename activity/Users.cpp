/*
 * Implements the user summary and the users table. A TUser counts the hits whose Source names it,
 * keeps the destination, protocol and source address of its latest hit, and holds its sessions and
 * alerts. TUsers renames users by merging or re-keying them. Its purge drops users and sessions
 * that ended by a cutoff, rebuilds the reports and alert groups, and returns the next time
 * something kept can expire. For a TAdvWriter, Save splits the bucket ranges between the caller
 * and one helper thread, and the caller writes every byte in bucket order. Loading reads into a
 * scratch table and moves its users over only when nothing failed.
 */
#include "activity/Users.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "activity/Reports.h"
#include "core/AdvBinaryFilers.h"
#include "core/AdvFilers.h"
#include "core/AdvHeldObjects.h"
#include "core/AdvPaths.h"
#include "core/AdvStreams.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TUser, TSummary)
ADV_CLASS_IMPL(TUsers, TSummaries)

int64_t DateTimeSeconds(double dateTime) {
  // Date-times count days, so one day is 86400 seconds: 0.5 becomes 43200. NaN and infinities give
  // 0, and values beyond about ±9.2e18 seconds clamp to the int64 limits instead of overflowing
  // the conversion.
  const double seconds = std::nearbyint(dateTime * 86400.0);
  if (!std::isfinite(seconds)) return 0;
  if (seconds >= 9.2e18) return INT64_MAX;
  if (seconds <= -9.2e18) return INT64_MIN;
  return int64_t(seconds);
}

TUser::TUser() : m_protocol(kProtocolUnknown) {}

TAdvNamedList& TUser::Alerts() const {
  return ForceActivityAlerts(m_alerts, false);
}

void TUser::ClearActivity() {
  m_sessions.Clear();
  if (m_alerts) m_alerts->Clear();
  m_destination.Clear();
  m_protocol = kProtocolUnknown;
  m_hits = 0;
  m_size = 0;
  m_ip = 0;
  m_accessed = 0;
}

// Hits and bytes always add. The other fields follow only a hit at least as late as the latest one
// seen, so a hit arriving out of order never replaces the destination. A hit with the same time as
// the latest one does replace it.
void TUser::AddHit(const THit& hit) {
  m_hits = SaturatingAdd32(m_hits, 1);
  m_size = SaturatingAdd(m_size, int64_t(hit.Size()));
  if (m_accessed > hit.Initiated()) return;
  m_destination.Assign(hit.Destination());
  m_protocol = hit.Protocol();
  // A zero source address keeps the last known one.
  if (hit.Data().SourceAddress != 0) m_ip = hit.Data().SourceAddress;
  m_accessed = hit.Initiated();
}

std::string_view TUser::KeyOfHit(const THit& hit) const {
  return hit.Source();
}

void TUser::MergeFrom(const TSummary& other) {
  const auto& user = static_cast<const TUser&>(other);
  // Merging a user into itself would double every count, so it is refused.
  if (&user == this) return;
  m_sessions.MergeSessions(user.m_sessions);
  if (user.HasAlerts()) MergeActivityAlerts(Alerts(), *user.m_alerts);
  m_hits = SaturatingAdd32(m_hits, user.m_hits);
  m_size = SaturatingAdd(m_size, user.m_size);
  // On equal times the other user's latest hit wins. The address is only filled when this user has
  // none.
  if (m_accessed > user.m_accessed) return;
  m_destination = user.m_destination;
  m_protocol = user.m_protocol;
  m_accessed = user.m_accessed;
  if (m_ip == 0) m_ip = user.m_ip;
}

// Hits and bytes are rebuilt from the sessions that remain, saturating like AddHit, so a purge
// that deletes sessions leaves consistent totals.
void TUser::Recount() {
  int32_t hits = 0;
  int64_t size = 0;
  for (int i = 0; i < m_sessions.Count(); ++i) {
    const TSession* session = m_sessions.GetSession(i);
    hits = SaturatingAdd32(hits, session->Hits());
    size = SaturatingAdd(size, session->Size());
  }
  m_hits = hits;
  m_size = size;
}

bool TUser::IsActive(double now) const {
  // `now` is a date-time while the sessions' finish is in seconds. A user whose last session ended
  // 100 s ago with a gap of 300 s is active. SaturatingSub keeps extreme values from wrapping.
  return SaturatingSub(DateTimeSeconds(now), m_sessions.LastFinish()) <= m_sessions.Gap();
}

std::string TUser::StatusText(double now) const {
  return IsActive(now) ? m_destination.Str() : std::string("Idle");
}

TSession* TUser::LatestSession() const {
  // Sessions are sorted by Start and never overlap, so the last one ends
  // last: no walk over a busy user's sessions at every refresh.
  const int count = m_sessions.Count();
  return count > 0 ? m_sessions.GetSession(count - 1) : nullptr;
}

void TUser::Assign(const TAdvObject& source) {
  TSummary::Assign(source);
  const auto& user = static_cast<const TUser&>(source);
  m_ip = user.m_ip;
  m_hits = user.m_hits;
  m_size = user.m_size;
  m_destination = user.m_destination;
  m_protocol = user.m_protocol;
  m_sessions.Assign(user.m_sessions);
  // Existing alerts are dropped first so the result holds exactly the source's alerts, not a merge
  // with the old ones.
  if (m_alerts) m_alerts->Clear();
  if (user.HasAlerts()) MergeActivityAlerts(Alerts(), *user.m_alerts);
  m_accessed = user.m_accessed;
}

void TUser::Define(TAdvFiler& filer) {
  TSummary::Define(filer);
  filer.Field("IP").DefineCardinal(m_ip);
  filer.Field("Hits").DefineInteger(m_hits);
  filer.Field("Size").DefineInteger64(m_size);
  m_destination.Define(filer, "Destination");
  filer.Field("Protocol").DefineEnumerated(m_protocol);
  DefineHeldObject(filer, "Sessions", m_sessions, [this] { m_sessions.Clear(); });
  DefineActivityAlerts(filer, "Alerts", m_alerts, false);
  filer.Field("Accessed").DefineReal(m_accessed);
  // A stored protocol past kProtocolCount reads as Unknown, like TSiteEntry does.
  if (filer.IsReader() && m_protocol >= kProtocolCount) m_protocol = kProtocolUnknown;
}

void TUser::Save(TAdvFiler& filer) {
  // The hand-written path is only taken for tagged-byte writers and an exact TUser: a subclass may
  // define more fields than these.
  if (!TAdvTaggedBytes::Writes(filer) || typeid(*this) != typeid(TUser)) {
    TAdvPersistent::Save(filer);
    return;
  }
  // What Save and Define write through the filer, byte for byte.
  static const std::string sessionsClass = AdvNew<TSessions>()->PersistedClassName();
  thread_local std::string bytes;
  bytes.clear();
  TAdvTaggedBytes out(bytes);
  out.Begin();
  out.String(Name());
  out.Integer(int32_t(m_ip));
  out.Integer(m_hits);
  out.Integer64(m_size);
  out.String(m_destination.Str());
  out.Enumerated(m_protocol);
  out.Class(sessionsClass);
  // Sessions and alerts write straight through the filer, so the buffered bytes must reach it
  // first to keep the field order of Define.
  TAdvTaggedBytes::Flush(bytes, filer);
  m_sessions.Save(filer);
  if (m_alerts) {
    TAdvTaggedBytes::Flush(bytes, filer);
    DefineActivityAlerts(filer, "Alerts", m_alerts, false);
  } else {
    bytes += TaggedNoActivityAlerts(false);
  }
  out.Real(m_accessed);
  out.End();
  TAdvTaggedBytes::Flush(bytes, filer);
}

// ---------------------------------------------------------------------------

namespace {

// Tells every alert of the user and of its sessions whose it is now.
void ReassignAlerts(const TUser& user, TActivityAlertSink& alerts) {
  // The alert sink is told the user's current name for every non-null alert in the user's list and
  // in each session's list.
  auto tell = [&](const TAdvNamedList& list) {
    for (int i = 0; i < list.Count(); ++i)
      if (TAdvNamed* alert = list.GetItem(i)) alerts.SetUserOf(*alert, user.Name());
  };
  if (user.HasAlerts()) tell(user.Alerts());
  for (int i = 0; i < user.Sessions().Count(); ++i)
    if (const TSession* session = user.Sessions().GetSession(i); session->HasAlerts())
      tell(session->Alerts());
}

}  // namespace

TUser* TUsers::RenameUser(std::string_view oldName, std::string_view newName,
                          TActivityAlertSink* alerts) {
  TUser* user = FindUser(oldName);
  if (!user) return nullptr;
  TUser* result = FindUser(newName);
  // When the new name already belongs to another user, the old user's activity merges into it and
  // the old entry leaves the table. Otherwise the user is re-keyed; this also covers a rename that
  // only changes ASCII case.
  if (result && result != user) {
    result->MergeFrom(*user);
    Remove(*user);
  } else {
    // The table owns the entry: keep it alive while it is out of the table.
    TAdvRef<TUser> held = TAdvRef<TUser>::Share(user);
    // The entry must leave the table and come back, because its bucket depends on its name.
    Remove(*user);
    user->SetName(newName);
    Add(user);
    // The table holds the entry again, so the extra reference is given up without releasing it.
    held.Detach();
    result = user;
  }
  if (alerts) ReassignAlerts(*result, *alerts);
  return result;
}

int64_t TUsers::Purge(const TActivityPurge& purge, TUserReport& active, TUserReport& idle,
                      TActivityAlertSink* alerts) {
  // The groups are emptied and then refilled with only the alerts that survive the purge.
  if (alerts) alerts->ClearGroups();
  active.Clear();
  idle.Clear();
  const int64_t cutoff = purge.CutoffSeconds;
  // Horizon is the earliest second at which a kept alert or session could fall to a later cutoff.
  // It stays at INT64_MAX when nothing is kept.
  int64_t horizon = std::numeric_limits<int64_t>::max();
  std::vector<TUser*> gone;

  ForEach([&](TAdvHashable* entry) {
    auto* user = static_cast<TUser*>(entry);
    const TSession* latest = user->LatestSession();
    if (!latest || latest->Finish() <= cutoff) {
      // Users are removed after the walk, not while ForEach is still visiting the table.
      gone.push_back(user);
      return;
    }

    // The user's own alerts: those raised by the cutoff go, the rest are shown.
    if (alerts && user->HasAlerts()) {
      TAdvNamedList& own = user->Alerts();
      // The walk runs backwards so that deleting by index never skips an item. Null items are
      // deleted as well.
      for (int i = own.Count() - 1; i >= 0; --i) {
        TAdvNamed* alert = own.GetItem(i);
        if (!alert) {
          own.DeleteByIndex(i);
        } else if (const double alerted = alerts->AlertedOf(*alert) * 86400.0;
                   alerted <= double(cutoff)) {
          alerts->Dismiss(*alert);
          own.DeleteByIndex(i);
        } else if (alerted < double(horizon)) {
          // The lowest whole second at or past the alert's time.
          horizon = int64_t(std::ceil(alerted));
        }
      }
      for (int i = 0; i < own.Count(); ++i) alerts->AddToGroups(*own.GetItem(i));
    }

    // Sessions that ended by the cutoff go with their alerts.
    TSessions& sessions = user->Sessions();
    bool removed = false;
    for (int i = sessions.Count() - 1; i >= 0; --i) {
      const int64_t finish = sessions.GetSession(i)->Finish();
      if (finish <= cutoff) {
        sessions.DeleteByIndex(i);
        removed = true;
      } else {
        horizon = std::min(horizon, finish);
      }
    }
    // Recounting happens only when something went, so an untouched user keeps its counts as they
    // were.
    if (removed) user->Recount();
    if (alerts) {
      for (int i = 0; i < sessions.Count(); ++i) {
        const TSession* session = sessions.GetSession(i);
        if (!session->HasAlerts()) continue;
        const TAdvNamedList& list = session->Alerts();
        for (int j = 0; j < list.Count(); ++j)
          if (TAdvNamed* alert = list.GetItem(j)) alerts->AddToGroups(*alert);
      }
    }

    // Filed after the purge, so the reports' totals count only what is kept.
    sessions.SetGap(purge.Gap);
    if (!purge.FillReports) return;
    if (user->IsActive(purge.Now))
      active.AddUser(user, purge.Now);
    else
      idle.AddUser(user, purge.Now);
  });

  for (TUser* user : gone) Remove(*user);
  // The horizon is returned whether or not the reports were filled.
  if (!purge.FillReports) return horizon;
  const TUserOrder order = purge.SortRecent ? TUserOrder::Recent : TUserOrder::Name;
  active.SortBy(order);
  idle.SortBy(order);
  return horizon;
}

namespace {

// The entries of the buckets [from, to) that the table saves, as the
// hash's Save writes each one.
void SaveBuckets(TAdvFiler& filer, const TAdvHash& table, size_t from, size_t to) {
  for (size_t bucket = from; bucket < to; ++bucket)
    for (TAdvHashable* entry = table.BucketHead(int(bucket)); entry; entry = entry->Next()) {
      // Entries the table does not save are skipped. Each saved one is framed by Begin and End, as
      // the hash's own Save writes it.
      if (!table.SavesEntry(*entry)) continue;
      filer.DefineBegin();
      TAdvObject* object = entry;
      filer.DefineObject(object, nullptr);
      filer.DefineEnd();
    }
}

// The runs the helper has written and not yet handed over, in order.
struct TSaveHandOver {
  std::mutex Lock;
  std::condition_variable Changed;
  // Holds finished runs with their run numbers, in ascending order, because the helper takes runs
  // in increasing order.
  std::deque<std::pair<size_t, TAdvRef<TAdvCollectingStream>>> Ready;
  size_t NextRun = 0;  // the next run either thread may take
  std::exception_ptr Failure;
  bool Finished = false;  // the helper wrote its last run, or failed
  bool Stop = false;      // the caller gave up
};

}  // namespace

void TUsers::Save(TAdvFiler& filer) {
  // Only an exact TAdvWriter can have runs written into separate writers and copied byte for byte.
  // Small tables are not worth a thread.
  if (typeid(filer) != typeid(TAdvWriter) || Count() < kParallelSaveFrom) {
    TSummaries::Save(filer);
    return;
  }
  // A run is a range of buckets holding about kSaveRun users (the hash
  // spreads them evenly), walked in the table's order.
  const size_t buckets = size_t(Capacity());
  // For example, with kSaveRun 500, 1024 buckets and 8192 users, runBuckets is 62 and runs is 17;
  // the last run is [992, 1024). The max keeps a run at one bucket or more.
  const size_t runBuckets = std::max<size_t>(1, kSaveRun * buckets / size_t(Count()));
  const size_t runs = (buckets + runBuckets - 1) / runBuckets;
  const auto bounds = [&](size_t run) {
    return std::pair<size_t, size_t>(run * runBuckets, std::min(buckets, (run + 1) * runBuckets));
  };

  TSaveHandOver handOver;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        for (;;) {
          size_t run;
          {
            std::unique_lock lock(handOver.Lock);
            // The helper waits while two runs are queued, so memory for unwritten runs stays
            // bounded.
            handOver.Changed.wait(lock, [&] { return handOver.Stop || handOver.Ready.size() < 2; });
            if (handOver.Stop || handOver.NextRun >= runs) break;
            run = handOver.NextRun++;
          }
          TAdvRef<TAdvCollectingStream> bytes = AdvNew<TAdvCollectingStream>();
          TAdvRef<TAdvWriter> writer = AdvNew<TAdvWriter>();
          writer->SetStream(bytes.Get());
          const auto [from, to] = bounds(run);
          SaveBuckets(*writer, *this, from, to);
          std::lock_guard lock(handOver.Lock);
          handOver.Ready.emplace_back(run, std::move(bytes));
          handOver.Changed.notify_all();
        }
      } catch (...) {
        std::lock_guard lock(handOver.Lock);
        handOver.Failure = std::current_exception();
      }
      std::lock_guard lock(handOver.Lock);
      handOver.Finished = true;
      handOver.Changed.notify_all();
    });
  } catch (const std::system_error&) {
    TSummaries::Save(filer);  // no second thread to be had
    return;
  }
  // The helper ends before this frame does, however the writing ends.
  struct TJoin {
    TSaveHandOver& HandOver;
    std::thread& Helper;
    // Setting Stop and joining, even on an exception, keeps the helper from using handOver, bounds
    // or the table after this frame ends.
    ~TJoin() {
      {
        std::lock_guard lock(HandOver.Lock);
        HandOver.Stop = true;
        HandOver.Changed.notify_all();
      }
      Helper.join();
    }
  } join{handOver, helper};

  // Both threads take the next run as they come free, so that neither waits
  // on the other for long: this one also writes every byte to the file. It
  // writes the helper's runs that come before its own first, in order.
  size_t written = 0;  // runs in the file
  const auto writeHelperRuns = [&](size_t before) {
    while (written < before) {
      TAdvRef<TAdvCollectingStream> bytes;
      {
        std::unique_lock lock(handOver.Lock);
        handOver.Changed.wait(lock, [&] { return !handOver.Ready.empty() || handOver.Finished; });
        // The next run to write must head the queue. If the helper finished without it, the
        // helper's failure is rethrown, or Error is raised when there was none.
        if (handOver.Ready.empty() || handOver.Ready.front().first != written) {
          if (handOver.Failure) std::rethrow_exception(handOver.Failure);
          Error("Save", "A part of the users table was not written");
        }
        bytes = std::move(handOver.Ready.front().second);
        handOver.Ready.pop_front();
        handOver.Changed.notify_all();
      }
      // The helper's bytes are already in the writer's format and go straight to the stream.
      filer.Stream()->Write(bytes->Bytes().data(), uint32_t(bytes->Bytes().size()));
      ++written;
    }
  };
  filer.DefineBegin();
  Define(filer);
  for (;;) {
    size_t run;
    {
      std::lock_guard lock(handOver.Lock);
      // `runs` means no runs are left: writeHelperRuns then drains all remaining helper runs
      // before the loop ends.
      run = handOver.NextRun < runs ? handOver.NextRun++ : runs;
    }
    writeHelperRuns(run);
    if (run >= runs) break;
    const auto [from, to] = bounds(run);
    // Every run below `run` is in the file by now, so this run is written in its place in the
    // order.
    SaveBuckets(filer, *this, from, to);
    ++written;
  }
  filer.DefineEnd();
}

void TUsers::TakeUsersFrom(TUsers& other) {
  if (&other == this) return;
  // References hold each user while `other` is cleared. After the transfer they are detached,
  // leaving the table as the only owner.
  std::vector<TAdvRef<TUser>> moved;
  moved.reserve(size_t(other.Count()));
  other.ForEach([&](TAdvHashable* entry) {
    moved.push_back(TAdvRef<TUser>::Share(static_cast<TUser*>(entry)));
  });
  other.Clear();
  // The users this table held before are discarded, not merged.
  Clear();
  for (TAdvRef<TUser>& user : moved) {
    Add(user.Get());
    user.Detach();
  }
}

// ---------------------------------------------------------------------------

std::string LoadUsersFile(TUsers& users, const std::string& fileName) {
  // A missing file is not an error, and the users stay as they were.
  if (!FileExists(fileName)) return {};
  TAdvRef<TUsers> scratch = AdvNew<TUsers>();
  std::string error = AdvLoadKeepingBad(*scratch, fileName, &TAdvReader::ClassInfo);
  // A load that reports an error leaves `users` untouched.
  if (error.empty()) users.TakeUsersFrom(*scratch);
  return error;
}

void SaveUsersFile(TUsers& users, const std::string& fileName) {
  // Names TAdvWriter as the filer class, the only one TUsers::Save splits across two threads.
  users.SaveToFile(fileName, &TAdvWriter::ClassInfo);
}
