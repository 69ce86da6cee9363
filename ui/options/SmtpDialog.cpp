/*
 * A modal dialog that edits a TSmtpMessage and sends it through a TMailJob the dialog owns.
 * SetMessage fills the fields and Message reads them back. Send checks the addresses, copies the
 * SMTP account from the application's e-mail settings, swaps in the dialog's time-outs and starts
 * the job, and the fields stay disabled until Finished runs with an error text, empty on success.
 * Success sets m_sent and accepts the dialog; a failure leaves the fields as they were typed.
 * Cancel goes through reject, which cancels the job before closing.
 */
#include "ui/options/SmtpDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "mail/EmailSettings.h"
#include "ui/options/MailJob.h"
#include "ui/widgets/UiText.h"

TdlgSmtp::TdlgSmtp(TVexaCommands& application, TPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_app(application), m_prompts(prompts), m_job(new TMailJob(this)) {
  setWindowTitle(QString::fromLatin1(kCaption));
  m_to = new QLineEdit(this);
  m_cc = new QLineEdit(this);
  m_bcc = new QLineEdit(this);
  m_subject = new QLineEdit(this);
  m_body = new QPlainTextEdit(this);
  // With wrapping off, each body line shows as one line, as it will be sent.
  m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("To:"), m_to);
  form->addRow(QStringLiteral("Cc:"), m_cc);
  form->addRow(QStringLiteral("Bcc:"), m_bcc);
  form->addRow(QStringLiteral("Subject:"), m_subject);

  auto* buttons = new QDialogButtonBox(this);
  // The box's accepted signal is not connected, so this role alone closes nothing: the click runs
  // Send, and the dialog closes only when Finished accepts it.
  m_send = buttons->addButton(QStringLiteral("&Send"), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
  m_send->setDefault(true);
  connect(m_send, &QPushButton::clicked, this, [this] { Send(); });
  // Cancel reaches the overridden reject, which also stops a send in progress.
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_body, 1);
  layout->addWidget(buttons);
  resize(560, 420);
}

TdlgSmtp::~TdlgSmtp() = default;

void TdlgSmtp::SetMessage(const TSmtpMessage& message) {
  m_to->setText(ToQString(message.To));
  m_cc->setText(ToQString(message.Cc));
  m_bcc->setText(ToQString(message.Bcc));
  m_subject->setText(ToQString(message.Subject));
  // The body is converted by BodyForEditing for the editor; Message reads the editor's text back
  // unchanged.
  m_body->setPlainText(ToQString(BodyForEditing(message.Body)));
}

TSmtpMessage TdlgSmtp::Message() const {
  TSmtpMessage message;
  message.To = FromQString(m_to->text());
  message.Cc = FromQString(m_cc->text());
  message.Bcc = FromQString(m_bcc->text());
  message.Subject = FromQString(m_subject->text());
  message.Body = FromQString(m_body->toPlainText());
  return message;
}

bool TdlgSmtp::Execute() {
  // exec ends as Accepted only through Finished after a successful send, and m_sent is checked
  // too, so any other accept does not count as sent.
  return exec() == QDialog::Accepted && m_sent;
}

bool TdlgSmtp::Sending() const {
  return m_job->Running();
}

bool TdlgSmtp::Send() {
  // A second Send while one runs starts nothing and returns false, as a refused message does.
  if (m_job->Running()) return false;
  const TSmtpMessage message = Message();
  // An empty problem text means the addresses can be sent to; otherwise the problem is shown under
  // the dialog's caption and no connection is made.
  const std::string problem = MessageAddressProblem(message);
  if (!problem.empty()) {
    m_prompts.ShowError(kCaption, problem);
    return false;
  }
  const auto* emails = AdvCast<TEmailSettings>(m_app.Settings().Emails());
  // Without e-mail settings of the right type, nothing is sent and no error is shown.
  if (!emails) return false;
  // This is a copy of the stored account, and only its time-outs are replaced, so the settings
  // themselves stay unchanged.
  TSmtpAccount account = emails->Account();
  account.ConnectTimeout = m_timeouts.ConnectTimeout;
  account.ReplyTimeout = m_timeouts.ReplyTimeout;
  account.SendTimeout = m_timeouts.SendTimeout;
  // The completion handler is set before Start, so a quick finish still reaches Finished.
  m_job->OnFinished = [this](const std::string& error) { Finished(error); };
  m_job->Start(account, message);
  SetBusy(true);
  return true;
}

void TdlgSmtp::SetBusy(bool busy) {
  // The Cancel button is not in this list, so it stays usable while a send runs.
  for (QWidget* field : {static_cast<QWidget*>(m_to), static_cast<QWidget*>(m_cc),
                         static_cast<QWidget*>(m_bcc), static_cast<QWidget*>(m_subject),
                         static_cast<QWidget*>(m_body), static_cast<QWidget*>(m_send)})
    field->setEnabled(!busy);
  setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

// Busy is cleared in both outcomes. On failure the job's text goes to HandleException as a
// runtime_error, and the dialog stays open with its fields enabled for another try.
void TdlgSmtp::Finished(const std::string& error) {
  SetBusy(false);
  if (error.empty()) {
    m_sent = true;
    accept();
    return;
  }
  m_app.HandleException(std::runtime_error(error));
}

void TdlgSmtp::reject() {
  // The job is cancelled before the busy state is cleared and the dialog closes.
  m_job->Cancel();
  SetBusy(false);
  QDialog::reject();
}
