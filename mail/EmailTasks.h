// E-mail tasks and the dispatcher that sends them in the background.
//
// A TEmailTask is one message (recipients, subject, body lines, an HTML
// flag) that can send itself over SMTP or hand itself to the desktop's mail
// program. Alert notifications are composed on the engine's thread and
// handed to the TEmailDispatcher, which a TAdvTaskAdapter runs on its own
// thread from start-up to shutdown; it sends the tasks one at a time, in the
// order they were added, always over SMTP.
//
// Hand-over and its bounds. The queue holds 16 tasks. Add waits at most
// AddWait milliseconds for room, so the thread that adds (the user
// interface) is never held for good by a slow or unreachable relay. A task
// that still finds no room is not lost when it carries a digest row (alert
// e-mails do): it is folded, with the others of the same digest key that
// find the queue full, into one digest e-mail that its row's composer makes
// and that goes out as soon as there is room again (the next Add puts it in
// the queue, or the dispatcher sends it itself once the queue is empty).
// Digests keep their place: while one waits, later tasks fold too rather
// than overtake it. A task without a digest row that finds no room is
// dropped, counted and reported through OnDropped (on the caller's thread).
// While the queue stays full, further tasks are folded or dropped at once
// rather than waiting again; the first Add that finds room ends that.
//
// Sending and its bounds. Every send runs with the account's time-outs, and
// Terminate cancels the send in progress (the socket is shut down), so
// stopping the dispatcher never waits for a silent relay. A task that fails
// is counted and reported through OnSendFailed (on the dispatcher's thread);
// it is not retried, and the next task is sent. A relay that did not answer
// in time (a connection or reply time-out) is not tried again for
// kSilentWindow: the tasks taken meanwhile for that server fail at once, so
// a dead relay costs one time-out, not one per queued message.
//
// Settings. The dispatcher never reads the live settings object: the owner
// publishes an account value with SetAccount (any thread), which replaces an
// immutable snapshot atomically; each send takes the snapshot current at its
// start.
//
// Thread safety: Add from one producer thread; the step runs on the
// dispatcher's thread; SetAccount, Terminate, Continue and the counters may be
// used from any thread. Callbacks are set before the dispatcher runs. The
// digests waiting for room are the one structure both threads change; a
// mutex guards them (held only to fold, to put a digest in the queue without
// waiting, or to take one).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/AdvCirculars.h"
#include "core/AdvStrings.h"
#include "core/AdvTasks.h"
#include "mail/EmailSettings.h"
#include "mail/Tasks.h"

class TEmailTask;

// Makes the one e-mail that stands for `parts` (one or more tasks of equal
// digest key, in the order they came). It may run on the adding thread or
// on the dispatcher's, so it reads nothing but the parts.
using TEmailDigestComposer = TAdvRef<TEmailTask> (*)(const std::vector<TAdvRef<TEmailTask>>& parts);

// What an e-mail gives to a digest when the queue has no room for it: its
// row of the digest's table. Immutable once made, so the threads share it.
struct TEmailDigestRow {
  // Tasks of equal keys fold into one digest (say, one trigger and one list
  // of recipients); an empty key never folds.
  std::string Key;
  std::string Title;                 // what the digest is about
  std::vector<std::string> Columns;  // the table's header cells
  std::vector<std::string> Cells;    // this e-mail's row
  TEmailDigestComposer Compose = nullptr;
};

class TEmailTask : public TTask {
  ADV_CLASS(TEmailTask)

  TEmailTask();

  void Define(TAdvFiler& filer) override;
  void Assign(const TAdvObject& source) override;
  // Enabled again, the four lists empty, the subject the product's report
  // title.
  void Clear() override;

  // One SMTP transaction to server:port as `sender`, with the file at
  // `attachment` (none when empty). Raises the socket, SMTP and file errors.
  virtual void SendSmtp(const std::string& server, int32_t port, const std::string& attachment,
                        const std::string& sender);
  // The same through an account (encryption, login, time-outs); `cancel`
  // (may be null) lets another thread abort the transaction.
  void SendSmtp(const TSmtpAccount& account, const std::string& attachment,
                const std::shared_ptr<TAdvCancelSignal>& cancel = nullptr);
  // Hands the message to the desktop's mail program; false when it was not
  // taken (no mail program, or the user cancelled).
  virtual bool SendMapi(const std::string& profile, const std::string& password,
                        const std::string& attachment, bool skipLogon);
  // Tos is not empty.
  virtual bool HasRecipients() const;

  TAdvStrings& Tos() const { return *m_tos; }
  TAdvStrings& Ccs() const { return *m_ccs; }
  TAdvStrings& Bccs() const { return *m_bccs; }
  TAdvStrings& Body() const { return *m_body; }
  const std::string& Subject() const { return m_subject; }
  void SetSubject(const std::string& subject) { m_subject = subject; }
  bool Html() const { return m_html; }
  void SetHtml(bool html) { m_html = html; }
  // The mark of the alert line it tells of (TMailedAlerts), recorded once
  // the relay took it; 0 for other e-mails. Not stored.
  uint64_t Mark() const { return m_mark; }
  void SetMark(uint64_t mark) { m_mark = mark; }
  // The row it becomes when it must be folded into a digest; null: it is
  // never folded. Not stored.
  const std::shared_ptr<const TEmailDigestRow>& DigestRow() const { return m_digestRow; }
  void SetDigestRow(std::shared_ptr<const TEmailDigestRow> row) { m_digestRow = std::move(row); }
  // A digest: the tasks it stands for (their marks and their reports go
  // with it). Empty for any other task.
  const std::vector<TAdvRef<TEmailTask>>& Parts() const { return m_parts; }
  void SetParts(std::vector<TAdvRef<TEmailTask>> parts) { m_parts = std::move(parts); }
  // The e-mails handed over that this one carries: its parts, or itself.
  uint64_t PartCount() const { return m_parts.empty() ? 1 : m_parts.size(); }

 private:
  TAdvRef<TAdvStrings> m_tos, m_ccs, m_bccs, m_body;  // never null
  std::string m_subject;
  bool m_html = false;  // not stored
  uint64_t m_mark = 0;
  std::shared_ptr<const TEmailDigestRow> m_digestRow;
  std::vector<TAdvRef<TEmailTask>> m_parts;
};

class TEmailDispatcher : public TAdvTask {
  ADV_CLASS(TEmailDispatcher)

  static constexpr uint32_t kCapacity = 16;
  // How long an idle step waits for a task before it ends.
  static constexpr uint32_t kIdleWait = 500;
  static constexpr uint32_t kDefaultAddWait = 1000;
  // How long a server that timed out is not tried again.
  static constexpr uint32_t kSilentWindow = 60000;
  // Rows of one digest; a longer run of the same key starts another.
  static constexpr size_t kDigestLimit = 1000;

  using TDroppedEvent = std::function<void(const TEmailTask& task)>;
  using TFailedEvent = std::function<void(const TEmailTask& task, const std::exception& error)>;
  using TSentEvent = std::function<void(const TEmailTask& task)>;

  TEmailDispatcher();

  // Takes the caller's reference to `task` in every case. True when the task
  // was queued or folded into a digest; false when it was dropped (see the
  // file comment) or is null. A folded task's body is emptied: its digest
  // row says what the digest needs.
  bool Add(TEmailTask* task);

  // Sends the oldest task, or waits up to kIdleWait for one.
  void Step() override;
  // Continue := false, and the send in progress is cancelled.
  void Terminate() override;
  bool Continue() override { return m_continue.load(std::memory_order_acquire); }

  // Publishes the account that the next sends use.
  void SetAccount(const TSmtpAccount& account);
  std::shared_ptr<const TSmtpAccount> Account() const;

  uint32_t AddWait() const { return m_addWait; }
  void SetAddWait(uint32_t milliseconds) { m_addWait = milliseconds; }
  void SetOnDropped(TDroppedEvent handler) { m_onDropped = std::move(handler); }
  void SetOnSendFailed(TFailedEvent handler) { m_onSendFailed = std::move(handler); }
  // On the dispatcher's thread, once the relay took the task, before it
  // counts as sent.
  void SetOnSent(TSentEvent handler) { m_onSent = std::move(handler); }

  uint64_t SentCount() const { return m_sent.load(std::memory_order_acquire); }
  uint64_t FailedCount() const { return m_failed.load(std::memory_order_acquire); }
  uint64_t DroppedCount() const { return m_dropped.load(std::memory_order_acquire); }
  // Tasks folded into digests, and digests made of them.
  uint64_t FoldedCount() const { return m_folded.load(std::memory_order_acquire); }
  uint64_t DigestCount() const { return m_digestCount.load(std::memory_order_acquire); }
  // Tasks queued or folded by Add and not yet sent or failed (the one being
  // sent included; a digest counts its parts): 0 once everything handed
  // over has been dealt with. SentCount and FailedCount count parts too.
  uint64_t PendingCount() const {
    const uint64_t done =
        m_sent.load(std::memory_order_acquire) + m_failed.load(std::memory_order_acquire);
    const uint64_t queued = m_queued.load(std::memory_order_acquire);
    return queued > done ? queued - done : 0;
  }

 private:
  // Tasks of one digest key waiting for room, in the order they came.
  struct TPendingDigest {
    std::string Key;
    std::vector<TAdvRef<TEmailTask>> Parts;
    TAdvRef<TEmailTask> Composed;  // made for a Put that found no room
  };

  void Drop(TAdvRef<TEmailTask>& task);
  // Under m_digestLock. Adds the task to the digest of its key.
  void Fold(TAdvRef<TEmailTask>& task);
  // Producer, under m_digestLock: puts the waiting digests in the queue,
  // oldest first, while there is room. True when none is left waiting.
  bool FlushDigests();
  // Under m_digestLock: the oldest digest's e-mail (made now if need be);
  // null when its composer failed (its parts then count as failed).
  TAdvRef<TEmailTask> ComposeDigest(TPendingDigest& digest);
  // Dispatcher thread: the oldest waiting digest, taken off; null if none.
  TAdvRef<TEmailTask> TakeDigest();
  void Send(TEmailTask& task);
  void ReportFailure(const TEmailTask& task, const std::exception& error);

  TAdvRef<TAdvCircular> m_queue;
  std::atomic<bool> m_continue{true};
  std::atomic<std::shared_ptr<const TSmtpAccount>> m_account;
  std::shared_ptr<TAdvCancelSignal> m_cancel;
  TAdvWakeEvent m_wake;  // Add and Terminate end an idle wait early

  uint32_t m_addWait = kDefaultAddWait;
  bool m_congested = false;  // producer only: the last Add dropped its task
  // Dispatcher thread only: the "server:port" whose last send timed out
  // (empty when none) and the tick it failed at.
  std::string m_silentServer;
  uint32_t m_silentTick = 0;
  TDroppedEvent m_onDropped;
  TFailedEvent m_onSendFailed;
  TSentEvent m_onSent;
  std::atomic<uint64_t> m_sent{0}, m_failed{0}, m_dropped{0}, m_queued{0};
  std::atomic<uint64_t> m_folded{0}, m_digestCount{0};

  std::mutex m_digestLock;
  std::deque<TPendingDigest> m_digests;     // oldest first; under m_digestLock
  std::atomic<size_t> m_waitingDigests{0};  // m_digests.size(), read without the lock
};
