// TdlgSmtp: the "Send an Email" dialog. It shows a message (To, Cc, Bcc,
// Subject and the body) for the user to check and complete, and "&Send"
// sends it over SMTP through the mail settings' relay, sender, STARTTLS and
// login. The send runs on a worker while the dialog waits with its buttons
// disabled; a send that fails goes to the application's error display and
// leaves the dialog open with the message, to try again or cancel.
//
// Execute is modal and returns true once the message was sent; Cancel sends
// nothing.
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>
#include <string>

#include "ui/options/EmailForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMailJob;
class TPrompts;
class TVexaCommands;

class TdlgSmtp : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Send an Email";

  TdlgSmtp(TVexaCommands& application, TPrompts& prompts, QWidget* parent = nullptr);
  ~TdlgSmtp() override;

  // Fills the fields; line breaks of any kind in the body are kept.
  void SetMessage(const TSmtpMessage& message);
  TSmtpMessage Message() const;
  // Modal; true when the message was sent.
  bool Execute();

  // The "&Send" command: checks the addresses, then starts the send; false
  // when nothing was started.
  bool Send();
  bool Sending() const;
  bool Sent() const { return m_sent; }
  // The time-outs the send uses (tests shorten them).
  void SetTimeouts(const TSmtpAccount& timeouts) { m_timeouts = timeouts; }

  QLineEdit* ToEdit() const { return m_to; }
  QLineEdit* CcEdit() const { return m_cc; }
  QLineEdit* BccEdit() const { return m_bcc; }
  QLineEdit* SubjectEdit() const { return m_subject; }
  QPlainTextEdit* BodyEdit() const { return m_body; }
  QPushButton* SendButton() const { return m_send; }

  // Cancel also ends a send in progress.
  void reject() override;

 private:
  void Finished(const std::string& error);
  void SetBusy(bool busy);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TSmtpAccount m_timeouts;
  TMailJob* m_job;
  bool m_sent = false;
  QLineEdit* m_to = nullptr;
  QLineEdit* m_cc = nullptr;
  QLineEdit* m_bcc = nullptr;
  QLineEdit* m_subject = nullptr;
  QPlainTextEdit* m_body = nullptr;
  QPushButton* m_send = nullptr;
  QPushButton* m_cancel = nullptr;
};
