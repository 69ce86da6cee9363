#include "engine/Monitors.h"

#include <exception>
#include <utility>

#include "activity/Reports.h"
#include "activity/Users.h"
#include "alerts/AlertActions.h"
#include "alerts/AlertQueues.h"
#include "alerts/Alerts.h"
#include "alerts/EngineSettings.h"
#include "alerts/TrackingLogs.h"
#include "alerts/Triggers.h"
#include "classify/Aliases.h"
#include "classify/Profiles.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvPaths.h"
#include "core/AdvXMLFilers.h"
#include "engine/HitEnrichers.h"
#include "mail/EmailTasks.h"
#include "monitor/CompressFiles.h"
#include "monitor/HitFilters.h"
#include "monitor/HitIndicies.h"
#include "monitor/Hits.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "platform/Clock.h"

ADV_CLASS_IMPL(TMonitor, TAdvPersistent)
ADV_EXCEPTION_IMPL(EMonitor, EAdvanced)

namespace {

// A ring's hits were written on the input's thread, so what the engine reads
// of one (a few texts, the numbers, the activity line, the user it belongs
// to) sits in the other core's cache. Hints given a few hits ahead bring it
// over while the hits before it are worked on. Distances are in hits.
constexpr uint32_t kHintRecord = 6;   // the record's lines and the line's string
constexpr uint32_t kHintDerived = 5;  // what those lead to: line text, user's bucket
// Then, a place nearer each turn, with the code made for the bucket: the
// user's entry (four ahead), the slots of the sessions the hit's session
// search reads (three), those sessions (two), and the sites of the latest
// one (one).
constexpr uint32_t kHintCodes = 8;  // places remembered, a power of two
static_assert(kHintDerived < kHintCodes && (kHintCodes & (kHintCodes - 1)) == 0);

void HintLine(const TVexaHit& hit) {
  const std::string& line = hit.ActivityLine();
  for (size_t at = 0; at < line.size(); at += 64) __builtin_prefetch(line.data() + at);
}

}  // namespace

TMonitor::TMonitor()
    : m_settings(&m_ownSettings),
      m_loaderClasses(AdvNew<TLoaderClasses>()),
      m_inputs(AdvNew<TMonitorFolders>()),
      m_triggers(AdvNew<TTriggers>()),
      m_profiles(AdvNew<TProfiles>()),
      m_users(AdvNew<TUsers>()),
      m_hosts(AdvNew<THosts>()),
      m_userNames(AdvNew<TAliases>()),
      m_siteNames(AdvNew<TSitenames>()),
      m_fileTypes(AdvNew<TFileTypes>()),
      m_departments(AdvNew<TDepartments>()),
      m_groups(AdvNew<TGroups>()),
      m_activeUsers(AdvNew<TOnlineUsers>()),
      m_idleUsers(AdvNew<TOfflineUsers>()),
      m_issues(AdvNew<TVexaIssues>()),
      m_noInputs(AdvNew<TVexaIssue>()),
      m_hitIndex(AdvNew<THitIndicies>()),
      m_hitFile(AdvNew<TCompressFile>()),
      m_alertQueue(AdvNew<TAlertQueue>()) {
  m_hitIndex->AttachFile(m_hitFile.Get());
  // The store only notes the restart here: it may come in the middle of
  // Open or at the end of a batch, and the activity is reset where nothing
  // is using stored hits (HandleStoreRestart).
  m_hitIndex->SetOnRestart([this](const std::string& message) { m_storeRestart = message; });
  // Pages lost to a failed write void nothing else: told as they are.
  m_hitIndex->SetOnNotice([this](const std::string& message) { Report(message); });
  m_hosts->SetSources(m_userNames.Get(), m_siteNames.Get());
  m_context.HitStore = m_hitIndex.Get();
  m_context.Queue = m_alertQueue.Get();
  // A raised alert joins its group at once; the purge only drops and sorts.
  m_context.Groups = m_groups.Get();
  m_context.RaiseAlert = [this](TAlert& alert) { RaiseAlert(alert); };
  m_noInputs->SetTitle(kNoInputsTitle);
  m_noInputs->SetText(kNoInputsText);
  m_noInputs->SetStyle(kIssueNoInputs);
  m_noInputs->SetActive(true);
  m_noInputs->SetPending(true);
}

TMonitor::~TMonitor() = default;

void TMonitor::BeforeDestruction() {
  // Input threads call back into their inputs; they must end before any
  // member goes. Close is safe on a closed engine.
  try {
    Close();
  } catch (...) {
    // Nothing can be reported from a destructor; the file is closed anyway.
  }
}

void TMonitor::SetSettings(TEngineSettings* settings) {
  if (!settings) Error("SetSettings", "Parameter not assigned");
  m_settings = settings;
  if (m_trackingLog) m_trackingLog->SetSettings(m_settings);
}

void TMonitor::SetTrackingLog(TTrackingLog* log) {
  m_trackingLog = TAdvRef<TTrackingLog>::Share(log);
  if (!log) return;
  // The log reads the engine's own tables: user names for the user text,
  // departments for its filter, the hit store for an alert's latest hit.
  log->SetSettings(m_settings);
  log->SetUserNames(m_userNames.Get());
  log->SetDepartments(m_departments.Get());
  log->SetHitStore(m_hitIndex.Get());
}

void TMonitor::SetEmailDispatcher(TEmailDispatcher* dispatcher) {
  m_dispatcher = TAdvRef<TEmailDispatcher>::Share(dispatcher);
}

std::vector<std::string> TMonitor::TakeErrors() {
  std::vector<std::string> taken;
  taken.swap(m_errors);
  return taken;
}

std::string TMonitor::IndexFileName() const {
  return IncludeTrailingDelimiter(m_stateFolder) + kIndexFileName;
}

std::string TMonitor::HitFileName() const {
  return IncludeTrailingDelimiter(m_stateFolder) + kHitFileName;
}

// ---------------------------------------------------------------------------
// Life

void TMonitor::Open() {
  if (m_open) return;
  if (m_stateFolder.empty()) Error("Open", "No state folder set");
  // 1-3. The index, then the hit file: kept only with a readable index that
  // matches it; otherwise created anew, and then nothing may refer to the
  // hits of before.
  m_storeRestart.clear();
  const THitIndicies::TOpened opened = m_hitIndex->Open(
      IndexFileName(), HitFileName(), [this](const std::string& name) { LoadIndex(name); });
  if (opened == THitIndicies::TOpened::Lost) Reset();
  // The index of the save before the last: the numbers handed out since
  // then are not in the store, and new hits will take them again.
  if (opened == THitIndicies::TOpened::Previous) ForgetStoredHits(m_hitIndex->Capacity());
  if (!m_storeRestart.empty()) Report(std::exchange(m_storeRestart, {}));
  // 4. The tables, in this order.
  m_hosts->Reindex();
  m_profiles->Rebuild();
  m_fileTypes->Reindex();
  m_departments->Reindex();
  // The inputs name their hits from the first one on; should that fail, the
  // engine names them, and tries again at the next cycle.
  try {
    RefreshEnrichers();
  } catch (const std::exception& e) {
    Report(e.what());
  }
  // 5. The settings the inputs' passes read are theirs before the first.
  const double now = AdvNow();
  for (int i = 0; i < m_inputs->Count(); ++i) ApplyInputSettings(*m_inputs->Input(i), now);
  m_inputs->StartAll();
  m_open = true;
}

void TMonitor::Close() {
  // Each table is closed even when the hit file fails to close; the first
  // error then goes on.
  std::exception_ptr failure;
  try {
    m_hitIndex->CloseFile();
  } catch (...) {
    failure = std::current_exception();
  }
  m_inputs->StopAll();
  for (int i = 0; i < m_inputs->Count(); ++i) m_inputs->Input(i)->SetEnricher(nullptr);
  m_enricher.reset();
  m_profiles->Unprepare();
  m_hosts->ClearIndex();
  m_fileTypes->ClearIndex();
  m_departments->ClearIndex();
  m_open = false;
  if (failure) std::rethrow_exception(failure);
}

void TMonitor::StopInputs() {
  m_inputs->StopAll();
  if (m_open) ServeInputs(true);
}

void TMonitor::Restart() {
  Close();
  Open();
}

void TMonitor::Reset() {
  ++m_activityChanges;
  ++m_groupsGeneration;
  ++m_reportsFiled;
  m_users->Clear();
  // Only an open store can be emptied (index and file go together); a
  // closed one keeps its hits, which nothing refers to any more.
  if (m_hitFile->IsOpen()) m_hitIndex->Clear();
  m_activeUsers->Clear();
  m_idleUsers->Clear();
  m_groups->Clear();
  m_alertQueue->Clear();
  ResetTriggerState();
}

void TMonitor::HandleStoreRestart() {
  if (m_storeRestart.empty()) return;
  const std::string message = std::exchange(m_storeRestart, {});
  // A busy proxy fills the store within a day: resetting the activity for
  // it wiped every user, session and alert, where only the stored hits are
  // lost.
  ForgetStoredHits();
  Report(message);
}

void TMonitor::ForgetStoredHits(int32_t first) {
  ++m_activityChanges;
  const auto forgetIn = [first](TAlert& alert) {
    if (first <= 0)
      alert.Hits().Clear();
    else if (alert.Hits().Count() > 0 && alert.Hits().Max() >= first)
      alert.Hits().RemoveRange(first, INT32_MAX);
  };
  const auto forget = [&](const TAdvNamedList& alerts) {
    for (int i = 0; i < alerts.Count(); ++i)
      if (auto* alert = AdvCast<TAlert>(alerts.GetItem(i))) forgetIn(*alert);
  };
  m_users->ForEach([&](TAdvHashable* entry) {
    auto* user = static_cast<TUser*>(entry);
    if (user->HasAlerts()) forget(user->Alerts());
    const TSessions& sessions = user->Sessions();
    for (int i = 0; i < sessions.Count(); ++i)
      if (const TSession* session = sessions.GetSession(i); session->HasAlerts())
        forget(session->Alerts());
  });
  // Alerts waiting for their announcement are among the users' already,
  // unless the user has gone since.
  for (int i = 0; i < m_alertQueue->Count(); ++i)
    if (auto* item = AdvCast<TAlertQueueItem>(m_alertQueue->GetItem(i)))
      if (TAlert* alert = item->Alert()) forgetIn(*alert);
  m_triggers->DropHitsPast(first);
}

// ---------------------------------------------------------------------------
// The index file

void TMonitor::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  // A stored nil would take the store away from its file: refuse it.
  if (filer.IsReader() && filer.Peek() != TAdvFilerKind::Object)
    Error("Define", "The hit index is missing");
  filer.Field("Indicies").DefineObjectRef(m_hitIndex);
  if (filer.IsReader()) m_indexRead = true;
}

void TMonitor::LoadIndex(const std::string& fileName) {
  const std::string name = fileName.empty() ? IndexFileName() : fileName;
  // The reader passes over a file that holds no object at all without a
  // word; such a file is as damaged as one that fails half-way.
  m_indexRead = false;
  LoadFromFile(name, &TAdvXMLReader::ClassInfo);
  if (!m_indexRead) Error("LoadIndex", "No hit index found in " + name);
}

void TMonitor::SaveIndex() {
  // The index must never list pages the file has not received.
  if (m_hitFile->IsOpen()) {
    m_hitIndex->Sync();
    m_hitFile->Flush();
  }
  SaveToFile(IndexFileName(), &TAdvXMLWriter::ClassInfo);
}

// ---------------------------------------------------------------------------
// The processing cycle

bool TMonitor::ProcessCycle() {
  if (!m_open) return false;
  ++m_counters.Cycles;
  ServeInputs(false);
  return HasQueuedHits();
}

void TMonitor::ServeInputs(bool drain) {
  try {
    RefreshEnrichers();
    m_hitIndex->BeginBatch();
    HandleStoreRestart();  // a store that started afresh as the batch began
    for (int i = 0; i < m_inputs->Count(); ++i) {
      TMonitorFolder& input = *m_inputs->Input(i);
      if (!drain) {
        ServeInput(input);
        continue;
      }
      while (input.HasHits()) {
        try {
          TakeHits(input, UINT32_MAX);
        } catch (const std::exception& e) {
          Report(e.what());  // that hit is gone; the others still count
        }
      }
    }
  } catch (const std::exception& e) {
    Report(e.what());
  }
  // The batch end and the dispatch run however the loop ended.
  try {
    m_hitIndex->EndBatch();
  } catch (const std::exception& e) {
    Report(e.what());
  }
  // Before the alert lines and e-mails read the alerts' hits: after a
  // restart half-way through the batch their numbers name other hits.
  HandleStoreRestart();
  // Writes the alert lines and flushes the tracking log.
  DispatchQueuedAlerts();
}

void TMonitor::ApplyInputSettings(TMonitorFolder& input, double now) {
  input.SetRetentionBoundary(m_settings->PurgeCutoff(now));
  input.SetFailedInputRetrySeconds(m_settings->FailedInputRetryTime());
}

void TMonitor::ServeInput(TMonitorFolder& input) {
  ApplyInputSettings(input, m_localClock.Now());
  // A thread that failed has recorded its issue; stopping it and disabling
  // the input is the main thread's part.
  input.CheckFailure();
  if (input.IssuePending()) {
    PlaySound(kSoundKeyInputIssue);
    input.ClearPending();
  }
  if (!input.Enabled()) return;
  TakeHits(input, kInputBudget);
}

void TMonitor::TakeHits(TMonitorFolder& input, uint32_t budget) {
  const uint32_t start = platform::TickCount();
  // The user codes of the hits ahead, by their place in the ring counted
  // from the first hit taken here.
  struct {
    uint32_t Code = 0;
    bool Set = false;
  } codes[kHintCodes];
  uint32_t taken = 0;
  // The local time of the hits is read again whenever the budget's clock
  // has moved on.
  uint32_t elapsed = 0;
  uint32_t nowElapsed = 0;
  double now = m_localClock.Now();
  while (input.HasHits()) {
    if (taken % kBudgetClockEvery == 0 && (elapsed = platform::TicksSince(start)) >= budget) break;
    if (const TVexaHit* ahead = input.Ahead(kHintRecord)) ahead->HintEngineLines();
    if (const auto& at = codes[(taken + 1) % kHintCodes]; at.Set)
      m_users->PrefetchLatestSites(at.Code);
    if (const auto& at = codes[(taken + 2) % kHintCodes]; at.Set)
      m_users->PrefetchSessions(at.Code);
    if (const auto& at = codes[(taken + 3) % kHintCodes]; at.Set)
      m_users->PrefetchSessionSlots(at.Code);
    if (const auto& at = codes[(taken + 4) % kHintCodes]; at.Set) m_users->PrefetchChain(at.Code);
    if (const TVexaHit* ahead = input.Ahead(kHintDerived)) {
      HintLine(*ahead);
      auto& derived = codes[(taken + kHintDerived) % kHintCodes];
      derived.Code = m_users->CodeOfHit(*ahead);
      derived.Set = true;
      m_users->PrefetchBucket(derived.Code);
    }
    codes[taken % kHintCodes].Set = false;
    ++taken;
    TVexaHit& hit = input.Front();
    try {
      // Named on the input's thread as a rule; again here when the tables
      // changed after it was read.
      if (hit.EnrichedBy() != m_enricherSerial) m_enricher->Enrich(hit);
      if (PassesFilters(input, hit)) {
        if (elapsed != nowElapsed) {
          now = m_localClock.Now();
          nowElapsed = elapsed;
        }
        ProcessHit(hit, now);
        m_hitsAccepted = true;
        ++m_counters.Accepted;
      } else {
        ++m_counters.Filtered;
      }
    } catch (...) {
      // The hit goes whatever happened to it: a hit that fails would fail
      // again on every cycle and hold up its input for good.
      input.Pop();
      ++m_counters.Failed;
      throw;
    }
    input.Pop();
  }
}

void TMonitor::RefreshEnrichers() {
  // Activity lines are made on the inputs' threads while the log wants them.
  TAliases* lineNames = nullptr;
  std::string separator;
  if (m_trackingLog && m_trackingLog->UserNames() && m_settings->TrackingLogActivity() &&
      !m_settings->TrackingLogLocation().empty()) {
    lineNames = m_trackingLog->UserNames();
    separator = m_settings->FormatSettings().TimeSeparator;
  }
  const auto make = [&](uint64_t serial) {
    auto enricher =
        std::make_unique<THitEnricher>(*m_hosts, *m_departments, *m_fileTypes, *m_profiles, serial);
    if (lineNames) enricher->SetActivityLines(*lineNames, separator);
    return enricher;
  };
  if (!m_enricher || !m_enricher->Reflects(*m_hosts, *m_departments, *m_fileTypes, *m_profiles) ||
      !m_enricher->MakesActivityLines(lineNames, separator))
    m_enricher = make(++m_enricherSerial);
  for (int i = 0; i < m_inputs->Count(); ++i) {
    TMonitorFolder& input = *m_inputs->Input(i);
    if (input.EnricherSerial() != m_enricherSerial) input.SetEnricher(make(m_enricherSerial));
  }
}

bool TMonitor::PassesFilters(TMonitorFolder& input, const TVexaHit& hit) {
  return input.Filters().Passes(hit);
}

void TMonitor::ProcessHit(TVexaHit& hit, double now) {
  if (m_trackingLog) {
    // The line the input made; naming the hit again here emptied it.
    if (!hit.ActivityLine().empty())
      m_trackingLog->WriteHitLine(hit, hit.ActivityLine());
    else
      m_trackingLog->WriteHit(hit);
  }
  // Until the hit is counted the next refresh purges in full: a hit that
  // fails half-way may leave a user without a session for it to drop.
  const int64_t lowest = std::exchange(m_purgeLowest, std::numeric_limits<int64_t>::min());
  const int32_t users = m_users->Count();
  TUser* user = m_users->FindForHit(hit);
  m_purgeUsersMade += m_users->Count() - users;
  user->Sessions().SetGap(m_settings->Threshold());
  TSession* session = user->Sessions().AddHit(hit);
  ++m_hitsCounted;
  m_purgeLowest = std::min(lowest, session->Start());
  // The retention boundary as of this hit: alerts of sessions that began
  // before it are recorded but not raised.
  m_context.Now = now;
  m_context.Cutoff = m_settings->PurgeCutoff(now);
  m_context.CutoffSeconds = m_settings->PurgeCutoffSeconds(now);
  m_context.Settings = m_settings;
  m_triggers->EvaluateAll(*user, *session, hit, m_context);
}

int64_t TMonitor::RetentionBoundary() const {
  return m_settings->PurgeCutoffSeconds(AdvNow());
}

void TMonitor::ResetTriggerState() {
  m_triggers->Reset();
}

void TMonitor::DispatchQueuedAlerts() {
  TAlertActionContext context;
  context.Settings = m_settings;
  context.TrackingLog = m_trackingLog.Get();
  context.Users = m_users.Get();
  context.HitStore = m_hitIndex.Get();
  if (m_dispatcher) context.SendEmail = EmailSinkFor(*m_dispatcher);
  context.Mailed = m_mailed;
  try {
    DispatchAlerts(*m_alertQueue, context);
  } catch (const std::exception& e) {
    Report(e.what());
  }
}

// ---------------------------------------------------------------------------
// Alerts

void TMonitor::RaiseAlert(TAlert& alert) {
  m_purgeRaised = true;
  m_alertRaised = true;
  ++m_counters.AlertsRaised;
  if (m_settings->PlaySound()) PlaySound(std::string(PrioritySoundName(alert.Priority())));
}

void TMonitor::DismissAlert(TAlert& alert) {
  ++m_activityChanges;
  ++m_groupsGeneration;
  m_groups->DismissAlert(&alert);
}

void TMonitor::DismissGroup(std::string_view key) {
  ++m_activityChanges;
  ++m_groupsGeneration;
  m_groups->DismissGroup(key);
}

void TMonitor::RenameUser(std::string_view oldName, std::string_view newName) {
  ++m_activityChanges;
  TAlertGroupSink sink(*m_groups);
  m_users->RenameUser(oldName, newName, &sink);
}

void TMonitor::PlaySound(const std::string& key) {
  if (!m_soundPlayer) return;
  // A sound is never worth ending a cycle for.
  try {
    m_soundPlayer(key);
  } catch (const std::exception& e) {
    Report(e.what());
  }
}

void TMonitor::Report(const std::string& message) {
  if (m_onError) {
    m_onError(message);
  } else if (m_errors.size() < kErrorLimit) {
    m_errors.push_back(message);
  }
}

// ---------------------------------------------------------------------------
// Status

void TMonitor::Purge() {
  const double now = AdvNow();
  const int64_t cutoff = m_settings->PurgeCutoffSeconds(now);
  const TPurgeKey key{.Changes = m_activityChanges,
                      .Users = m_users->Count() - m_purgeUsersMade,
                      .Gap = m_settings->Threshold(),
                      .SortRecent = m_settings->SortRecent()};
  // A monitor holding a busy day's users would otherwise walk them all, and
  // sort every alert group, twice a second: for nothing when idle, and for
  // little more while hits come in. Hits only add to what the last purge
  // kept, and their alerts went into the groups as they were raised; so
  // unless a session they reached began by the boundary (its alerts were
  // made but not shown, and the purge is what shows them), there is nothing
  // to drop and nothing to add.
  const int64_t horizon = std::min(m_purgeHorizon, m_purgeLowest);
  // The reports the last purge filed hold as long as no hit was counted
  // since and no active user's gap ran out: the status window of a quiet evening
  // costs nothing then, however many users the day had.
  const bool quiet = m_purgeFilledReports && m_hitsCounted == m_purgeHitsCounted;
  const bool reportsHold =
      !m_userReports || (quiet && DateTimeSeconds(now) < m_activeUsers->IdleFrom() &&
                         DateTimeSeconds(now) < m_idleUsers->IdleFrom());
  // With no hit since, users only turn idle one by one as their gaps run
  // out (for a while after a busy hour, every second): they are moved
  // across rather than every user filed afresh.
  const bool refileIdle = m_userReports && quiet && !reportsHold;
  if ((reportsHold || refileIdle) && m_purged && key == m_purgeKey && cutoff < horizon) {
    if (refileIdle) {
      const TUserOrder order = key.SortRecent ? TUserOrder::Recent : TUserOrder::Name;
      // Refiled with the same users in the same order when none moved.
      if (m_activeUsers->MoveIdleTo(*m_idleUsers, now, order)) ++m_reportsGeneration;
    }
    m_purgeHorizon = horizon;
    m_purgeLowest = std::numeric_limits<int64_t>::max();
    m_purgeKey.Users = m_users->Count();
    m_purgeUsersMade = 0;
    if (m_userReports) {
      m_activeUsers->SetNow(now);
      m_idleUsers->SetNow(now);
    } else if (std::exchange(m_purgeFilledReports, false)) {
      // As a purge without reports leaves them (the one at start-up runs
      // before the interface has said it shows none).
      m_activeUsers->Clear();
      m_idleUsers->Clear();
      ++m_reportsFiled;
    }
    // An alert's session can change after it joined its group (a new
    // alert takes it after, a late hit moves it): put any group right.
    // Only hits do that; walking tens of thousands of alerts twice a second
    // to find them still in order is what an idle program must not do.
    const bool hitsSinceSort = std::exchange(m_sortHitsCounted, m_hitsCounted) != m_hitsCounted;
    if ((hitsSinceSort && SortGroups()) || std::exchange(m_purgeRaised, false))
      ++m_groupsGeneration;
    return;
  }
  TAlertGroupSink sink(*m_groups);
  ++m_groupsGeneration;
  ++m_reportsFiled;
  m_purged = false;  // a purge that fails part-way is not one to skip after
  m_purgeLowest = std::numeric_limits<int64_t>::max();
  m_purgeUsersMade = 0;
  m_purgeRaised = false;
  m_purgeHorizon = m_users->Purge({.CutoffSeconds = cutoff,
                                   .Gap = key.Gap,
                                   .Now = now,
                                   .SortRecent = key.SortRecent,
                                   .FillReports = m_userReports},
                                  *m_activeUsers, *m_idleUsers, &sink);
  m_purgeKey = key;
  m_purgeKey.Users = m_users->Count();
  m_purgeFilledReports = m_userReports;
  m_purgeHitsCounted = m_hitsCounted;
  m_sortHitsCounted = m_hitsCounted;  // the purge rebuilt the groups in order
  m_purged = true;
}

bool TMonitor::SortGroups() {
  bool sorted = false;
  for (int g = 0; g < m_groups->GroupCount(); ++g) sorted |= m_groups->Group(g)->SortAlerts();
  return sorted;
}

void TMonitor::RefreshStatus() {
  Purge();
  RebuildIssues();
}

void TMonitor::RebuildIssues() {
  // Issue objects that still stand for the same failure are kept, with the
  // Cleared mark the status window may have set on them.
  TAdvRef<TVexaIssues> previous = AdvNew<TVexaIssues>();
  for (int i = 0; i < m_issues->Count(); ++i) previous->Add(m_issues->Issue(i)->Retain());
  m_issues->Clear();
  int enabled = 0;
  for (int i = 0; i < m_inputs->Count(); ++i) {
    TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled()) ++enabled;
    const TInputIssueState state = input.IssueState();
    if (!state.Active) continue;
    TVexaIssue* issue = previous->FindByTitle(state.Title);
    TAdvRef<TVexaIssue> kept = issue && issue != m_noInputs.Get()
                                   ? TAdvRef<TVexaIssue>::Share(issue)
                                   : AdvNew<TVexaIssue>();
    kept->TakeState(state);
    m_issues->Add(kept.Detach());
  }
  if (enabled > 0) {
    // Re-armed at every refresh while an input is enabled, so that it is
    // dated from the last refresh at which one still was.
    m_noInputs->SetActive(true);
    m_noInputs->SetPending(true);
    m_noInputs->SetTime(AdvNow());
  } else {
    m_issues->Add(m_noInputs->Retain());
  }
}

int64_t TMonitor::Backlog() const {
  int64_t total = 0;
  for (int i = 0; i < m_inputs->Count(); ++i) {
    const TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled()) total += input.LastBacklog();
  }
  return total;
}

bool TMonitor::CaughtUp() const {
  for (int i = 0; i < m_inputs->Count(); ++i) {
    const TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled() &&
        (!input.BacklogMeasured() || input.LastBacklog() != 0 || input.HasHits()))
      return false;
  }
  return true;
}

bool TMonitor::HasQueuedHits() const {
  for (int i = 0; i < m_inputs->Count(); ++i) {
    const TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled() && input.HasHits()) return true;
  }
  return false;
}

bool TMonitor::ArmHitsWake(void (*wake)()) {
  bool armed = false;
  for (int i = 0; i < m_inputs->Count(); ++i) {
    TMonitorFolder& input = *m_inputs->Input(i);
    if (!input.Enabled() || !input.Running()) continue;
    if (input.HasHits()) return false;
    if (input.Refilling()) {
      if (!input.ArmHitsWake(wake)) return false;
      armed = true;
    }
  }
  return armed;
}

bool TMonitor::IsRefilling() const {
  for (int i = 0; i < m_inputs->Count(); ++i) {
    const TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled() && input.Running() && input.Refilling()) return true;
  }
  return false;
}

bool TMonitor::RequestRefills() {
  bool asked = false;
  for (int i = 0; i < m_inputs->Count(); ++i) {
    TMonitorFolder& input = *m_inputs->Input(i);
    if (input.Enabled() && input.RequestRefill()) asked = true;
  }
  return asked;
}

void RegisterMonitorClasses() {
  AdvFactory().RegisterAll({&TMonitor::ClassInfo, &TVexaIssue::ClassInfo, &TVexaIssues::ClassInfo});
}
