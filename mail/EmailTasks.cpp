/*
 * Implements e-mail tasks and the dispatcher that sends them in the background. A TEmailTask holds
 * its address lists, subject and body, and stores and loads them through Define. It sends itself
 * either by configuring a TAdvMail from a TSmtpAccount or through TAdvMAPI. TEmailDispatcher takes
 * tasks from one producer in Add and puts them into a bounded circular queue. When the queue has
 * no room, a task with a digest row is folded, under m_digestLock, into a pending digest of its
 * key, and any other task is dropped. On the dispatcher thread, Step sends queued tasks one at a
 * time, or sends a waiting digest once the queue is empty. Send counts the parts that were sent or
 * failed and remembers a server that timed out, so that tasks for it fail at once for a while.
 */
#include "mail/EmailTasks.h"

#include "core/AdvFilers.h"
#include "core/ProductInfo.h"
#include "mail/AdvMAPIs.h"
#include "mail/AdvMails.h"
#include "platform/Clock.h"
#include "platform/Sockets.h"

ADV_CLASS_IMPL(TEmailTask, TTask)
ADV_CLASS_IMPL(TEmailDispatcher, TAdvTask)

namespace {

// The subject of a task that nobody has given one: the maker's name, the
// product title and " Report".
constexpr const char* kReportSubject = "Varnex " VEXA_PRODUCT_TITLE " Report";

TAdvRef<TAdvStrings> NewAddressList() {
  auto list = AdvNew<TAdvStrings>();
  list->SetSeparator(";");
  // Duplicates are ignored, so an address added twice is kept once.
  list->SetDuplicates(TAdvDuplicates::Ignore);
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// TEmailTask

TEmailTask::TEmailTask()
    : m_tos(NewAddressList()),
      m_ccs(NewAddressList()),
      m_bccs(NewAddressList()),
      m_body(AdvNew<TAdvStrings>()) {
  m_body->SetSeparator("\r\n");
  m_subject = kReportSubject;
}

void TEmailTask::Define(TAdvFiler& filer) {
  TTask::Define(filer);
  filer.Field("Tos").DefineObjectRef(m_tos);
  filer.Field("Ccs").DefineObjectRef(m_ccs);
  filer.Field("Bccs").DefineObjectRef(m_bccs);
  filer.Field("Subject").DefineString(m_subject);
  filer.Field("Body").DefineObjectRef(m_body);
  // A loaded record may leave any list null; each one is recreated so the never-null rule on these
  // members holds.
  if (!m_tos) m_tos = NewAddressList();
  if (!m_ccs) m_ccs = NewAddressList();
  if (!m_bccs) m_bccs = NewAddressList();
  if (!m_body) m_body = AdvNew<TAdvStrings>();
}

void TEmailTask::Assign(const TAdvObject& source) {
  TTask::Assign(source);
  // Assumes that source is a TEmailTask; static_cast performs no check.
  const auto& other = static_cast<const TEmailTask&>(source);
  m_tos->Assign(*other.m_tos);
  m_ccs->Assign(*other.m_ccs);
  m_bccs->Assign(*other.m_bccs);
  m_body->Assign(*other.m_body);
  m_subject = other.m_subject;
  // The digest row is shared rather than copied; it is immutable, so both tasks may hold it.
  m_digestRow = other.m_digestRow;
}

void TEmailTask::Clear() {
  TTask::Clear();
  m_tos->Clear();
  m_ccs->Clear();
  m_bccs->Clear();
  m_body->Clear();
  m_subject = kReportSubject;
}

bool TEmailTask::HasRecipients() const {
  // Only To counts here; a task with nothing but Cc or Bcc addresses reports no recipients.
  return m_tos->Count() > 0;
}

void TEmailTask::SendSmtp(const std::string& server, int32_t port, const std::string& attachment,
                          const std::string& sender) {
  // The account's other fields keep TSmtpAccount's defaults.
  TSmtpAccount account;
  account.Server = server;
  account.Port = port;
  account.Sender = sender;
  SendSmtp(account, attachment);
}

void TEmailTask::SendSmtp(const TSmtpAccount& account, const std::string& attachment,
                          const std::shared_ptr<TAdvCancelSignal>& cancel) {
  auto mail = AdvNew<TAdvMail>();
  mail->SetCancelSignal(cancel);
  mail->SetConnectTimeout(account.ConnectTimeout);
  mail->SetReceiveTimeout(account.ReplyTimeout);
  mail->SetSendTimeout(account.SendTimeout);
  mail->SetUseStartTls(account.StartTls);
  mail->SetTrustFile(account.TrustFile);
  mail->SetUserName(account.UserName);
  mail->SetPassword(account.Password);
  mail->SetSender(account.Sender);
  mail->Recipients().Assign(*m_tos);
  mail->CopyRecipients().Assign(*m_ccs);
  mail->BlindRecipients().Assign(*m_bccs);
  mail->SetSubject(m_subject);
  mail->Body().Assign(*m_body);
  if (m_html) mail->SetContentType("text/html");
  if (!attachment.empty()) mail->Attachments().Add(attachment);

  // The address takes the form "server:port", for example "relay:25".
  mail->Connect(account.Server + ":" + std::to_string(account.Port));
  try {
    mail->Send();
  } catch (...) {
    mail->Close();
    throw;
  }
  mail->Close();
}

bool TEmailTask::SendMapi(const std::string& profile, const std::string& password,
                          const std::string& attachment, bool skipLogon) {
  auto mapi = AdvNew<TAdvMAPI>();
  // With skipLogon set, the profile and password are not used.
  if (!skipLogon) {
    mapi->SetProfileName(profile);
    mapi->SetPassword(password);
    mapi->Logon();
  }
  mapi->SetShowDialog(false);
  mapi->ToList().Assign(*m_tos);
  mapi->CcList().Assign(*m_ccs);
  mapi->BccList().Assign(*m_bccs);
  mapi->SetSubject(m_subject);
  mapi->Body().Assign(*m_body);
  if (!attachment.empty()) mapi->Attachments().Add(attachment);
  return mapi->Send();
}

// ---------------------------------------------------------------------------
// TEmailDispatcher

TEmailDispatcher::TEmailDispatcher()
    : m_queue(AdvNew<TAdvCircular>(kCapacity)),
      m_account(std::make_shared<const TSmtpAccount>()),
      m_cancel(std::make_shared<TAdvCancelSignal>()) {}

void TEmailDispatcher::SetAccount(const TSmtpAccount& account) {
  // Each call publishes a new immutable snapshot; a send that already holds the old one keeps
  // using it until it ends.
  m_account.store(std::make_shared<const TSmtpAccount>(account), std::memory_order_release);
}

std::shared_ptr<const TSmtpAccount> TEmailDispatcher::Account() const {
  return m_account.load(std::memory_order_acquire);
}

namespace {

bool Foldable(const TEmailTask& task) {
  const auto& row = task.DigestRow();
  // A task can be folded only when it has a row, a non-empty key and a composer; otherwise a full
  // queue drops it.
  return row && !row->Key.empty() && row->Compose;
}

}  // namespace

bool TEmailDispatcher::Add(TEmailTask* task) {
  // held takes over the caller's reference, so every return path either releases it or passes it
  // on.
  TAdvRef<TEmailTask> held(task);  // the caller's reference, in every case
  if (!held) return false;
  const bool foldable = Foldable(*held);
  // The lock is taken only while digests are waiting, so the usual path takes no mutex.
  if (m_waitingDigests.load(std::memory_order_acquire) > 0) {
    std::lock_guard<std::mutex> lock(m_digestLock);
    // A digest that waits is older than this task: while it finds no room,
    // the task joins the digests rather than overtake it.
    if (!FlushDigests() && foldable) {
      m_congested = true;
      Fold(held);
      return true;
    }
  }
  // While the queue stays congested, Put does not wait, so each further task costs the producer
  // nothing. AddWait applies again once a Put succeeds.
  const uint32_t wait = m_congested ? 0 : m_addWait;
  if (!m_queue->Put(held.Get(), wait)) {
    m_congested = true;
    if (foldable) {
      std::lock_guard<std::mutex> lock(m_digestLock);
      Fold(held);
      return true;
    }
    Drop(held);
    return false;
  }
  // Detach gives up held's reference without releasing it; the queue now owns it.
  held.Detach();  // the queue owns it now
  // m_queued counts every task accepted, so PendingCount can subtract the sent and failed ones
  // from it.
  m_queued.fetch_add(1, std::memory_order_acq_rel);
  m_congested = false;
  m_wake.Signal();
  return true;
}

void TEmailDispatcher::Drop(TAdvRef<TEmailTask>& task) {
  m_dropped.fetch_add(1, std::memory_order_acq_rel);
  if (m_onDropped) m_onDropped(*task);
}

void TEmailDispatcher::Fold(TAdvRef<TEmailTask>& task) {
  const std::string& key = task->DigestRow()->Key;
  TPendingDigest* digest = nullptr;
  // The search runs newest first and stops at the latest digest with this key, so parts keep their
  // order. A digest that already holds kDigestLimit parts starts a new one.
  for (auto it = m_digests.rbegin(); it != m_digests.rend(); ++it)
    if (it->Key == key) {
      if (it->Parts.size() < kDigestLimit) digest = &*it;
      break;
    }
  if (!digest) {
    m_digests.push_back(TPendingDigest{key, {}, {}});
    // A push_back on a std::deque keeps references to existing elements valid, and digest points
    // to the new back element.
    digest = &m_digests.back();
    m_waitingDigests.store(m_digests.size(), std::memory_order_release);
  }
  task->Body().Clear();  // the row is all the digest takes from it
  digest->Parts.push_back(std::move(task));
  // An e-mail composed before this part arrived is now stale, so it is reset and ComposeDigest
  // builds it again.
  digest->Composed.Reset();
  // A folded task counts as queued; the digest it joins counts its parts once it is sent or fails.
  m_queued.fetch_add(1, std::memory_order_acq_rel);
  m_folded.fetch_add(1, std::memory_order_acq_rel);
  m_wake.Signal();
}

TAdvRef<TEmailTask> TEmailDispatcher::ComposeDigest(TPendingDigest& digest) {
  // Reuses the e-mail made by an earlier attempt whose Put found no room.
  if (digest.Composed) return digest.Composed;
  try {
    TAdvRef<TEmailTask> made = digest.Parts.front()->DigestRow()->Compose(digest.Parts);
    if (!made)
      throw EAdvanced("The digest of \"" + digest.Parts.front()->Subject() + "\" is empty");
    // The digest carries its parts, so Send counts each of them and OnSent reports each one.
    made->SetParts(digest.Parts);
    digest.Composed = made;
    return made;
  } catch (const std::exception& error) {
    // ReportFailure adds the front part's PartCount, which is 1, so this line adds the rest: a
    // digest of 5 parts adds 4 here and 1 there.
    m_failed.fetch_add(digest.Parts.size() - 1, std::memory_order_acq_rel);
    ReportFailure(*digest.Parts.front(), error);
    return {};
  }
}

bool TEmailDispatcher::FlushDigests() {
  while (!m_digests.empty()) {
    TAdvRef<TEmailTask> made = ComposeDigest(m_digests.front());
    if (made) {
      // Put does not wait because the producer holds the lock; when there is no room, the digest
      // stays at the front and keeps its composed e-mail.
      if (!m_queue->Put(made.Get(), 0)) return false;
      made.Detach();  // the queue's reference now
      m_digestCount.fetch_add(1, std::memory_order_acq_rel);
      m_wake.Signal();
    }
    // A digest whose composer failed is popped too; its parts have already been counted as failed.
    m_digests.pop_front();
    m_waitingDigests.store(m_digests.size(), std::memory_order_release);
  }
  return true;
}

TAdvRef<TEmailTask> TEmailDispatcher::TakeDigest() {
  std::lock_guard<std::mutex> lock(m_digestLock);
  while (!m_digests.empty()) {
    TAdvRef<TEmailTask> made = ComposeDigest(m_digests.front());
    // The digest is taken off before it is sent, and the lock is released when this method
    // returns, so it is never held during the SMTP transaction.
    m_digests.pop_front();
    m_waitingDigests.store(m_digests.size(), std::memory_order_release);
    if (made) {
      m_digestCount.fetch_add(1, std::memory_order_acq_rel);
      return made;
    }
  }
  return {};
}

void TEmailDispatcher::Step() {
  // When the queue is empty, a waiting digest is sent directly; otherwise Step sleeps until Add or
  // Terminate signals or kIdleWait passes.
  if (m_queue->IsEmpty()) {
    // Room has returned: a digest that waits for it goes out now, unless
    // the next Add puts it in the queue first.
    if (m_waitingDigests.load(std::memory_order_acquire) > 0) {
      if (TAdvRef<TEmailTask> digest = TakeDigest()) Send(*digest);
      return;
    }
    m_wake.WaitFor(kIdleWait);
    return;
  }
  TAdvRef<TAdvObject> taken = m_queue->Get(0);
  // An object that is not a TEmailTask is taken off and released without being sent.
  if (auto* task = AdvCast<TEmailTask>(taken.Get())) Send(*task);
}

void TEmailDispatcher::Send(TEmailTask& task) {
  // The part count is read before sending: a digest of 3 parts adds 3 to either the sent or the
  // failed count.
  const uint64_t parts = task.PartCount();
  const std::shared_ptr<const TSmtpAccount> account = Account();
  const std::string server = account->Server + ":" + std::to_string(account->Port);
  // Only the exact "server:port" is skipped; if the account changes server or port, the new one is
  // tried at once.
  if (server == m_silentServer && platform::TicksSince(m_silentTick) < kSilentWindow) {
    ReportFailure(task, EAdvInternet(this,
                                     "Not tried: the mail server " + server +
                                         " did not answer an e-mail less than a minute ago",
                                     "Step"));
    return;
  }
  try {
    // No attachment is sent; m_cancel lets Terminate abort the transaction from another thread.
    task.SendSmtp(*account, std::string(), m_cancel);
    if (m_onSent) {
      // The owner hears of every e-mail it handed over; a digest stands for
      // its parts.
      try {
        if (task.Parts().empty())
          m_onSent(task);
        else
          for (const TAdvRef<TEmailTask>& part : task.Parts()) m_onSent(*part);
      } catch (...) {
        // The handler is the owner's; its failure must not end the thread.
      }
    }
    m_sent.fetch_add(parts, std::memory_order_acq_rel);
    // A success clears the silent server, even when that server was a different one.
    m_silentServer.clear();
  } catch (const std::exception& error) {
    const auto* socketError = dynamic_cast<const EAdvInternet*>(&error);
    // Only a time-out marks the server as silent; a refusal or an SMTP error leaves it to be tried
    // again for the next task.
    if (socketError && socketError->Code() == platform::TimedOutError()) {
      m_silentServer = server;
      m_silentTick = platform::TickCount();
    }
    ReportFailure(task, error);
  } catch (...) {
    // An exception that does not derive from std::exception is counted but reaches no handler,
    // because OnSendFailed takes a std::exception.
    m_failed.fetch_add(parts, std::memory_order_acq_rel);
  }
}

void TEmailDispatcher::ReportFailure(const TEmailTask& task, const std::exception& error) {
  // Lost, not retried; the owner hears of it when it asked to.
  m_failed.fetch_add(task.PartCount(), std::memory_order_acq_rel);
  if (!m_onSendFailed) return;
  try {
    m_onSendFailed(task, error);
  } catch (...) {
    // The report is the owner's; its failure must not end the thread.
  }
}

void TEmailDispatcher::Terminate() {
  // The order matters: clearing the flag, cancelling the send in progress and then waking an idle
  // wait lets Step return and the loop see Continue as false.
  m_continue.store(false, std::memory_order_release);
  m_cancel->Cancel();
  m_wake.Signal();
}
