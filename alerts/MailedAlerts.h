// Crash safety of alert e-mails.
//
// The program saves its read positions every few minutes; after a crash it
// reads again what followed the last save, raises the same alerts again
// and would send their e-mails a second time. So each alert e-mail, once
// the relay has taken it, leaves a mark in a marks file (a fingerprint of
// the trigger, the user and the log line that raised it: MarkOf). At the
// next start Open reads the marks left there: they are awaited, and an
// alert whose mark is awaited is not mailed again (TakeAwaited; one mark
// spares one e-mail). An e-mail that was not sent before the crash left no
// mark and goes out on the second reading.
//
// After each save of the read positions, Commit leaves in the file only the
// marks still awaited: the alerts mailed since the last save lie before the
// saved positions and will not come again. The awaited marks themselves go
// at the first save made once the inputs have caught up (no backlog, no
// hits queued), when the reading again is over; until then a second crash
// still needs them.
//
// The mark is written once the relay has answered, so a crash between the
// answer and the write can still send one e-mail twice. A marks file that
// cannot be read or written costs only this protection.
//
// Thread safety: Record may be called from any thread (the e-mail
// dispatcher's); the rest belongs to the main thread. All of it is guarded
// by one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/AdvFiles.h"

class THit;

class TMailedAlerts {
 public:
  TMailedAlerts() = default;
  TMailedAlerts(const TMailedAlerts&) = delete;
  TMailedAlerts& operator=(const TMailedAlerts&) = delete;

  // The mark of an alert queued for a hit, never 0: equal when the same log
  // line raises it again (the hit's time and its place in its file tell the
  // line). The file holds each as sixteen hexadecimal digits.
  static uint64_t MarkOf(std::string_view trigger, std::string_view user, const THit& hit);

  // Reads the marks of the last run from `fileName` (none when it is
  // missing) and keeps them as awaited; new marks go to the same file.
  // Lines that are not marks are skipped. Returns an error text when the
  // file exists but cannot be read (nothing is awaited then).
  std::string Open(const std::string& fileName);

  // True when `mark` was awaited; it is then used up. 0 never is.
  bool TakeAwaited(uint64_t mark);
  // Notes an e-mail the relay took. False for 0 (no mark) and when the mark
  // could not be written (a full disk, say).
  bool Record(uint64_t mark);
  // After the read positions were saved: the file keeps the awaited marks
  // only, none when `caughtUp`. False when the file could not be rewritten.
  bool Commit(bool caughtUp);

  size_t AwaitedCount() const;

 private:
  mutable std::mutex m_lock;
  std::string m_fileName;
  TAdvRef<TAdvFile> m_file;                     // open for appending once a mark was written
  std::unordered_map<uint64_t, int> m_awaited;  // mark -> e-mails it spares
  bool m_dirty = false;                         // the file may hold more than the awaited marks
};
