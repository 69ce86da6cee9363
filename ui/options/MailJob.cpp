#include "ui/options/MailJob.h"

#include <QMetaObject>

#include "core/ErrorTexts.h"
#include "mail/AdvSockets.h"

TMailJob::TMailJob(QObject* parent) : QObject(parent) {}

TMailJob::~TMailJob() {
  Cancel();
}

void TMailJob::Cancel() {
  if (m_cancel) m_cancel->Cancel();
  if (m_worker.joinable()) m_worker.join();
  m_running = false;
}

bool TMailJob::Start(const TSmtpAccount& account, const TSmtpMessage& message) {
  if (m_running) return false;
  if (m_worker.joinable()) m_worker.join();
  m_running = true;
  m_cancel = std::make_shared<TAdvCancelSignal>();
  m_worker = std::thread([this, account, message, cancel = m_cancel] {
    std::string error;
    try {
      SendSmtpMessage(account, message, cancel);
    } catch (const std::exception& failure) {
      error = ErrorText(failure);
      if (error.empty()) error = "The message could not be sent.";
    }
    if (cancel->IsCancelled()) return;
    // The job is alive here: its destructor joins this thread first. The
    // call is queued to the main thread, and Qt drops it if the job is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, error] { Finished(error); }, Qt::QueuedConnection);
  });
  return true;
}

void TMailJob::Finished(const std::string& error) {
  if (!m_running) return;  // cancelled after the outcome was posted
  m_running = false;
  if (m_worker.joinable()) m_worker.join();
  if (OnFinished) OnFinished(error);
}
