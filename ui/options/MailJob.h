// TMailJob: one SMTP send on a worker thread, its outcome posted back to the
// window that started it. A dialog starts it, keeps its buttons disabled
// meanwhile, and hears OnFinished on the main thread with an empty text
// (sent) or the error's text.
//
// Destroying the job (the dialog closed) cancels the send in progress, which
// shuts its socket down, and waits for the worker; the outcome is then not
// reported.
//
// Thread safety: Start, Running and the destructor on the main thread; the
// worker touches only its own copies and the cancel signal.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ui/options/EmailForm.h"

class TMailJob : public QObject {
  Q_OBJECT

 public:
  explicit TMailJob(QObject* parent = nullptr);
  ~TMailJob() override;

  // Sends `message` through `account`; false when a send is still running.
  bool Start(const TSmtpAccount& account, const TSmtpMessage& message);
  bool Running() const { return m_running; }
  // Ends the send in progress (its socket is shut down) and waits for the
  // worker; its outcome is not reported.
  void Cancel();

  std::function<void(const std::string& error)> OnFinished;

 private:
  void Finished(const std::string& error);

  std::thread m_worker;
  std::shared_ptr<TAdvCancelSignal> m_cancel;
  bool m_running = false;
};
