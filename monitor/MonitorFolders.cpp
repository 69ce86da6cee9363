#include "monitor/MonitorFolders.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/AdvAscii.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "core/AdvFences.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"
#include "core/AdvRequiredEntries.h"
#include "core/AdvThreads.h"
#include "platform/Clock.h"
#include "platform/Files.h"

ADV_CLASS_IMPL(TMonitorFolder, TAdvPersistent)
ADV_CLASS_IMPL(TMonitorFolders, TAdvList)

// ---------------------------------------------------------------------------
// TQueue

TQueue::TQueue() {
  for (auto& hit : m_hits) hit = new TVexaHit();  // one owner: the ring
}

TQueue::~TQueue() {
  for (TVexaHit* hit : m_hits) TAdvObject::Release(hit);
}

void TQueue::Push() {
  m_full[m_write].store(1, std::memory_order_release);
  m_write = (m_write + 1) % kSlots;
}

void TQueue::Pop() {
  // Ordered with the producer's look in HasRoomNow by the consumer's fence
  // (see TMonitorFolder::Pop).
  m_full[m_read].store(0, std::memory_order_release);
  m_read = (m_read + 1) % kSlots;
}

void TQueue::Clear() {
  m_read = m_write = 0;
  for (auto& flag : m_full) flag.store(0, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// TMonitorFolder: configuration

TMonitorFolder::TMonitorFolder()
    : m_filters(AdvNew<TFilters>()),
      m_addresses(AdvNew<TAddresses>()),
      m_folder(AdvNew<TFolder>()) {
  m_folder->SetSearch(true);
}

TMonitorFolder::~TMonitorFolder() = default;

void TMonitorFolder::BeforeDestruction() {
  Stop();
}

void TMonitorFolder::SetFolder(TFolder* folder) {
  std::lock_guard lock(m_treeLock);
  m_folder.Reset(folder);
  if (m_folder) m_folder->SetSearch(true);
}

void TMonitorFolder::SetLoader(TLoader* loader) {
  m_loader.Reset(loader);
  m_loaderName = m_loader ? m_loader->ClassName() : std::string();
  m_loaderMissing = false;
}

void TMonitorFolder::SetEnabled(bool value, bool run) {
  if (!value) ClearStop();
  if (value == m_enabled) return;
  m_enabled = value;
  if (!run) return;
  if (!value && Running()) Stop();
  if (value && !Running()) Start();
}

void TMonitorFolder::ResolveLoader() {
  m_loader.Reset();
  m_loaderMissing = false;
  if (m_loaderName.empty()) return;
  TAdvClass cls = AdvFactory().Lookup(m_loaderName);
  if (cls) m_loader = AdvCreate<TLoader>(cls);
  if (!m_loader) {
    // Kept as configured: the name is saved back unchanged, and the input
    // does not run until a library supplies the class.
    m_loaderMissing = true;
    std::lock_guard lock(m_issueLock);
    m_issue.Title = m_folder ? m_folder->Name() : std::string();
    m_issue.Text = "Loader '" + m_loaderName + "' not found.";
    m_issue.Style = kIssueFormat;
    m_issue.Time = AdvNow();
    m_issue.Active = m_issue.Pending = true;
    m_issue.Cleared = false;
  }
}

void TMonitorFolder::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  filer.Field("Enabled").DefineBoolean(m_enabled);
  filer.Field("Resolve").DefineBoolean(m_resolve);
  int32_t timer = int32_t(m_timer);
  filer.Field("Timer").DefineInteger(timer);
  // Inputs stored before filters were kept with them go on to "Ignore" here.
  const TAdvFilerKind next = filer.IsReader() ? filer.Peek() : TAdvFilerKind::Object;
  if (next == TAdvFilerKind::Object || next == TAdvFilerKind::Nil)
    filer.Field("Filters").DefineObjectRef(m_filters);
  else
    m_filters->Clear();
  if (!m_filters) m_filters = AdvNew<TFilters>();
  filer.Field("Ignore").DefineBoolean(m_ignore);
  filer.Field("Folder").DefineObjectRef(m_folder);
  if (!m_folder) m_folder = AdvNew<TFolder>();
  filer.Field("Loader").DefineString(m_loaderName);
  if (filer.HasOptional(TAdvFilerKind::Boolean))
    filer.Field("IgnoreModifiedTime").DefineBoolean(m_ignoreModifiedTime);
  if (filer.IsReader()) {
    m_timer = timer > 0 ? uint32_t(timer) : kDefaultTimer;
    m_folder->SetSearch(true);
    ResolveLoader();
  }
  DefineStop(filer);
}

// Added later, after IgnoreModifiedTime: the failure a disabled input
// stopped over, so that a restart still shows it and can resume past its
// record. Written only for such an input, so any other is stored as
// before; a reader finds it by the kind of the value that follows.
void TMonitorFolder::DefineStop(TAdvFiler& filer) {
  TInputIssueState issue;
  TStopRecord stop;
  if (!filer.IsReader()) {
    std::lock_guard lock(m_issueLock);
    if (m_enabled || !m_issue.Stopped) return;
    issue = m_issue;
    stop = m_stop;
  } else if (filer.Peek() != TAdvFilerKind::String) {
    return;
  }
  filer.Field("Failure").DefineString(issue.Text);
  filer.Field("FailureDetails").DefineString(issue.Details);
  filer.Field("FailureStyle").DefineEnumerated(issue.Style);
  filer.Field("FailureTime").DefineReal(issue.Time);
  filer.Field("FailureFile").DefineString(stop.File);
  filer.Field("FailureFirst").DefineInteger64(stop.First);
  filer.Field("FailureLast").DefineInteger64(stop.Last);
  if (!filer.IsReader() || m_enabled || m_loaderMissing) return;
  if (stop.First < 0 || stop.Last < stop.First) stop.Last = -1;
  if (stop.First < 0) stop = {};
  std::lock_guard lock(m_issueLock);
  m_issue = issue;
  m_issue.Title = m_folder->Name();
  // Told when it happened; listed again, not sounded again.
  m_issue.Active = m_issue.Stopped = true;
  m_issue.Pending = m_issue.Cleared = false;
  m_stop = std::move(stop);
}

void TMonitorFolder::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  const auto& other = static_cast<const TMonitorFolder&>(source);
  m_enabled = other.m_enabled;
  m_resolve = other.m_resolve;
  m_timer = other.m_timer;
  m_ignore = other.m_ignore;
  m_ignoreModifiedTime = other.m_ignoreModifiedTime;
  m_filters.Reset(static_cast<TFilters*>(other.m_filters->Clone()));
  m_folder.Reset(static_cast<TFolder*>(other.m_folder->Clone()));
  m_loader.Reset(other.m_loader ? static_cast<TLoader*>(other.m_loader->Clone()) : nullptr);
  m_loaderName = other.m_loaderName;
  m_loaderMissing = other.m_loaderMissing;
}

// ---------------------------------------------------------------------------
// Life

void TMonitorFolder::Start() {
  if (!m_enabled || Running()) return;
  if (m_loaderMissing) return;  // the issue naming the loader stays up
  if (!m_loader) Error("Open", "Loader not specified.");
  ResetIssue();
  m_failed.store(false);
  m_thread = AdvNew<TAdvTimedThread>(m_timer);
  m_thread->SetOnStep([this](TAdvTaskThread&) { Pass(); });
  m_thread->SetOnStart([this](TAdvTaskThread&) {
    m_running.store(true, std::memory_order_release);
    if (m_onRunning) m_onRunning();
  });
  m_thread->SetOnStop([this](TAdvTaskThread&) {
    if (m_onRunning) m_onRunning();
  });
  // Only records: the main thread stops the input (CheckFailure).
  m_thread->SetOnError([this](TAdvTaskThread&, const std::exception&) {
    m_failed.store(true, std::memory_order_release);
  });
  m_running.store(true, std::memory_order_release);
  m_thread->Open();
}

void TMonitorFolder::Stop() {
  if (m_thread) {
    m_thread->Close();
    m_thread.Reset();
  }
  m_running.store(false, std::memory_order_release);
  // A failure met by the last pass before the stop disables the input as
  // CheckFailure would have: it is saved stopped, not enabled.
  if (m_failed.exchange(false, std::memory_order_acq_rel)) m_enabled = false;
}

bool TMonitorFolder::CheckFailure() {
  if (!m_failed.exchange(false, std::memory_order_acq_rel)) return false;
  Stop();
  m_enabled = false;
  return true;
}

bool TMonitorFolder::Stopped() const {
  std::lock_guard lock(m_issueLock);
  return m_issue.Stopped;
}

TStopRecord TMonitorFolder::StopRecord() const {
  std::lock_guard lock(m_issueLock);
  return m_stop;
}

namespace {

TFile* FindFile(TContainer& container, const std::string& path) {
  for (int i = 0; i < container.Inputs().Count(); ++i) {
    TInput* child = container.Inputs().Input(i);
    if (auto* file = AdvCast<TFile>(child); file && file->Name() == path) return file;
    if (auto* sub = AdvCast<TContainer>(child))
      if (TFile* found = FindFile(*sub, path)) return found;
  }
  return nullptr;
}

}  // namespace

int64_t TMonitorFolder::Resume(bool run) {
  Stop();
  TInputIssueState issue;
  TStopRecord stop;
  {
    std::lock_guard lock(m_issueLock);
    issue = m_issue;
    stop = m_stop;
  }
  int64_t skipped = 0;
  if (issue.Stopped && !stop.File.empty()) {
    std::lock_guard lock(m_treeLock);
    // Only while the file still stands at the record: after a truncation or
    // a rewind there is nothing of it to skip.
    TFile* file = FindFile(*m_folder, stop.File);
    if (file && file->Index() == stop.First) {
      int64_t end = stop.Last;
      if (end < stop.First) {
        try {
          TAdvRef<TAdvFile> stream = AdvNew<TAdvFile>();
          stream->OpenFile(stop.File, 0, 3);
          int64_t scanned = 0;
          bool carriageReturn = false;
          end = FindLineEnd(*stream, stop.First, stream->GetSize(), kIssueTextLimit, scanned,
                            carriageReturn);
          if (end < 0 && scanned >= kIssueTextLimit) end = stop.First + kIssueTextLimit - 1;
        } catch (const std::exception&) {
          end = -1;  // the pass tells what is wrong with the file
        }
      }
      if (end >= stop.First) {
        file->Issues().NoteSkipped(issue.Text, issue.Style, stop.First, end);
        file->SetIndex(end + 1);
        skipped = end + 1 - stop.First;
      }
    }
  }
  ResetIssue();
  m_failed.store(false, std::memory_order_release);
  m_enabled = true;
  if (run) Start();
  return skipped;
}

// ---------------------------------------------------------------------------
// Issues

void TMonitorFolder::ResetIssue() {
  std::lock_guard lock(m_issueLock);
  m_issue = {};
  m_issue.Title = m_folder->Name();
  m_stop = {};
}

void TMonitorFolder::ClearStop() {
  {
    std::lock_guard lock(m_issueLock);
    if (!m_issue.Stopped) return;
  }
  ResetIssue();
}

TInputIssueState TMonitorFolder::IssueState() const {
  std::lock_guard lock(m_issueLock);
  return m_issue;
}

bool TMonitorFolder::IssuePending() const {
  std::lock_guard lock(m_issueLock);
  return m_issue.Pending;
}

void TMonitorFolder::ClearPending() {
  std::lock_guard lock(m_issueLock);
  m_issue.Pending = false;
}

void TMonitorFolder::RecordFailure(const std::exception& error) {
  uint8_t style = kIssueGeneral;
  std::string message;
  ClassifyError(error, style, message);
  RecordFailure(std::move(message), style);
}

// The caller holds the tree lock (the pass does).
void TMonitorFolder::RecordFailure(std::string message, uint8_t style) {
  std::lock_guard lock(m_issueLock);
  m_issue.Text = std::move(message);
  m_issue.Style = style;
  m_issue.Details.clear();
  m_issue.Time = AdvNow();
  m_issue.Active = m_issue.Pending = true;
  m_issue.Cleared = false;
  m_issue.Stopped = true;
  m_stop = {};
}

void TMonitorFolder::ClearIssues() {
  ResetIssue();
  std::lock_guard lock(m_treeLock);
  std::function<void(TInput&)> clear = [&](TInput& input) {
    input.Issues().Clear();
    if (auto* container = AdvCast<TContainer>(&input))
      for (int i = 0; i < container->Inputs().Count(); ++i) clear(*container->Inputs().Input(i));
  };
  clear(*m_folder);
}

// ---------------------------------------------------------------------------
// The pass

namespace {

bool IsFormatError(const std::exception& error) {
  const auto* advanced = dynamic_cast<const EAdvanced*>(&error);
  return advanced && (advanced->IsClassByName("EFormat") || advanced->IsClassByName("ELoader") ||
                      advanced->IsClassByName("EConvertError"));
}

bool IsFileError(const std::exception& error) {
  const auto* advanced = dynamic_cast<const EAdvanced*>(&error);
  return advanced && advanced->IsClassByName("EAdvFile");
}

}  // namespace

void TMonitorFolder::Pass() {
  bool idle = false;
  if (!m_busy.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return;
  struct TBusy {
    std::atomic<bool>& Flag;
    ~TBusy() { Flag.store(false, std::memory_order_release); }
  } busy{m_busy};
  // An engine waiting for this pass's hits hears of its end, whatever they
  // came to (after the wakes below are marked served).
  struct TPassEnd {
    TMonitorFolder& Input;
    ~TPassEnd() { Input.WakeEngine(); }
  } passEnd{*this};
  // Wakes asked for up to here are served once this pass has read.
  struct TServed {
    std::atomic<uint32_t>& Served;
    const uint32_t Asked;
    ~TServed() { Served.store(Asked, std::memory_order_release); }
  } served{m_wakesServed, m_wakesAsked.load(std::memory_order_acquire)};
  // The engine's wake after a full ring, within an interval of the last
  // listing, goes on from the file where that pass stopped, with the tree as
  // listed: a folder of thousands of files is not listed (and each of its
  // files opened) again for every ring of hits. The interval's own pass
  // lists as always, and a file is read only while it is still what the
  // listing found (ChangedSinceListing).
  const bool refill = served.Asked != m_wakesServed.load(std::memory_order_acquire);
  std::lock_guard lock(m_treeLock);
  TFolder& root = *m_folder;
  try {
    bool resume = refill && !m_resumePath.empty() && platform::TicksSince(m_listedTick) < m_timer;
    for (;;) {
      if (!resume) {
        m_resumePath.clear();
        root.Issues().Clear();
        root.SetEnabled(true);
        root.SetSearch(true);
        root.List();
        m_listedTick = platform::TickCount();
      }
      double now = AdvNow();
      double lastRead = root.LastRead();
      if (!root.Enabled() && root.Issues().Count() > 0 &&
          (lastRead == 0 || (now - lastRead) * 86400.0 > double(m_retrySeconds.load())))
        throw EInput(this, root.Issues().Issue(0)->Message, "Process");
      if (!root.Enabled()) break;
      root.SetLastRead(now);
      m_passEnded = false;
      m_resumeFrom = std::exchange(m_resumePath, {});
      m_backlog.store(ReadContainer(root, m_retentionBoundary.load()), std::memory_order_release);
      m_backlogMeasured.store(true, std::memory_order_release);
      if (m_resumeFrom.empty() || (m_thread && !m_thread->IsActive())) break;
      // The file to go on from is no longer in the tree: a pass that lists.
      m_resumeFrom.clear();
      resume = false;
    }
    UpdateProblemIssue();
  } catch (const std::exception& error) {
    if (m_ignore && IsFormatError(error)) return;
    RecordFailure(error);
    {
      std::lock_guard lock(m_issueLock);
      m_issue.Details = std::exchange(m_failureDetails, {});
      m_stop = std::exchange(m_stopPending, {});
    }
    throw;
  }
}

// ---------------------------------------------------------------------------
// Problems met while the input goes on (gathered in InputProblems.cpp)

TTreeProblems TMonitorFolder::Problems() {
  std::lock_guard lock(m_treeLock);
  return CollectProblems(*m_folder);
}

// The caller holds the tree lock (the pass does). The issue's text names
// the kinds of problem and where; it is dated when that changes, so the
// status window and the console tell it once, not at every pass.
void TMonitorFolder::UpdateProblemIssue() {
  const TTreeProblems problems = CollectProblems(*m_folder);
  std::string text = problems.Text();
  std::lock_guard lock(m_issueLock);
  if (m_issue.Stopped) return;
  m_issue.Details = problems.Details();
  if (text == m_issue.Text) return;
  m_issue.Text = std::move(text);
  m_issue.Active = m_issue.Pending = !m_issue.Text.empty();
  m_issue.Cleared = false;
  m_issue.Time = m_issue.Active ? AdvNow() : 0;
  m_issue.Style = problems.Unreadable > 0                          ? kIssueInput
                  : problems.NoLineEnd > 0 || problems.Skipped > 0 ? kIssueFormat
                                                                   : kIssueGeneral;
}

// Called after a read that consumed nothing although data waits: a record
// still being written waits for its line end, but data that holds none
// within the longest record read, or holds line ends of CR alone, never
// becomes a line.
void TMonitorFolder::CheckLineEnd(TFile& file, int64_t start) {
  if (file.Index() != start) {
    file.Issues().RemoveIssue(kNoLineEnd);
    return;
  }
  if (!file.HasUnread() || m_passEnded) return;
  int64_t scanned = 0;
  bool carriageReturn = false;
  const int64_t end = FindLineEnd(file.Stream(), file.Index(), file.Count(), kIssueTextLimit,
                                  scanned, carriageReturn);
  if (end < 0 && (carriageReturn || scanned >= kIssueTextLimit))
    file.Issues().NoteIssue(kNoLineEnd, kIssueFormat);
  else
    file.Issues().RemoveIssue(kNoLineEnd);
}

void TMonitorFolder::NoteStopRecord(TFile& file) {
  // The input's issue tells where: an input may follow many files.
  m_failureDetails = "In '" + file.Name() + "' at byte " + std::to_string(file.Index());
  m_stopPending = {file.Name(), file.Index(), -1};
  try {
    int64_t scanned = 0;
    bool carriageReturn = false;
    int64_t end = FindLineEnd(file.Stream(), file.Index(), file.Count(), kIssueTextLimit, scanned,
                              carriageReturn);
    if (end < 0 && scanned >= kIssueTextLimit) end = file.Index() + kIssueTextLimit - 1;
    m_stopPending.Last = end;
  } catch (const std::exception&) {
    // Resume looks for the line end again.
  }
}

// Files are visited from the last child to the first, which puts rotated
// files (app.log.2, app.log.1) before the file they were rotated from. Lines
// reach the ring in the order they were written only if a newer file is
// never read while an older one waits, so the first file that cannot be
// read as listed (renamed or truncated meanwhile, gone) or that meets a full
// ring ends the reading of the whole pass; the next pass lists again.
int64_t TMonitorFolder::ReadContainer(TContainer& container, double boundary) {
  int64_t backlog = 0;
  for (int i = container.Inputs().Count() - 1; i >= 0; --i) {
    if (m_thread && !m_thread->IsActive()) break;
    TInput* child = container.Inputs().Input(i);
    if (!child->Enabled()) continue;
    if (auto* file = AdvCast<TFile>(child)) {
      // A log last written before the retention boundary is not begun; one
      // already being read is read to its end (the last lines of a file
      // renamed away at midnight, say, are never written again).
      if (!m_ignoreModifiedTime && file->Index() == 0 && file->Modified() <= boundary) continue;
      if (!m_resumeFrom.empty()) {
        // Read to its end by the pass this one goes on from.
        if (file->Name() != m_resumeFrom) {
          backlog += std::max<int64_t>(file->Count() - file->Index(), 0);
          continue;
        }
        m_resumeFrom.clear();
      }
      if (m_passEnded) {
        backlog += std::max<int64_t>(file->Count() - file->Index(), 0);
        continue;
      }
      try {
        backlog += ReadFile(*file);
      } catch (const std::exception& error) {
        if (!IsFileError(error)) throw;
        if (!platform::FileExists(file->Name())) {
          m_passEnded = true;  // gone since the listing: the next one decides
          continue;
        }
        // Once while it lasts: the listing enables the file again for
        // every pass.
        file->Issues().NoteError(error);
        file->SetEnabled(false);
      }
    } else if (auto* folder = AdvCast<TContainer>(child)) {
      if (m_folder->Recurse()) backlog += ReadContainer(*folder, boundary);
    }
  }
  return backlog;
}

int64_t TMonitorFolder::ReadFile(TFile& file) {
  struct TCloser {
    TFile& File;
    ~TCloser() { File.CloseInput(); }
  } closer{file};
  file.OpenInput();
  // Opened: a failure to open or read it before is over.
  file.Issues().RemoveInputErrors();
  if (file.ChangedSinceListing()) {
    m_passEnded = true;
    return 0;
  }
  if (file.HasUnread() && m_loader) {
    switch (file.Content()) {
      case TFile::TContent::Text:
        break;
      case TFile::TContent::Archive:
        // A rotated file compressed: its lines were read before.
        file.SkipToEnd();
        return 0;
      case TFile::TContent::Undecided:
        return file.Count() - file.Index();
    }
    if (TFormat* format = m_loader->FormatFor(file)) {
      const int64_t start = file.Index();
      for (;;) {
        format->Begin();
        try {
          ReadRecords(file, *format);
        } catch (const std::exception& error) {
          format->End();
          CheckIssueOffsets(file);
          if (!IsFormatError(error)) throw;
          if (!m_ignore) {
            NoteStopRecord(file);
            throw;
          }
          // Ignored: the record is skipped, and the lines after it are read
          // in this same pass (a pass a skipped line would cost a file of
          // malformed lines hours).
          if (SkipBadRecord(file, error) && !m_passEnded && !(m_thread && !m_thread->IsActive()))
            continue;
          return file.Count() - file.Index();
        }
        format->End();
        CheckIssueOffsets(file);
        break;
      }
      CheckLineEnd(file, start);
    }
  }
  return file.Count() - file.Index();
}

void TMonitorFolder::SetEnricher(THitNamerRef enricher) {
  std::lock_guard lock(m_enricherLock);
  m_enricher = std::move(enricher);
}

uint64_t TMonitorFolder::EnricherSerial() const {
  std::lock_guard lock(m_enricherLock);
  return m_enricher ? m_enricher->Serial() : 0;
}

void TMonitorFolder::ReadRecords(TFile& file, TFormat& format) {
  THit& scratch = *file.ScratchHit();
  THitNamerRef enricher;
  {
    std::lock_guard lock(m_enricherLock);
    enricher = m_enricher;
  }
  while (format.HasMore()) {
    if (m_thread && !m_thread->IsActive()) return;
    if (!m_queue.HasRoom()) {
      // Tell the engine to wake the thread when it makes room, then look
      // again: a slot freed before the flag was seen would otherwise leave
      // the thread asleep for a whole interval. The flag's store and the
      // slot's load here are sequentially consistent, and Pop fences
      // between the slot's store and the flag's load when it empties the
      // ring: one side always sees the other by then.
      m_ringFull.store(true, std::memory_order_seq_cst);
      if (!m_queue.HasRoomNow()) {
        m_passEnded = true;
        m_resumePath = file.Name();
        return;
      }
    }
    int64_t before = file.Index();
    bool filled = format.Read(scratch);
    // A read that consumed nothing would spin: the rest waits for more data.
    if (file.Index() <= before) {
      if (file.Index() < before) file.SetIndex(before);
      return;
    }
    if (!filled) continue;
    if (m_resolve) ResolveAddresses(scratch);
    if (m_hitHook && !m_hitHook(*this, scratch)) continue;
    TVexaHit& slot = m_queue.WriteSlot();
    slot.Assign(scratch);
    if (enricher) {
      try {
        enricher->NameHit(slot);
      } catch (const std::exception&) {
        // Left unnamed, as read: the engine names it and reports the error.
        slot.Assign(scratch);
      }
    }
    m_queue.Push();
    if (m_hitsWanted.load(std::memory_order_acquire)) {
      // The handful counts from this arming: an engine that armed and
      // dropped the wake at once (hits were there) left pushes counted.
      if (const uint32_t arm = m_arms.load(std::memory_order_relaxed); arm != m_pushesArm) {
        m_pushesArm = arm;
        m_pushesWanted = 0;
      }
      if (++m_pushesWanted >= kWakeBatch) WakeEngine();
    }
  }
}

void TMonitorFolder::WakeEngine() {
  m_pushesWanted = 0;
  if (!m_hitsWanted.exchange(false, std::memory_order_acq_rel)) return;
  if (void (*wake)() = m_hitsWake.load(std::memory_order_acquire)) wake();
}

bool TMonitorFolder::ArmHitsWake(void (*wake)()) {
  m_hitsWake.store(wake, std::memory_order_release);
  m_arms.fetch_add(1, std::memory_order_relaxed);  // published by the flag's store
  // The flag's store and the looks after it are sequentially consistent: a
  // push or a pass end the looks miss sees the flag (the push's next look,
  // or the pass end's exchange, at the latest).
  m_hitsWanted.store(true, std::memory_order_seq_cst);
  if (!m_queue.HasHitsNow() && Refilling()) return true;
  m_hitsWanted.store(false, std::memory_order_relaxed);
  return false;
}

void TMonitorFolder::ResolveAddresses(THit& hit) {
  // Copied out first: the record's text is replaced by the result.
  if (std::string source(hit.Source()); IsAddressText(source))
    hit.SetSource(m_addresses->ResolveText(source));
  if (std::string destination(hit.Destination()); IsAddressText(destination))
    hit.SetDestination(m_addresses->ResolveText(destination));
}

bool TMonitorFolder::SkipBadRecord(TFile& file, const std::exception& error) {
  // The record ends at the first line end from Index. A record without one
  // may still be being written (it looks bad until its line is complete),
  // so it waits; a complete one is skipped even as the file's last line,
  // else every pass would read it again and the lines appended after it
  // would never be reached. A record longer than the issue's limit counts
  // as ended at the limit once more data follows the cut.
  const int64_t start = file.Index();
  int64_t lineEnd = -1, scanned = 0;
  bool carriageReturn = false;
  try {
    lineEnd =
        FindLineEnd(file.Stream(), start, file.Count(), kIssueTextLimit, scanned, carriageReturn);
  } catch (const std::exception&) {
    return false;
  }
  if (lineEnd < 0) {
    if (scanned < kIssueTextLimit) return false;
    lineEnd = start + kIssueTextLimit - 1;
    if (lineEnd + 1 >= file.Count()) return false;
  }
  uint8_t style = kIssueFormat;
  std::string message;
  ClassifyError(error, style, message);
  // Counted on the file's one issue of skipped records: a pass copies the
  // file's issues, and a save writes them.
  file.Issues().NoteSkipped(message, style, start, lineEnd);
  file.SetIndex(lineEnd + 1);
  return true;
}

void TMonitorFolder::CheckIssueOffsets(TFile& file) {
  TInputIssues& issues = file.Issues();
  for (int i = 0; i < issues.Count(); ++i) {
    TInputIssue* issue = issues.Issue(i);
    bool valid = issue->First >= 0 && issue->Last >= issue->First && issue->Last < file.Count();
    if (!valid) issue->First = issue->Last = -1;
  }
}

std::string ReadIssueRecord(const std::string& fileName, const TInputIssue& issue) {
  if (issue.First < 0 || issue.Last < issue.First) return {};
  try {
    TAdvRef<TAdvFile> file = AdvNew<TAdvFile>();
    file->OpenFile(fileName, 0, 3);
    int64_t size = file->GetSize();
    if (issue.First >= size) return {};
    int64_t last = std::min(issue.Last, size - 1);
    int64_t length = std::min<int64_t>(last - issue.First + 1, TMonitorFolder::kIssueTextLimit);
    std::string text(size_t(length), '\0');
    file->SetPosition(issue.First);
    file->Read(text.data(), uint32_t(length));
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

// ---------------------------------------------------------------------------
// Other operations

void TMonitorFolder::Pop() {
  m_queue.Pop();
  // The thread stopped reading for want of room: let it go on now rather
  // than after its whole interval, once half the ring is free (or all of
  // it). Waking it for every freed slot would start a pass, with its folder
  // listing, for every hit. See ReadRecords for the ordering: a pop that
  // empties the ring is fenced, so that either it sees the flag or the
  // thread sees the room; any other may see a flag a few pops late (a full
  // fence on every hit cost more than the rest of the pop).
  if (!m_queue.HasHits()) AdvFullFence();
  if (!m_ringFull.load(std::memory_order_relaxed)) return;
  if (++m_popsWhileFull < TQueue::kSlots / 2 && m_queue.HasHits()) return;
  m_popsWhileFull = 0;
  if (m_ringFull.exchange(false, std::memory_order_relaxed)) RequestPass();
}

void TMonitorFolder::RequestPass() {
  if (!m_thread) return;
  m_wakesAsked.fetch_add(1, std::memory_order_acq_rel);
  m_thread->Wake();
}

bool TMonitorFolder::RequestRefill() {
  if (!m_thread || !Running() || m_queue.HasHits() || Refilling() || !BacklogMeasured())
    return false;
  const int64_t backlog = LastBacklog();
  if (backlog <= 0 || backlog == m_refillBacklog) return false;
  m_refillBacklog = backlog;
  RequestPass();
  return true;
}

bool TMonitorFolder::TakeHit(THit* hit) {
  if (!hit || !m_queue.HasHits()) return false;
  hit->Assign(m_queue.Front());
  Pop();
  return true;
}

void TMonitorFolder::SkipToEnd() {
  std::lock_guard lock(m_treeLock);
  m_resumePath.clear();
  m_folder->SetSearch(true);
  m_folder->List();
  m_folder->SkipToEnd();
}

void TMonitorFolder::Rescan() {
  std::lock_guard lock(m_treeLock);
  m_resumePath.clear();
  m_folder->SetSearch(true);
  m_folder->List();
}

namespace {

// Whether the loader reads the file. A loader that has to look inside the
// file to tell (format detection) cannot while the input's thread has not
// opened it yet: such a file counts as backlog until the thread has seen it.
bool Takes(TLoader& loader, TFile& file) {
  try {
    return loader.FormatFor(file) != nullptr;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

TMonitorFolder::TPassState TMonitorFolder::PassState() {
  std::lock_guard lock(m_treeLock);
  TFolder& root = *m_folder;
  return {root.LastRead(), !root.Enabled() && root.Issues().Count() > 0};
}

int64_t TMonitorFolder::Backlog() {
  std::lock_guard lock(m_treeLock);
  int64_t sum = 0;
  std::function<void(TContainer&)> visit = [&](TContainer& container) {
    for (int i = 0; i < container.Inputs().Count(); ++i) {
      TInput* child = container.Inputs().Input(i);
      if (auto* sub = AdvCast<TContainer>(child)) {
        visit(*sub);
      } else if (auto* file = AdvCast<TFile>(child);
                 file && file->HasUnread() && m_loader && Takes(*m_loader, *file)) {
        sum += file->Count() - file->Index();
      }
    }
  };
  visit(*m_folder);
  return sum;
}

int32_t TMonitorFolder::FileCount() {
  std::lock_guard lock(m_treeLock);
  return m_folder->FileCount();
}

// ---------------------------------------------------------------------------
// TMonitorFolders

TMonitorFolders::~TMonitorFolders() {
  StopAll();
}

void TMonitorFolders::StartAll() {
  for (int i = 0; i < Count(); ++i) Input(i)->Start();
}

void TMonitorFolders::StopAll() {
  for (int i = 0; i < Count(); ++i) Input(i)->Stop();
}

void TMonitorFolders::ResetIssues() {
  for (int i = 0; i < Count(); ++i) Input(i)->ClearIssues();
}

void TMonitorFolders::AddInput(TMonitorFolder* input) {
  Add(input);
  input->Start();
}

void TMonitorFolders::DeleteInput(int index) {
  Input(index)->Stop();
  DeleteByIndex(index);
}

int32_t TMonitorFolders::FileCount() const {
  int32_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Input(i)->FileCount();
  return sum;
}

int32_t TMonitorFolders::EnabledCount() const {
  int32_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Input(i)->Enabled() ? 1 : 0;
  return sum;
}

int32_t TMonitorFolders::FilterCount() const {
  int32_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Input(i)->Filters().Count();
  return sum;
}

TMonitorFolder* TMonitorFolders::FindByPath(std::string_view path) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(Input(i)->Folder().Name(), path)) return Input(i);
  return nullptr;
}

void TMonitorFolders::LoadFromFile(const std::string& fileName) {
  try {
    TAdvList::LoadFromFile(fileName);
  } catch (...) {
    Clear();
    throw;
  }
}

void TMonitorFolders::Load(TAdvFiler& filer) {
  // Whatever fails, no nil is left for StopAll and the others to meet.
  try {
    TAdvList::Load(filer);
    AdvRequireEntries(filer, *this, "the inputs");
  } catch (...) {
    Clear();
    throw;
  }
}

void RegisterMonitorFolderClasses() {
  RegisterInputClasses();
  RegisterFilterClasses();
  RegisterDNSClasses();
  AdvFactory().RegisterAll({&TMonitorFolder::ClassInfo, &TMonitorFolders::ClassInfo,
                            &TLoader::ClassInfo, &TFormat::ClassInfo});
}
