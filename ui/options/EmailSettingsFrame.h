// The e-mail settings, as a frame for any window and as a dialog of its own.
//
// TfmeEmailSettings shows the relay ("Server:", "Port:"), the sender
// ("Sender Address:") and, for relays that want them, STARTTLS, a login and
// a file of trusted certificates, with a button that sends a test message
// to the sender through what the fields say now (stored or not). The test
// runs on a worker; its outcome is told through the prompts. The frame
// edits a TEmailForm (EmailForm.h); its owner decides when to store it.
//
// TdlgEmailSettings ("Email Settings") is the frame with OK and Cancel, for
// windows that edit the mail settings in passing (the trigger wizard):
//
//   TdlgEmailSettings dialog(emailSettings, prompts, parent);
//   if (dialog.Execute()) dialog.Frame().Form().Store(emailSettings);
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>
#include <QWidget>

#include "ui/options/EmailForm.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEmailSettings;
class TMailJob;
class TPrompts;

class TfmeEmailSettings : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "SMTP (Simple Mail Transfer Protocol) Settings:";

  explicit TfmeEmailSettings(TPrompts& prompts, QWidget* parent = nullptr);
  ~TfmeEmailSettings() override;

  void Load(const TEmailForm& form);
  TEmailForm Form() const;

  // Sends the test message (the button's command); false when the fields
  // cannot send (the user is told why) or a test is still running.
  bool SendTest();
  bool Testing() const;
  // The time-outs the test sends with (tests shorten them).
  void SetTimeouts(const TSmtpAccount& timeouts) { m_timeouts = timeouts; }

  QLineEdit* ServerEdit() const { return m_server; }
  QLineEdit* SenderEdit() const { return m_sender; }
  QLineEdit* PortEdit() const { return m_port; }
  QCheckBox* StartTlsBox() const { return m_startTls; }
  QLineEdit* UserNameEdit() const { return m_userName; }
  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* TrustFileEdit() const { return m_trustFile; }
  QPushButton* TestButton() const { return m_test; }
  QLabel* TestStatus() const { return m_status; }

 private:
  void BrowseTrustFile();
  void TestFinished(const std::string& to, const std::string& error);
  void ShowLoginState();

  TPrompts& m_prompts;
  TSmtpAccount m_timeouts;
  TMailJob* m_job = nullptr;
  QLineEdit* m_server = nullptr;
  QLineEdit* m_sender = nullptr;
  QLineEdit* m_port = nullptr;
  QCheckBox* m_startTls = nullptr;
  QLineEdit* m_userName = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_trustFile = nullptr;
  QPushButton* m_test = nullptr;
  QLabel* m_status = nullptr;
};

class TdlgEmailSettings : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Email Settings";

  // The frame shows `settings`; nothing is stored by the dialog.
  TdlgEmailSettings(const TEmailSettings& settings, TPrompts& prompts, QWidget* parent = nullptr);

  // Modal; true on OK.
  bool Execute();
  TfmeEmailSettings& Frame() const { return *m_frame; }

 private:
  TfmeEmailSettings* m_frame;
};
