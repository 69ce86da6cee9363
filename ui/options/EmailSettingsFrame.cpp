/*
 * Builds the SMTP settings form and a dialog that wraps it. Load copies a TEmailForm into the
 * fields, and Form reads them back; the owner decides when to store the result. The test button
 * takes the form as it stands and checks it with Problem. It then hands an account and a test
 * message to the TMailJob, whose OnFinished callback re-enables the button and reports through the
 * status label and the prompts. ShowLoginState runs at construction, after every load and on every
 * STARTTLS toggle. The dialog fills one frame from the stored settings and stores nothing itself.
 */
#include "ui/options/EmailSettingsFrame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "mail/EmailSettings.h"
#include "ui/options/MailJob.h"
#include "ui/widgets/UiText.h"

// The mail job is a Qt child of the frame, so it is destroyed with the frame, and its destructor
// cancels and joins any send still running.
TfmeEmailSettings::TfmeEmailSettings(TPrompts& prompts, QWidget* parent)
    : QWidget(parent), m_prompts(prompts), m_job(new TMailJob(this)) {
  auto* group = new QGroupBox(QString::fromLatin1(kTitle), this);
  m_server = new QLineEdit(group);
  m_sender = new QLineEdit(group);
  m_port = new QLineEdit(group);
  // The validator limits typing to digits in 0..65535 but still lets the field be empty, so Form
  // can return an empty Port.
  m_port->setValidator(new QIntValidator(0, 65535, m_port));
  m_port->setMaximumWidth(80);
  m_startTls = new QCheckBox(QStringLiteral("Use STARTTLS (an encrypted connection)"), group);
  m_userName = new QLineEdit(group);
  m_userName->setPlaceholderText(QStringLiteral("none: the server asks for no login"));
  m_password = new QLineEdit(group);
  m_password->setEchoMode(QLineEdit::Password);
  m_trustFile = new QLineEdit(group);
  m_trustFile->setPlaceholderText(QStringLiteral("the system's certificates"));
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), group);
  auto* trustRow = new QHBoxLayout;
  trustRow->addWidget(m_trustFile, 1);
  trustRow->addWidget(browse);

  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("Server:"), m_server);
  form->addRow(QStringLiteral("Sender Address:"), m_sender);
  form->addRow(QStringLiteral("Port:"), m_port);
  form->addRow(QString(), m_startTls);
  form->addRow(QStringLiteral("User Name:"), m_userName);
  form->addRow(QStringLiteral("Password:"), m_password);
  form->addRow(QStringLiteral("Trusted Certificates:"), trustRow);

  m_test = new QPushButton(QStringLiteral("Send &Test Message"), this);
  m_status = new QLabel(this);
  // Plain text, so that a server name or address shown in the status is never read as rich text.
  m_status->setTextFormat(Qt::PlainText);
  m_status->setWordWrap(true);
  auto* testRow = new QHBoxLayout;
  testRow->addWidget(m_test);
  testRow->addWidget(m_status, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(group);
  layout->addLayout(testRow);

  connect(browse, &QPushButton::clicked, this, [this] { BrowseTrustFile(); });
  connect(m_test, &QPushButton::clicked, this, [this] { SendTest(); });
  connect(m_startTls, &QCheckBox::toggled, this, [this] { ShowLoginState(); });
  // Called once here so that the certificate field's enabled state matches the checkbox before any
  // toggle has happened.
  ShowLoginState();
}

TfmeEmailSettings::~TfmeEmailSettings() = default;

void TfmeEmailSettings::Load(const TEmailForm& form) {
  m_server->setText(ToQString(form.Server));
  m_sender->setText(ToQString(form.Sender));
  m_port->setText(ToQString(form.Port));
  m_startTls->setChecked(form.StartTls);
  m_userName->setText(ToQString(form.UserName));
  m_password->setText(ToQString(form.Password));
  m_trustFile->setText(ToQString(form.TrustFile));
  // The explicit call keeps the certificate field in step even when setChecked leaves the tick
  // unchanged and so emits no toggled signal.
  ShowLoginState();
}

TEmailForm TfmeEmailSettings::Form() const {
  TEmailForm form;
  form.Server = FromQString(m_server->text().trimmed());
  form.Sender = FromQString(m_sender->text().trimmed());
  form.Port = FromQString(m_port->text().trimmed());
  form.StartTls = m_startTls->isChecked();
  form.UserName = FromQString(m_userName->text().trimmed());
  // The password is taken untrimmed, since blanks at its ends may belong to it; every other field
  // drops surrounding whitespace.
  form.Password = FromQString(m_password->text());
  form.TrustFile = FromQString(m_trustFile->text().trimmed());
  return form;
}

void TfmeEmailSettings::ShowLoginState() {
  // Certificates are checked only on an encrypted connection.
  m_trustFile->setEnabled(m_startTls->isChecked());
}

void TfmeEmailSettings::BrowseTrustFile() {
  const std::optional<std::string> file =
      m_prompts.PickFileToOpen("Trusted Certificates", FromQString(m_trustFile->text()),
                               "Certificates (*.pem *.crt);;All Files (*)");
  // Cancelling the picker leaves the field unchanged; the picker starts from whatever the field
  // holds now.
  if (file) m_trustFile->setText(ToQString(*file));
}

bool TfmeEmailSettings::Testing() const {
  return m_job->Running();
}

bool TfmeEmailSettings::SendTest() {
  // A second press while a send runs returns false with no prompt; an invalid form returns false
  // after showing Problem's text.
  if (m_job->Running()) return false;
  const TEmailForm form = Form();
  const std::string problem = form.Problem();
  if (!problem.empty()) {
    m_prompts.ShowError("Email Settings", problem);
    return false;
  }
  // The test goes to the sender address itself, which is also the address the status and the final
  // prompt name.
  const TSmtpMessage message = EmailTestMessage(form.Sender);
  // The recipient is captured by value so that edits to the fields during the send do not change
  // what is reported; the callback is replaced before each start.
  m_job->OnFinished = [this, to = form.Sender](const std::string& error) {
    TestFinished(to, error);
  };
  // The account combines the form with m_timeouts, which SetTimeouts may have shortened. The
  // button stays disabled until TestFinished.
  m_job->Start(form.Account(m_timeouts), message);
  m_test->setEnabled(false);
  m_status->setText(QStringLiteral("Sending a test message to %1...").arg(ToQString(form.Sender)));
  return true;
}

// Runs on the main thread through the job's queued Finished. An empty error means the message was
// sent, and in both cases the button is enabled again.
void TfmeEmailSettings::TestFinished(const std::string& to, const std::string& error) {
  m_test->setEnabled(true);
  if (error.empty()) {
    m_status->setText(QStringLiteral("A test message was sent to %1.").arg(ToQString(to)));
    m_prompts.Inform("Email Settings", "A test message was sent to " + to + ".");
  } else {
    m_status->setText(QStringLiteral("The test message could not be sent."));
    m_prompts.ShowError("Email Settings", "The test message could not be sent: " + error);
  }
}

// ---------------------------------------------------------------------------

TdlgEmailSettings::TdlgEmailSettings(const TEmailSettings& settings, TPrompts& prompts,
                                     QWidget* parent)
    : QDialog(parent), m_frame(new TfmeEmailSettings(prompts, this)) {
  setWindowTitle(QString::fromLatin1(kCaption));
  TEmailForm form;
  // TEmailForm::Load turns the stored settings into the form's fields, which the frame then shows.
  form.Load(settings);
  m_frame->Load(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_frame);
  layout->addWidget(buttons);
}

bool TdlgEmailSettings::Execute() {
  // True only for OK; the fields stay readable afterwards through Frame(), from which the caller
  // stores.
  return exec() == QDialog::Accepted;
}
