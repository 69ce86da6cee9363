// TMonitor, the engine: it owns the configured inputs, the classification
// tables, the activity model, the triggers, the alert groups and the hit
// store, and once per processing cycle drains the hits the input threads
// have parsed. Each hit is enriched (host aliases for source and
// destination, department, file-type alias, and a profile when the loader
// gave none), filtered by its input, folded into users and sessions,
// evaluated against the triggers priority by priority, and at the end of
// the cycle the alerts queued by the evaluation are dispatched (tracking log
// and e-mail). The status refresh purges what left the retention window and
// rebuilds the active and idle user reports and the issue list.
//
// Life: closed -> Open -> open -> Close -> closed. Open loads the hit index
// (Default.Index, XML, one property "Indicies"), opens the hit file
// (Default.Hits), builds the alias indexes and the profile matcher and
// starts the inputs. The application saves the index (SaveIndex) with the
// rest of its state.
//
// Errors: ProcessCycle never throws. The hit being processed when an error
// occurs is removed from its queue and counted as failed (never processed
// twice), the error text goes once to the error handler, the cycle ends
// early, and the batch end and the alert dispatch still run. Without a
// handler the texts are kept for TakeErrors. The other operations raise
// EMonitor (or the error of the unit that failed).
//
// Thread safety: everything here belongs to the main thread. The input
// threads touch only their own rings (see MonitorFolders.h); the engine reads
// a ring slot only while it is marked full and releases it when done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/EngineSettings.h"
#include "alerts/Triggers.h"
#include "core/AdvDates.h"
#include "core/AdvLists.h"
#include "core/AdvPersistents.h"
#include "monitor/VexaIssues.h"

class TAlert;
class TAlertQueueItem;
class TCompressFile;
class TDepartments;
class TEmailDispatcher;
class TMailedAlerts;
class TFileTypes;
class TGroups;
class THitEnricher;
class THitIndicies;
class THosts;
class TAliases;
class TLoaderClasses;
class TMonitorFolder;
class TMonitorFolders;
class TOfflineUsers;
class TOnlineUsers;
class TProfiles;
class TSession;
class TSitenames;
class TTrackingLog;
class TTriggers;
class TUser;
class TUsers;
class TVexaHit;

ADV_EXCEPTION(EMonitor, EAdvanced)

// What the engine has done since it was made (or since ResetCounters).
struct TMonitorCounters {
  int64_t Accepted = 0;      // hits that passed their input's filters and were processed
  int64_t Filtered = 0;      // hits their input's filters turned away
  int64_t Failed = 0;        // hits whose processing raised an error
  int64_t AlertsRaised = 0;  // RaiseAlert calls
  int64_t Cycles = 0;        // processing cycles run
};

class TMonitor : public TAdvPersistent {
  ADV_CLASS(TMonitor)
  ADV_RAISES(EMonitor)

  // The time each input may take per cycle, in milliseconds of the tick.
  static constexpr uint32_t kInputBudget = 100;
  // Hits taken between two looks at the budget's clock: not one look for
  // each of the hundreds a millisecond takes.
  static constexpr uint32_t kBudgetClockEvery = 16;
  static constexpr const char* kIndexFileName = "Default.Index";
  static constexpr const char* kHitFileName = "Default.Hits";
  static constexpr const char* kNoInputsTitle = "No Inputs";
  static constexpr const char* kNoInputsText =
      "There are no configured inputs or they are not enabled.";

  TMonitor();

  // --- What the application hands in (set before Open).
  // The settings (not owned; they must outlive the engine); a default set
  // of the engine's own is used until one is given.
  void SetSettings(TEngineSettings* settings);
  TEngineSettings& Settings() const { return *m_settings; }
  // The folder of the state files Default.Index and Default.Hits.
  void SetStateFolder(std::string folder) { m_stateFolder = std::move(folder); }
  const std::string& StateFolder() const { return m_stateFolder; }
  std::string IndexFileName() const;
  std::string HitFileName() const;
  // The tracking log (retained); none writes no lines.
  void SetTrackingLog(TTrackingLog* log);
  TTrackingLog* TrackingLog() const { return m_trackingLog.Get(); }
  // The e-mail dispatcher (retained) that alert e-mails are handed to; none
  // sends no e-mail.
  void SetEmailDispatcher(TEmailDispatcher* dispatcher);
  TEmailDispatcher* EmailDispatcher() const { return m_dispatcher.Get(); }
  // The marks of the e-mails sent before a crash (not owned; it must
  // outlive the engine's use); none mails every alert with Notify on.
  void SetMailedAlerts(TMailedAlerts* mailed) { m_mailed = mailed; }
  // Plays a sound by its key in the settings' "Sounds" table ("Low Priority
  // Alert" ... "Input Issue Alert"). None plays nothing.
  using TSoundPlayer = std::function<void(const std::string& key)>;
  void SetSoundPlayer(TSoundPlayer player) { m_soundPlayer = std::move(player); }
  // Receives every error of a cycle and every notice of the hit store, once.
  using TErrorHandler = std::function<void(const std::string& message)>;
  void SetOnError(TErrorHandler handler) { m_onError = std::move(handler); }
  // The texts reported while no handler was set (at most kErrorLimit), emptied.
  static constexpr size_t kErrorLimit = 100;
  std::vector<std::string> TakeErrors();

  // --- What the engine owns.
  TLoaderClasses& LoaderClasses() const { return *m_loaderClasses; }
  TMonitorFolders& Inputs() const { return *m_inputs; }
  TTriggers& Triggers() const { return *m_triggers; }
  TProfiles& Profiles() const { return *m_profiles; }
  TUsers& Users() const { return *m_users; }
  THosts& Hosts() const { return *m_hosts; }
  TAliases& UserNames() const { return *m_userNames; }
  TSitenames& SiteNames() const { return *m_siteNames; }
  TFileTypes& FileTypes() const { return *m_fileTypes; }
  TDepartments& Departments() const { return *m_departments; }
  TGroups& Groups() const { return *m_groups; }
  TOnlineUsers& ActiveUsers() const { return *m_activeUsers; }
  TOfflineUsers& IdleUsers() const { return *m_idleUsers; }
  TVexaIssues& Issues() const { return *m_issues; }
  TVexaIssue& NoInputsIssue() const { return *m_noInputs; }
  THitIndicies& HitIndex() const { return *m_hitIndex; }
  TCompressFile& HitFile() const { return *m_hitFile; }
  // Items of TAlertQueueItem waiting for the end of the cycle.
  TAdvList& AlertQueue() const { return *m_alertQueue; }

  // --- Life.
  // Loads the hit index, opens the hit file (anew, with the activity reset,
  // when the index could not be read), opens the alias tables and the
  // profiles and starts every input. Nothing when already open.
  void Open();
  // Closes the hit file, stops every input, closes the profiles and the
  // host, file-type and department tables.
  void Close();
  // Stops every input's thread and takes in the hits their rings still
  // hold, of enabled and disabled inputs alike: the inputs' read positions
  // are already past them, so they are counted now or never. The first step
  // of shutting down, while the store and the dispatcher are still there.
  void StopInputs();
  void Restart();
  bool IsOpen() const { return m_open; }
  // Empties users, the hit index, both user reports, the alert groups and
  // the alert queue, and clears the triggers' time-range windows.
  void Reset();

  // --- The state file of the index (XML).
  // Flushes the hit file and writes the index atomically.
  void SaveIndex();
  // Reads the index from `fileName` (the index file when empty); raises when
  // the file is missing or damaged.
  void LoadIndex(const std::string& fileName = {});

  // --- Work.
  // One processing cycle (see the file comment); returns whether an enabled
  // input still has hits waiting in its queue. Nothing while closed.
  bool ProcessCycle();
  // Purge, user reports and the issue list.
  void RefreshStatus();
  // Drops users, sessions and alerts older than the retention boundary and
  // rebuilds the alert groups and both user reports (left empty while
  // UserReports is off). Without user reports (which file users as active
  // or idle by the clock) a purge is skipped when it could change nothing:
  // no dismissal or reset since the last one, the same settings, and a
  // boundary still below everything kept and every session hits reached
  // since; the groups are then only put back in order and told changed
  // when an alert was raised.
  void Purge();
  // Changes whenever the alert groups may have changed (a purge that ran, a
  // dismissal, a reset): a view of the groups need not look again before.
  uint64_t GroupsGeneration() const { return m_groupsGeneration; }
  // Changes whenever anything the status window lists from the engine may
  // have changed: the alert groups, the user reports, any alert (hits
  // update alerts in place) or an alert's read mark. Each part only grows,
  // so their sum changes when any of them does.
  uint64_t StatusGeneration() const { return AlertRowsGeneration() + UserRowsGeneration(); }
  // The parts of StatusGeneration, so that a view can tell which of its
  // sections to build again. The alert groups, their alerts (hits update
  // alerts in place, a rename renames their user) and the alerts' read marks:
  uint64_t AlertRowsGeneration() const {
    return m_groupsGeneration + m_hitsCounted + m_activityChanges + AlertMarksGeneration();
  }
  // The user reports: who is in which, in what order, and what they read.
  uint64_t UserRowsGeneration() const {
    return m_reportsFiled + m_reportsGeneration + m_hitsCounted;
  }
  // Holds while no user the reports hold can read differently (no hit, no
  // rename, no reset) and the reports were not filed afresh: in between, the
  // reports only moved users that turned idle from the active report to the
  // idle one, so a view may keep what it made of each user.
  uint64_t UserContentGeneration() const {
    return m_reportsFiled + m_hitsCounted + m_activityChanges;
  }
  // Whether anything shows the user reports (on by default): building and
  // sorting them for tens of thousands of users is most of a refresh.
  void SetUserReports(bool on) { m_userReports = on; }
  // The per-hit work after filtering: tracking log, users and sessions,
  // triggers; `now` is the current local date-time.
  void ProcessHit(TVexaHit& hit, double now);
  // Marks that an alert was raised and plays its priority's sound when the
  // "PlaySound" setting is on.
  void RaiseAlert(TAlert& alert);
  void DismissAlert(TAlert& alert);
  // Dismisses every alert of the group of that name, last to first.
  void DismissGroup(std::string_view key);
  // Files the user `oldName` and its alerts under `newName` (merging into a
  // user of that name). The next refresh purges in full: the reports and
  // groups hold names, and their order, that the rename changed.
  void RenameUser(std::string_view oldName, std::string_view newName);

  // --- Status for the application.
  bool HitsAccepted() const { return m_hitsAccepted; }
  bool AlertRaised() const { return m_alertRaised; }
  // The application clears both flags after each display refresh.
  void ClearFlags() {
    m_hitsAccepted = false;
    m_alertRaised = false;
  }
  const TMonitorCounters& Counters() const { return m_counters; }
  void ResetCounters() { m_counters = {}; }
  // Bytes the enabled inputs left unread at their last pass.
  int64_t Backlog() const;
  // Whether an enabled input has hits waiting in its queue.
  bool HasQueuedHits() const;
  // Every enabled input has made a pass, found nothing left to read at its
  // last one, and has no hits waiting.
  bool CaughtUp() const;
  // True while an enabled input's thread is refilling a ring the engine
  // emptied: more hits follow within moments.
  bool IsRefilling() const;
  // Asks every enabled input whose ring ran dry with records still unread
  // for a pass now (TMonitorFolder::RequestRefill); true when one was asked.
  bool RequestRefills();
  // Before a wait while inputs refill: has each refilling input call `wake`
  // once it has hits again (or its pass ended). False when there is no need
  // to wait (an input has hits, or none is refilling).
  bool ArmHitsWake(void (*wake)());
  // The retention boundary in seconds on the date-time scale, from the
  // settings at the program clock's current time.
  int64_t RetentionBoundary() const;

  // "Indicies": the hit index.
  void Define(TAdvFiler& filer) override;

 protected:
  void BeforeDestruction() override;
  ~TMonitor() override;

 private:
  // Sorts each alert group that is out of order; whether any was.
  bool SortGroups();
  // One batch over the inputs: each enabled input's turn (ServeInput), or
  // with `drain` every hit queued at any input; then the batch's end, the
  // alerts' dispatch and a store restart if one is due.
  void ServeInputs(bool drain);
  // One input's turn in the cycle.
  void ServeInput(TMonitorFolder& input);
  // The settings an input's passes read: files last written by the
  // retention boundary are not read, and an unlistable folder fails the
  // input after "FailedInputRetryTime" seconds.
  void ApplyInputSettings(TMonitorFolder& input, double now);
  // Takes the input's queued hits through filters and ProcessHit until none
  // is left or `budget` milliseconds have gone. A hit that fails is removed
  // and its error thrown.
  void TakeHits(TMonitorFolder& input, uint32_t budget);
  // Makes a new enricher when the tables changed since the last, and gives
  // every input whose enricher is older one of its own.
  void RefreshEnrichers();
  bool PassesFilters(TMonitorFolder& input, const TVexaHit& hit);
  void DispatchQueuedAlerts();
  void ResetTriggerState();
  void RebuildIssues();
  void PlaySound(const std::string& key);
  void Report(const std::string& message);
  // Acts on a restart of the hit store noted by its handler in a run (its
  // size limit reached): tells the application, and every alert forgets the
  // hits it listed, which are gone; the users, sessions and alerts
  // themselves stay.
  void HandleStoreRestart();
  // Takes hit numbers from `first` on out of the hit sets of every alert and
  // of the trigger state that holds hit numbers.
  void ForgetStoredHits(int32_t first = 0);

  TEngineSettings m_ownSettings;
  TEngineSettings* m_settings;  // never null: m_ownSettings or the application's
  TAdvRef<TLoaderClasses> m_loaderClasses;
  TAdvRef<TMonitorFolders> m_inputs;
  TAdvRef<TTriggers> m_triggers;
  TAdvRef<TProfiles> m_profiles;
  TAdvRef<TUsers> m_users;
  TAdvRef<THosts> m_hosts;
  TAdvRef<TAliases> m_userNames;
  TAdvRef<TSitenames> m_siteNames;
  TAdvRef<TFileTypes> m_fileTypes;
  TAdvRef<TDepartments> m_departments;
  TAdvRef<TGroups> m_groups;
  TAdvRef<TOnlineUsers> m_activeUsers;
  TAdvRef<TOfflineUsers> m_idleUsers;
  bool m_userReports = true;
  // What the last purge ran with, and what it leaves standing until the
  // boundary reaches m_purgeHorizon (see Purge).
  struct TPurgeKey {
    uint64_t Changes = 0;
    int32_t Users = 0;
    int64_t Gap = 0;
    bool SortRecent = false;
    bool operator==(const TPurgeKey&) const = default;
  };
  uint64_t m_activityChanges = 0;  // alerts dismissed, stored hits forgotten, resets
  bool m_purged = false;
  TPurgeKey m_purgeKey;
  int64_t m_purgeHorizon = 0;
  // What the hits processed since the last purge left for the next one: the
  // earliest start of a session they reached, the users they made, and
  // whether an alert was raised (see Purge).
  int64_t m_purgeLowest = std::numeric_limits<int64_t>::max();
  int32_t m_purgeUsersMade = 0;
  bool m_purgeRaised = false;
  bool m_purgeFilledReports = false;  // the last purge filed users in the reports
  uint64_t m_hitsCounted = 0;         // hits the activity took
  uint64_t m_purgeHitsCounted = 0;    // m_hitsCounted at the last full purge
  uint64_t m_groupsGeneration = 0;
  uint64_t m_reportsGeneration = 0;  // reports changed outside a full purge
  uint64_t m_reportsFiled = 0;       // reports filed afresh or emptied
  uint64_t m_sortHitsCounted = 0;    // m_hitsCounted when the groups were last put in order
  TAdvRef<TVexaIssues> m_issues;
  TAdvRef<TVexaIssue> m_noInputs;
  TAdvRef<THitIndicies> m_hitIndex;  // attached to m_hitFile from construction on
  TAdvRef<TCompressFile> m_hitFile;
  TAdvRef<TAdvList> m_alertQueue;
  TAdvRef<TTrackingLog> m_trackingLog;
  TAdvRef<TEmailDispatcher> m_dispatcher;
  TMailedAlerts* m_mailed = nullptr;
  std::string m_stateFolder;
  TSoundPlayer m_soundPlayer;
  TErrorHandler m_onError;
  std::vector<std::string> m_errors;
  std::string m_storeRestart;  // a restart message of the hit store not yet acted on

  // What the trigger evaluation needs of the engine; the parts that change
  // are set for every hit.
  TTriggerContext m_context;
  TAdvLocalClock m_localClock;  // the time of each hit
  // Names the hits an input's thread left unnamed; the inputs' own
  // enrichers carry the same serial.
  std::unique_ptr<THitEnricher> m_enricher;
  uint64_t m_enricherSerial = 0;

  bool m_indexRead = false;  // Define read the index (LoadIndex checks it)
  bool m_open = false;
  bool m_hitsAccepted = false;
  bool m_alertRaised = false;
  TMonitorCounters m_counters;
};

// Registers the engine's persistable classes (TMonitor, the issue classes)
// with the class factory.
void RegisterMonitorClasses();
