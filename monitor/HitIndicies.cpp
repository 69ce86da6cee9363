#include "monitor/HitIndicies.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"
#include "core/AdvPaths.h"
#include "monitor/HitLists.h"
#include "monitor/Hits.h"
#include "platform/Files.h"

ADV_CLASS_IMPL(TIndicies, TAdvPersistent)
ADV_CLASS_IMPL(THitIndicies, TIndicies)

// The store's writer thread. It takes jobs in order: a job that opens a page
// first notes the file's position (where the page starts), then its bytes
// go through the compressing file, which is flushed to a block boundary
// after every job, as the store's pages require. A page is written whole or
// lost whole: when one of its jobs fails, the file is cut back to the page's
// start and the page's later jobs are passed over; the next page starts
// there again. The thread holds its own reference to the file and touches
// nothing else; the store hands it jobs only between Syncs and touches the
// file only after one.
class TIndicies::TPageWriter {
 public:
  struct TJob {
    std::vector<uint8_t> Bytes;
    bool StartsPage = false;
  };
  struct TPage {
    int64_t Start = -1;
    bool Lost = false;
  };
  struct TResult {
    std::vector<TPage> Pages;   // the pages opened since the last Drain, in order
    bool OpenPageLost = false;  // the page open at the last Drain was lost since
    bool Written = false;       // some job was written whole
    int64_t End = 0;            // the file's position after the last job
    std::string Failure;        // the first error, if a job failed
  };

  // Jobs queued at most: enough to keep the thread busy, little memory.
  static constexpr size_t kMaxQueued = 8;

  TPageWriter(TCompressFile* file, int64_t end)
      : m_file(TAdvRef<TCompressFile>::Share(file)), m_doneEnd(end), m_end(end), m_pageStart(end) {}

  ~TPageWriter() {
    {
      std::lock_guard lock(m_lock);
      m_stop = true;
    }
    m_work.notify_one();
    if (m_thread.joinable()) m_thread.join();
  }

  void Submit(TJob job) {
    std::unique_lock lock(m_lock);
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    m_room.wait(lock, [&] { return m_jobs.size() < kMaxQueued; });
    m_jobs.push_back(std::move(job));
    ++m_queued;
    m_work.notify_one();
  }

  // Waits until every job submitted is written (or lost).
  TResult Drain() {
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [&] { return m_written == m_queued; });
    TResult result = std::move(m_result);
    m_result = TResult{};
    result.End = m_doneEnd;
    return result;
  }

 private:
  // The work of one job, on the thread; false when the job's page is lost.
  // The state it keeps (where the current page began, whether it is lost)
  // is the thread's alone.
  bool Write(const TJob& job, std::string& failure) {
    TCompressFile& file = *m_file;
    if (job.StartsPage) {
      m_pageLost = false;
      m_pageStart = m_end;
    }
    if (m_pageLost) return false;
    try {
      if (job.StartsPage) m_pageStart = file.GetPosition();
      if (!job.Bytes.empty()) file.Write(job.Bytes.data(), uint32_t(job.Bytes.size()));
      m_end = file.GetPosition();
      return true;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      // Nothing leaves the thread's top function.
      failure = "unknown error";
    }
    m_pageLost = true;
    try {
      file.CutBack(m_pageStart);
      m_end = m_pageStart;
    } catch (...) {
      // The bytes stay, unlisted; the next page starts after them.
    }
    return false;
  }

  void Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
      m_work.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
      if (m_jobs.empty()) return;
      TJob job = std::move(m_jobs.front());
      m_jobs.pop_front();
      m_room.notify_one();
      lock.unlock();
      std::string failure;
      const bool written = Write(job, failure);
      const int64_t start = m_pageStart;
      lock.lock();
      if (job.StartsPage) m_result.Pages.push_back({start, false});
      if (!written && !failure.empty()) {
        if (!m_result.Pages.empty())
          m_result.Pages.back().Lost = true;
        else
          m_result.OpenPageLost = true;
        if (m_result.Failure.empty()) m_result.Failure = failure;
      }
      if (written) m_result.Written = true;
      m_doneEnd = m_end;
      if (++m_written == m_queued) m_idle.notify_all();
    }
  }

  TAdvRef<TCompressFile> m_file;
  std::mutex m_lock;
  std::condition_variable m_work;  // a job came, or stop
  std::condition_variable m_room;  // the queue has room
  std::condition_variable m_idle;  // every job is written
  std::deque<TJob> m_jobs;
  uint64_t m_queued = 0;
  uint64_t m_written = 0;
  TResult m_result;
  int64_t m_doneEnd;        // m_end as of the last job done, for Drain
  int64_t m_end;            // where the file's good content ends (the thread's)
  int64_t m_pageStart;      // where the page being written began (the thread's)
  bool m_pageLost = false;  // its page failed: its later jobs are passed over (the thread's)
  bool m_stop = false;
  std::thread m_thread;  // started with the first job
};

TIndicies::TIndicies(TAdvClass recordClass)
    : m_recordClass(recordClass),
      m_pages(new TAdvIntegers()),
      m_missing(new TAdvIntegers()),
      m_writer(new TAdvBinaryWriter()),
      m_reader(new TAdvBinaryReader()),
      m_staging(new TAdvCollectingStream()) {
  m_writer->SetStream(m_staging.Get());
}

TIndicies::~TIndicies() {
  // Staged bytes are left only by a batch that never ended. The writer
  // keeps the file alive and writes them with the rest of its queue before
  // its thread ends; without a writer the file may already be gone.
  if (m_pageWriter && StagedBytes() > 0) {
    try {
      TPageWriter::TJob job;
      job.Bytes.swap(m_staging->Bytes());
      job.StartsPage = m_stagedStartsPage;
      m_pageWriter->Submit(std::move(job));
    } catch (...) {
    }
  }
}

void TIndicies::AttachFile(TCompressFile* file) {
  if (m_file) Sync();
  m_pageWriter.reset();
  m_file = file;
  m_reader->SetStream(file);
  m_atEnd = false;
  ForgetPage();
}

size_t TIndicies::StagedBytes() const {
  return m_staging->Bytes().size();
}

void TIndicies::SubmitStaged() {
  std::vector<uint8_t>& staged = m_staging->Bytes();
  if (staged.empty() && !m_stagedStartsPage) return;
  TPageWriter::TJob job;
  job.Bytes.swap(staged);
  job.StartsPage = std::exchange(m_stagedStartsPage, false);
  // Made at the first job, where the file's end is exactly known (nothing
  // was pending); it keeps track of it from then on.
  if (!m_pageWriter) m_pageWriter = std::make_unique<TPageWriter>(m_file, m_boundEnd);
  // Upper bound of what the bytes take in the file: stored blocks are at
  // most their raw size, plus a header each.
  m_boundEnd += int64_t(job.Bytes.size()) +
                64 * (int64_t(job.Bytes.size()) / TCompressAdapter::kBlockSize + 2);
  const size_t last = job.Bytes.size();
  m_pageWriter->Submit(std::move(job));
  ++m_submitted;
  // The next page takes about as much: one allocation instead of a run of
  // growing copies.
  staged.reserve(last);
}

void TIndicies::Sync() {
  if (!m_file) return;
  SubmitStaged();
  if (m_submitted == 0) return;
  TPageWriter::TResult result = m_pageWriter->Drain();
  m_submitted = 0;
  m_pendingPages = 0;
  m_boundEnd = result.End;
  // A page lost after its start was taken in (a read in the middle of the
  // batch synced it) gives its offset back: it is the last one listed.
  if (result.OpenPageLost && m_pages->Count() > 0) {
    const int32_t page = PageCount() - 1;
    m_pages->DeleteByIndex(m_pages->Count() - 1);
    m_missing->Add(page);
    if (m_loadedPage == page) ForgetPage();
  }
  for (const TPageWriter::TPage& page : result.Pages) {
    if (page.Lost)
      m_missing->Add(PageCount());
    else
      m_pages->Add(int32_t(page.Start));
  }
  if (!result.Failure.empty() && !m_losing) {
    m_notice = "The hit store in \"" + m_file->FileName() + "\" could not be written (" +
               result.Failure +
               "); the hits of the alerts raised until it can be written again are lost, the "
               "hits stored before are kept.";
    if (!m_inBatch) Announce();
  }
  // A lost page always comes with the failure that lost it.
  if (!result.Failure.empty())
    m_losing = true;
  else if (result.Written)
    m_losing = false;
}

int32_t TIndicies::PageOffset(int32_t page) {
  Sync();
  const int32_t slot = StoredSlot(page);
  return slot < 0 ? -1 : m_pages->GetItem(slot);
}

int32_t TIndicies::MissingPageCount() {
  Sync();
  return m_missing->Count();
}

int32_t TIndicies::StoredSlot(int32_t page) const {
  // The missing pages ascend: the first not below `page` tells whether it
  // is one of them, and how many come before it.
  int32_t low = 0, high = m_missing->Count();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (m_missing->GetItem(middle) < page)
      low = middle + 1;
    else
      high = middle;
  }
  if (low < m_missing->Count() && m_missing->GetItem(low) == page) return -1;
  return page - low;
}

bool TIndicies::Missing(int32_t index) {
  if (Pending()) Sync();
  return index >= 0 && index < m_capacity && StoredSlot(index / kPageSize) < 0;
}

void TIndicies::Check(std::string_view operation) const {
  if (!m_file) Error(operation, "No file attached");
}

void TIndicies::SetLimits(int64_t maxRecords, int64_t maxFileSize) {
  m_maxRecords = maxRecords;
  m_maxFileSize = maxFileSize;
}

bool TIndicies::OpenFile(const std::string& fileName, bool indexLoaded) {
  Check("OpenFile");
  Sync();
  m_file->SetFileName(fileName);
  m_file->Open(indexLoaded ? TCompressFileMode::OpenOrCreate : TCompressFileMode::CreateNew);
  return Adopt(fileName, indexLoaded);
}

bool TIndicies::Adopt(const std::string& fileName, bool indexLoaded) {
  if (!indexLoaded) m_file->CutBack(0);
  // The writer's idea of where the file ends goes with the file it had.
  m_pageWriter.reset();
  m_losing = false;
  m_atEnd = false;
  ForgetPage();
  m_fill = kPageSize;
  m_boundEnd = m_file->GetSize();
  if (!indexLoaded) {
    m_capacity = 0;
    m_pages->Clear();
    m_missing->Clear();
    ForgetIndexFiles();
    return false;
  }
  // The index may list pages the file no longer holds (a file replaced or cut
  // short while the index survived): their hits are gone, and so is the
  // meaning of every index handed out.
  const int64_t size = m_file->GetSize();
  const int32_t count = m_pages->Count();
  if (count > 0 && m_pages->GetItem(count - 1) >= size) {
    Restart("The stored hits in \"" + fileName +
            "\" did not match their index and were discarded; alerts from before lose their "
            "hits.");
    Announce();
    return false;
  }
  return true;
}

TIndicies::TOpened TIndicies::Open(
    const std::string& indexFileName, const std::string& hitFileName,
    const std::function<void(const std::string& fileName)>& loadIndex) {
  m_indexFileName.clear();
  Check("Open");
  // The hit file first: when another instance holds it, this one stops here
  // and leaves the index files alone. It stays open (and locked) from here
  // on: the index read decides only whether its content is kept.
  Sync();
  m_file->SetFileName(hitFileName);
  m_file->Open(TCompressFileMode::OpenOrCreate);
  const auto load = [&](const std::string& name) -> std::string {
    try {
      loadIndex(name);
      return {};
    } catch (const EAdvanced& e) {
      const std::string bad = AdvKeepFileAsBad(name);
      return "The hit index \"" + name + "\" could not be read (" + e.what() + ")" +
             (bad.empty() ? std::string() : " and was kept as \"" + bad + "\"");
    }
  };
  if (!FileExists(indexFileName)) {
    // A first start, or a store never saved: nothing refers to stored hits.
    m_indexFileName = indexFileName;
    Adopt(hitFileName, false);
    return TOpened::Lost;
  }
  const TAdvGenerationLoad loaded = AdvLoadGenerations(
      indexFileName, load,
      "the hits stored since then are missing from their alerts, the hits stored before are kept");
  m_indexFileName = indexFileName;
  if (loaded.Problem.empty()) return Adopt(hitFileName, true) ? TOpened::Kept : TOpened::Lost;
  if (loaded.Previous) {
    // Hits stored after that generation lie in the file past the pages it
    // lists; new pages go after them, so no index names two hits.
    if (!Adopt(hitFileName, true)) return TOpened::Lost;
    m_restartMessage = loaded.Problem;
    Announce();
    return TOpened::Previous;
  }
  Adopt(hitFileName, false);
  m_restartMessage = loaded.Problem +
                     "; the stored hits were discarded and alerts from before "
                     "lose their hits.";
  Announce();
  return TOpened::Lost;
}

void TIndicies::CloseFile() {
  if (m_file) {
    try {
      Sync();
    } catch (...) {
      m_pageWriter.reset();
      m_file->Close();
      throw;
    }
    // The writer's thread ends with the file; the next batch starts another.
    m_pageWriter.reset();
    m_file->Close();
  }
  m_atEnd = false;
  ForgetPage();
}

void TIndicies::Clear() {
  Check("Clear");
  Sync();
  m_staging->Bytes().clear();
  m_stagedStartsPage = false;
  // The writer's idea of where the file ends goes with the file.
  m_pageWriter.reset();
  m_pages->Clear();
  m_missing->Clear();
  m_losing = false;
  m_capacity = 0;
  ForgetIndexFiles();
  ForgetPage();
  m_fill = kPageSize;
  m_file->SetSize(0);
  m_file->SetPosition(0);
  m_atEnd = true;
  m_boundEnd = 0;
}

void TIndicies::ForgetIndexFiles() {
  // The saved index and its previous generation describe a file that is no
  // longer there: read after a crash, or standing in for a damaged index,
  // they would name other hits than the ones their alerts took.
  if (m_indexFileName.empty()) return;
  platform::FileDelete(m_indexFileName);
  platform::FileDelete(TAdvAtomicFile::PreviousNameFor(m_indexFileName));
}

void TIndicies::SeekToEnd() {
  if (!m_atEnd) {
    Sync();
    m_file->SetPosition(m_file->GetSize());
    m_atEnd = true;
    m_boundEnd = m_file->GetPosition();
  }
}

void TIndicies::BeginBatch() {
  Check("BeginBatch");
  Sync();
  m_atEnd = false;
  SeekToEnd();
  ForgetPage();
  m_fill = kPageSize;
  // The batch's first page would pass a limit: the store starts afresh now
  // and says so at once, before the batch stores anything, so its owner
  // forgets the old hits with none of the new ones among them. Only a batch
  // that fills several pages can still meet a limit half-way.
  if (AtLimit()) {
    RestartAtLimit();
    Announce();
  }
  m_inBatch = true;
}

bool TIndicies::AtLimit() const {
  return m_capacity > m_maxRecords - kPageSize ||
         (!Pending() && m_file->GetPosition() > m_maxFileSize - kPageReserve);
}

void TIndicies::RestartAtLimit() {
  Restart("The hit store in \"" + m_file->FileName() +
          "\" reached its limit of 2 GB or 2 147 483 647 hits and was started afresh; "
          "alerts from before lose their hits.");
}

void TIndicies::Restart(const std::string& message) {
  Clear();
  m_restartMessage = message;
}

void TIndicies::Announce() {
  if (!m_notice.empty()) {
    const std::string notice = std::exchange(m_notice, {});
    if (m_onNotice) m_onNotice(notice);
  }
  if (m_restartMessage.empty()) return;
  const std::string message = std::exchange(m_restartMessage, {});
  if (m_onRestart) m_onRestart(message);
}

int32_t TIndicies::Add(TAdvPersistent* record) {
  Check("Add");
  if (!record || !record->ClassType()->InheritsFrom(m_recordClass))
    Error("Add", std::string("Record is not a ") + m_recordClass->Name);
  // A read may have moved the file's position into stored pages; writing
  // always goes on at the end.
  SeekToEnd();
  if (m_fill >= kPageSize) StartPage();
  // The page being written is no longer what a loaded copy of it says.
  if (m_loadedPage == PageCount() - 1) ForgetPage();
  record->Define(*m_writer);
  const int32_t index = m_capacity;
  ++m_capacity;
  ++m_fill;
  if (m_fill >= kPageSize) SubmitStaged();
  if (!m_inBatch) {
    Sync();
    Announce();
  }
  return index;
}

void TIndicies::StartPage() {
  // While the writer has work, where the file ends is known only as a bound;
  // near the limit the exact end decides.
  if (Pending() && m_boundEnd > m_maxFileSize - kPageReserve) Sync();
  if (AtLimit()) RestartAtLimit();
  // The writer tells where this page starts once it gets there, or that it
  // was lost.
  ++m_pendingPages;
  m_stagedStartsPage = true;
  m_fill = 0;
}

void TIndicies::EndBatch() {
  Check("EndBatch");
  if (m_fill < kPageSize) {
    TAdvRef<TAdvObject> blank(m_recordClass->Create());
    auto* record = static_cast<TAdvPersistent*>(blank.Get());
    while (m_fill < kPageSize) Add(record);
  }
  Sync();
  m_atEnd = false;
  SeekToEnd();
  ForgetPage();
  m_inBatch = false;
  Announce();
}

TAdvPersistent* TIndicies::Blank() {
  m_blank.Reset(static_cast<TAdvPersistent*>(m_recordClass->Create()));
  return m_blank.Get();
}

bool TIndicies::LoadPage(int32_t page) {
  if (page == m_loadedPage) return true;
  Check("Get");
  ForgetPage();
  Sync();
  if (page >= PageCount()) Error("Get", "No page " + std::to_string(page) + " in the store");
  const int32_t slot = StoredSlot(page);
  if (slot < 0) return false;
  // The page being written holds only m_fill records so far; its other slots
  // are blank until the batch pads them.
  const bool open = m_fill < kPageSize && page == PageCount() - 1;
  const int32_t stored = open ? m_fill : kPageSize;
  m_atEnd = false;
  m_file->SetPosition(m_pages->GetItem(slot));
  // The records of a page are made on the first read: an engine that only
  // writes (a backlog read without reports or e-mails) never needs them.
  if (!m_pool) m_pool = TAdvRef<TAdvPool>(new TAdvPool(m_recordClass, kPageSize));
  TAdvRef<TAdvObject> blank;
  for (int32_t i = 0; i < kPageSize; ++i) {
    auto* record = m_pool->GetAs<TAdvPersistent>(i);
    if (i < stored) {
      record->Define(*m_reader);
    } else {
      if (!blank) blank.Reset(m_recordClass->Create());
      record->Assign(*blank);
    }
  }
  m_loadedPage = page;
  return true;
}

TAdvPersistent* TIndicies::Get(int32_t index) {
  // A failed write found here marks its page missing.
  if (Pending()) Sync();
  if (index < 0 || index >= m_capacity) return Blank();
  if (!LoadPage(index / kPageSize)) return nullptr;
  return m_pool->GetAs<TAdvPersistent>(index % kPageSize);
}

void TIndicies::First() {
  Sync();
  m_walkPage = 0;
  m_walkSlot = PageCount() > 0 ? 0 : kPageSize;
}

void TIndicies::Next() {
  if (AtEnd()) return;
  if (++m_walkSlot < kPageSize) return;
  if (m_walkPage + 1 < PageCount()) {
    ++m_walkPage;
    m_walkSlot = 0;
  }
}

TAdvPersistent* TIndicies::Current() {
  if (AtEnd()) return Blank();
  return Get(m_walkPage * kPageSize + m_walkSlot);
}

void TIndicies::Define(TAdvFiler& filer) {
  // The index written must list only pages the file holds.
  if (m_file) Sync();
  TAdvPersistent::Define(filer);
  filer.Field("Capacity").DefineInteger(m_capacity);
  filer.Field("Pages").DefineObjectRef(m_pages);
  // Only an index with holes has "Missing" (see the file comment).
  if (filer.IsReader()) {
    m_missing.Reset(new TAdvIntegers());
    if (filer.Peek() == TAdvFilerKind::Object) filer.Field("Missing").DefineObjectRef(m_missing);
  } else if (m_missing->Count() > 0) {
    filer.Field("Missing").DefineObjectRef(m_missing);
  }
  if (!filer.IsReader()) return;
  ForgetPage();
  m_fill = kPageSize;
  m_atEnd = false;
  m_losing = false;
  if (!m_pages) m_pages.Reset(new TAdvIntegers());
  const int32_t count = m_pages->Count();
  const int32_t missing = m_missing->Count();
  bool sound = m_capacity >= 0 && int64_t(m_capacity) == (int64_t(count) + missing) * kPageSize;
  for (int32_t page = 0; sound && page < count; ++page) {
    const int32_t offset = m_pages->GetItem(page);
    sound = offset >= 0 && (page == 0 || offset > m_pages->GetItem(page - 1));
  }
  for (int32_t i = 0; sound && i < missing; ++i) {
    const int32_t page = m_missing->GetItem(i);
    sound = page >= 0 && int64_t(page) < int64_t(count) + missing &&
            (i == 0 || page > m_missing->GetItem(i - 1));
  }
  if (!sound) {
    m_capacity = 0;
    m_pages->Clear();
    m_missing->Clear();
    Error("Define", "Damaged hit index: the page list does not match the capacity");
  }
}

void TIndicies::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  auto& other = const_cast<TIndicies&>(static_cast<const TIndicies&>(source));
  other.Sync();
  Sync();
  m_capacity = other.m_capacity;
  m_pages->Assign(*other.m_pages);
  m_missing->Assign(*other.m_missing);
  ForgetPage();
  m_fill = kPageSize;
  m_atEnd = false;
}

// ---------------------------------------------------------------------------

THitIndicies::THitIndicies() : TIndicies(&TVexaHit::ClassInfo) {}

TVexaHit* THitIndicies::GetHit(int32_t index) {
  return static_cast<TVexaHit*>(Get(index));
}

void RegisterHitClasses() {
  AdvFactory().RegisterAll({&THit::ClassInfo, &TVexaHit::ClassInfo, &THits::ClassInfo,
                            &TVexaHits::ClassInfo, &TIndicies::ClassInfo,
                            &THitIndicies::ClassInfo});
}
