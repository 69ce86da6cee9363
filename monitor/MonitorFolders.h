// Inputs: one monitored folder each (TMonitorFolder), and the owning list of
// them (TMonitorFolders) stored as the state file of inputs.
//
// An input runs its own timed thread. Each pass lists the folder tree, reads
// what was appended to each file through the input's loader and puts the
// hits into a ring of 1024 reusable hit objects (TQueue), from which the
// engine takes them on the main thread.
//
// Thread safety:
//  - The ring needs no lock: the thread writes only the slot at the write
//    position while it is empty and then sets its full flag (release); the
//    engine reads only the slot at the read position while it is full
//    (acquire) and clears the flag when done. The flag is the hand-over.
//  - The tree is guarded by the input's tree lock (TreeLock): a window
//    reading counters must not race the thread pruning the tree. The thread
//    holds the tree lock for a whole pass, so readers wait at most one pass.
//    The input's own issue has a lock of its own (IssueState), since the
//    engine reads it every cycle.
//  - Start, Stop, SetEnabled, configuration setters, TakeHit/Pop and
//    CheckFailure belong to the main thread. The thread never stops or joins
//    itself: its failure callback only records the failure, and the main
//    thread's CheckFailure stops and disables the input.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/AdvLists.h"
#include "core/AdvPersistents.h"
#include "monitor/AdvDNSs.h"
#include "monitor/HitFilters.h"
#include "monitor/HitNamers.h"
#include "monitor/Hits.h"
#include "monitor/Inputs.h"
#include "monitor/Loaders.h"

class TAdvTimedThread;

// The ring of hits between an input's thread and the engine.
class TQueue {
 public:
  static constexpr uint32_t kSlots = 1024;

  // Creates the 1024 hit objects once.
  TQueue();
  ~TQueue();
  TQueue(const TQueue&) = delete;
  TQueue& operator=(const TQueue&) = delete;

  // Producer side.
  bool HasRoom() const { return !m_full[m_write].load(std::memory_order_acquire); }
  // The same, ordered with Pop's store (the second look after the producer
  // has raised its want-of-room flag).
  bool HasRoomNow() const { return !m_full[m_write].load(std::memory_order_seq_cst); }
  TVexaHit& WriteSlot() { return *m_hits[m_write]; }
  void Push();
  // Consumer side.
  bool HasHits() const { return m_full[m_read].load(std::memory_order_acquire); }
  bool HasHitsNow() const { return m_full[m_read].load(std::memory_order_seq_cst); }
  TVexaHit& Front() { return *m_hits[m_read]; }
  // The hit `distance` places after Front while it is already in the ring
  // (its slot is full), else null: for hints only, it is not taken.
  const TVexaHit* Ahead(uint32_t distance) const {
    const uint32_t slot = (m_read + distance) % kSlots;
    return m_full[slot].load(std::memory_order_acquire) ? m_hits[slot] : nullptr;
  }
  void Pop();
  // Only while no thread fills the ring.
  void Clear();

 private:
  std::array<TVexaHit*, kSlots> m_hits{};  // owned
  std::array<std::atomic<uint8_t>, kSlots> m_full{};
  uint32_t m_read = 0;   // the consumer's
  uint32_t m_write = 0;  // the producer's
};

// The input-level issue shown in the status window.
struct TInputIssueState {
  std::string Title;  // the root folder path
  std::string Text;
  std::string Details;
  double Time = 0;
  bool Pending = false;  // announcement not yet sounded
  bool Active = false;
  bool Cleared = false;
  // The input stopped over this failure (and stays stopped until resumed,
  // enabled or disabled by the user); otherwise the issue tells of
  // problems met while it goes on reading.
  bool Stopped = false;
  uint8_t Style = kIssueGeneral;
};

// Where a stopped input's failure lies: the record a loader refused, first
// byte and line end (-1 while unknown); empty when the failure was not tied
// to a record.
struct TStopRecord {
  std::string File;
  int64_t First = -1;
  int64_t Last = -1;
};

// What a tree holds that the administrator should know of while the input
// goes on reading (see TMonitorFolder::Problems).
struct TTreeProblems {
  int32_t Files = 0;
  int32_t Compressed = 0;  // passed over as rotated, compressed copies
  // Records skipped with errors ignored: in all, in how many files, and the
  // first such file's: its message and the first bytes of the first and the
  // latest record skipped.
  int64_t Skipped = 0;
  int32_t SkippedFiles = 0;
  std::string SkippedFile, SkippedMessage;
  int64_t SkippedFirst = -1, SkippedLatest = -1;
  // Files and folders that could not be opened, read or listed; the first.
  int32_t Unreadable = 0;
  std::string UnreadablePath, UnreadableMessage;
  // Files whose unread data holds no line end; the first.
  int32_t NoLineEnd = 0;
  std::string NoLineEndPath;

  // The issue text for these problems ("" when none); it changes only when
  // the problems change in kind or place, not as counts grow.
  std::string Text() const;
  // The counts of skipped records, for the issue's details ("" when none).
  std::string Details() const;
};

class TMonitorFolder : public TAdvPersistent {
  ADV_CLASS(TMonitorFolder)
  ADV_RAISES(EInput)

  static constexpr uint32_t kDefaultTimer = 1000;
  // Cap on the bytes read to show one issue's record.
  static constexpr int64_t kIssueTextLimit = 64 * 1024;

  TMonitorFolder();

  // Configuration (main thread, while the input is stopped or at any time
  // for Enabled).
  bool Enabled() const { return m_enabled; }
  // Starts or stops the thread to match unless `run` is false (an input
  // configured while no monitor runs). Disabling puts a stop aside: the
  // administrator has parked the input, it no longer stands as failed.
  void SetEnabled(bool value, bool run = true);
  // Dotted IPv4 addresses in Source and Destination become host names on
  // the input's thread, through the input's own address cache.
  bool Resolve() const { return m_resolve; }
  void SetResolve(bool value) { m_resolve = value; }
  // The hits the engine counts (main thread only; the reading thread never
  // touches them).
  TFilters& Filters() { return *m_filters; }
  const TFilters& Filters() const { return *m_filters; }
  // The input's address cache: its thread's alone while it runs.
  TAddresses& Addresses() { return *m_addresses; }
  uint32_t Timer() const { return m_timer; }
  void SetTimer(uint32_t value) { m_timer = value ? value : 1; }
  bool Ignore() const { return m_ignore; }
  void SetIgnore(bool value) { m_ignore = value; }
  bool IgnoreModifiedTime() const { return m_ignoreModifiedTime; }
  void SetIgnoreModifiedTime(bool value) { m_ignoreModifiedTime = value; }
  TFolder& Folder() { return *m_folder; }
  // Takes over one reference to the new root.
  void SetFolder(TFolder* folder);
  TLoader* Loader() const { return m_loader.Get(); }
  // Takes over one reference; null clears.
  void SetLoader(TLoader* loader);
  // The class name stored for the loader (kept when the class is missing).
  const std::string& LoaderName() const { return m_loaderName; }
  // True when the stored loader class is not registered: the input keeps its
  // configuration but never runs.
  bool LoaderMissing() const { return m_loaderMissing; }

  // Values that come from the program's settings: files last written at or
  // before the boundary (a date-time) are not read; a folder that cannot be
  // listed fails the input after RetrySeconds without a good pass.
  void SetRetentionBoundary(double value) { m_retentionBoundary.store(value); }
  void SetFailedInputRetrySeconds(uint32_t value) { m_retrySeconds.store(value); }
  // Runs on the thread for each hit before it enters the ring (address
  // resolution when Resolve is set, hit filters): false drops the hit.
  using THitHook = std::function<bool(TMonitorFolder& input, THit& hit)>;
  void SetHitHook(THitHook hook) { m_hitHook = std::move(hook); }
  // Names the hits on the thread as they enter the ring (see HitNamers.h);
  // set by the engine's thread, which names the hits itself while there is
  // none. The namer is the input's own: no other thread uses it.
  void SetEnricher(THitNamerRef enricher);
  // The serial of the namer last set; 0 for none.
  uint64_t EnricherSerial() const;
  // Runs on the thread when it starts and stops (the configuration changed).
  void SetOnRunningChanged(std::function<void()> handler) { m_onRunning = std::move(handler); }

  // Life.
  void Start();
  void Stop();
  bool Running() const { return m_running.load(std::memory_order_acquire); }
  // Main thread: when the thread failed, stops it and disables the input;
  // returns whether it did.
  bool CheckFailure();
  // Whether the input stopped over a failure and was not resumed since.
  bool Stopped() const;
  TStopRecord StopRecord() const;
  // Goes on after a stop (main thread): skips the record the input stopped
  // at when it is still where the input stands in that file (counted with
  // the file's skipped records), clears the issue, enables the input and,
  // with `run`, starts it. A record whose line end is not in the file yet
  // is not skipped. Returns the bytes skipped.
  int64_t Resume(bool run = true);
  // The problems of the tree as it stands (takes the tree lock).
  TTreeProblems Problems();
  static TTreeProblems CollectProblems(const TContainer& root);

  // One visit (the thread's step; tests call it directly).
  void Pass();
  void SkipToEnd();
  void ClearIssues();
  void Rescan();

  // The ring, for the engine.
  bool HasHits() const { return m_queue.HasHits(); }
  TVexaHit& Front() { return m_queue.Front(); }
  const TVexaHit* Ahead(uint32_t distance) const { return m_queue.Ahead(distance); }
  void Pop();
  bool TakeHit(THit* hit);
  // Asks the running thread for a pass now rather than at its next interval
  // (main thread). Refilling() holds until that pass has read.
  void RequestPass();
  // True from the moment the engine woke the thread to refill the ring
  // until the pass that serves the wake has read: hits are on their way.
  bool Refilling() const {
    return m_wakesAsked.load(std::memory_order_acquire) !=
           m_wakesServed.load(std::memory_order_acquire);
  }
  // For an engine about to wait while the thread refills (main thread): asks
  // the thread to call `wake` once it has pushed a handful of hits, or when
  // its pass ends. False when there is no need to wait: hits are already
  // there, or the refill is over.
  bool ArmHitsWake(void (*wake)());
  // For an engine whose ring ran dry while the files still hold unread
  // records (the pass ended early, say because a file grew after the
  // listing): asks for a pass now rather than at the thread's next interval
  // (main thread). Once per backlog figure, so that an unread tail which is
  // no record yet (a line being written) costs one pass, not one a cycle.
  // True when a pass was asked for.
  bool RequestRefill();
  // Hits pushed while the engine waits before it is woken.
  static constexpr uint32_t kWakeBatch = 128;

  int64_t Backlog();
  bool IsBusy() { return Backlog() > 256; }
  int32_t FileCount();
  int64_t LastBacklog() const { return m_backlog.load(std::memory_order_acquire); }
  // Whether a pass has measured LastBacklog yet (it reads 0 before).
  bool BacklogMeasured() const { return m_backlogMeasured.load(std::memory_order_acquire); }
  // Whether the thread is in a pass now (its end, and the wake it gives, not
  // yet over).
  bool InPass() const { return m_busy.load(std::memory_order_acquire); }

  // The tree's lock; hold it to read the tree from another thread.
  std::mutex& TreeLock() { return m_treeLock; }
  // The root folder as a watcher of the passes sees it, read under the tree
  // lock: when the last pass listed it (a date-time; the thread holds the
  // lock for a whole pass, so a pass whose start is seen has ended), and
  // whether it is disabled with issues (unreadable: nothing more comes).
  struct TPassState {
    double LastRead = 0;
    bool Unreadable = false;
  };
  TPassState PassState();
  TInputIssueState IssueState() const;
  // IssueState().Pending without the copy (the engine asks every cycle).
  bool IssuePending() const;
  // Marks the pending issue announced.
  void ClearPending();

  void Define(TAdvFiler& filer) override;
  void Assign(const TAdvObject& source) override;

 protected:
  void BeforeDestruction() override;
  ~TMonitorFolder() override;

 private:
  void ResetIssue();
  // Puts a stop aside (the issue with it).
  void ClearStop();
  // The issue of the tree's problems after a pass, unless stopped.
  void UpdateProblemIssue();
  void DefineStop(TAdvFiler& filer);
  // Not ignored: where the loader refused a record (the thread's).
  void NoteStopRecord(TFile& file);
  // Tells of a file that waits for a line end that never comes.
  void CheckLineEnd(TFile& file, int64_t start);
  void RecordFailure(const std::exception& error);
  void RecordFailure(std::string message, uint8_t style);
  int64_t ReadContainer(TContainer& container, double boundary);
  int64_t ReadFile(TFile& file);
  void ReadRecords(TFile& file, TFormat& format);
  // Ignore set: skips the bad record at Index once its line is complete;
  // whether it did.
  bool SkipBadRecord(TFile& file, const std::exception& error);
  // Resets offsets of the file's issues that lie outside the file.
  static void CheckIssueOffsets(TFile& file);
  void ResolveLoader();
  // Resolve: a dotted Source or Destination becomes its host name.
  void ResolveAddresses(THit& hit);

  bool m_enabled = true;
  bool m_resolve = false;
  uint32_t m_timer = kDefaultTimer;
  TAdvRef<TFilters> m_filters;      // never null
  TAdvRef<TAddresses> m_addresses;  // never null; never persisted
  bool m_ignore = false;
  bool m_ignoreModifiedTime = false;
  TAdvRef<TFolder> m_folder;
  TAdvRef<TLoader> m_loader;
  std::string m_loaderName;
  bool m_loaderMissing = false;

  std::atomic<double> m_retentionBoundary{0};
  std::atomic<uint32_t> m_retrySeconds{60};
  THitHook m_hitHook;
  std::function<void()> m_onRunning;
  mutable std::mutex m_enricherLock;  // guards m_enricher
  THitNamerRef m_enricher;

  TAdvRef<TAdvTimedThread> m_thread;
  TQueue m_queue;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_busy{false};
  std::atomic<bool> m_failed{false};
  std::atomic<bool> m_ringFull{false};     // a pass ended for want of room
  uint32_t m_popsWhileFull = 0;            // the main thread's: hits taken since
  std::atomic<uint32_t> m_wakesAsked{0};   // refill wakes sent by the engine
  std::atomic<uint32_t> m_wakesServed{0};  // of those, the ones a pass has read for
  // The engine's wake-up while it waits for hits (see ArmHitsWake); the
  // thread's count of the hits pushed since it saw the engine waiting.
  std::atomic<void (*)()> m_hitsWake{nullptr};
  std::atomic<bool> m_hitsWanted{false};
  // Armings so far; the thread counts its handful from the latest one it
  // saw (m_pushesArm), so pushes an earlier arming saw do not count.
  std::atomic<uint32_t> m_arms{0};
  uint32_t m_pushesArm = 0;
  uint32_t m_pushesWanted = 0;
  void WakeEngine();
  bool m_passEnded = false;  // the thread's: reading stops for this pass
  // Under the tree lock: the file a pass stopped in for want of room (the
  // next refill pass goes on from it), the one this pass skips to, and the
  // tick of the last listing.
  std::string m_failureDetails;  // the thread's: where a format error was met
  TStopRecord m_stopPending;     // the thread's: the record refused
  std::string m_resumePath;
  std::string m_resumeFrom;
  uint32_t m_listedTick = 0;
  std::atomic<int64_t> m_backlog{0};
  std::atomic<bool> m_backlogMeasured{false};
  // The backlog at the last RequestRefill (main thread only).
  int64_t m_refillBacklog = -1;
  mutable std::mutex m_treeLock;  // guards m_folder's tree
  // Guards m_issue alone, which the engine reads every cycle: the tree's
  // lock is held by a pass for as long as it reads, and a cycle that waited
  // for it waited for the whole refill of the ring.
  mutable std::mutex m_issueLock;
  TInputIssueState m_issue;
  TStopRecord m_stop;  // under m_issueLock; set while m_issue.Stopped
};

// The message of a file whose unread data holds no line end.
extern const char* const kNoLineEnd;

// The first line end (LF) at or after `from`, looked for in at most `limit`
// bytes of the stream (whose size is `size`); -1 when none. `scanned` gets
// the bytes looked at, and `carriageReturn` whether a CR came before the
// last of them (lines ended by CR alone).
int64_t FindLineEnd(TAdvAccessStream& stream, int64_t from, int64_t size, int64_t limit,
                    int64_t& scanned, bool& carriageReturn);

// The text of an issue's record: bytes First..Last of the file, checked
// against the file's size and cut at kIssueTextLimit. Empty when the issue
// has no record or the file cannot be read.
std::string ReadIssueRecord(const std::string& fileName, const TInputIssue& issue);

class TMonitorFolders : public TAdvList {
  ADV_CLASS(TMonitorFolders)

  TMonitorFolders() = default;
  TMonitorFolder* Input(int index) const { return ItemAs<TMonitorFolder>(index); }
  TAdvClass ItemClass() const override { return &TMonitorFolder::ClassInfo; }

  void StartAll();
  void StopAll();
  void ResetIssues();
  // Takes over the reference and starts the input.
  void AddInput(TMonitorFolder* input);
  // Stops the input, then deletes it.
  void DeleteInput(int index);
  int32_t FileCount() const;
  int32_t EnabledCount() const;
  // The filters of every input.
  int32_t FilterCount() const;
  // By root folder path, ignoring ASCII case; null when none.
  TMonitorFolder* FindByPath(std::string_view path) const;

  // Binary state file. A failed load empties the list before the error
  // passes on.
  void LoadFromFile(const std::string& fileName) override;
  // Every entry read must be an input: a nil is the filer's error.
  void Load(TAdvFiler& filer) override;

 protected:
  ~TMonitorFolders() override;
};

void RegisterMonitorFolderClasses();
