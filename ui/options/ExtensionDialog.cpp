/*
 * Edits one executable extension in a dialog that owns its working object. Prepare sets the
 * caption and replaces that object with either a clone of the given extension or a new one. It
 * also picks the folder Browse starts in and fills both fields from the object. ExecuteAdd and
 * ExecuteEdit run Prepare and then the modal loop. accept writes both fields into the object
 * before closing, so after Cancel the object still holds what Prepare gave it.
 */
#include "ui/options/ExtensionDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "alerts/Extensions.h"
#include "app/Prompts.h"
#include "ui/options/OptionsModel.h"
#include "ui/widgets/UiText.h"

namespace {

// Where "Browse..." starts for a new extension: the system's programs.
constexpr const char* kProgramsFolder = "/usr/bin/";

}  // namespace

// The extension made here is replaced by Prepare on every run, so one dialog can serve several
// adds and edits.
TdlgExtension::TdlgExtension(TPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_extension(AdvNew<TExecutableExtension>()),
      m_description(new QLineEdit(this)),
      m_command(new QLineEdit(this)) {
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(m_command, 1);
  commandRow->addWidget(browse);
  // The %1 stays literal in the help text, since no arg() is applied to it.
  auto* help = new QLabel(
      QStringLiteral("Use %1 in the command string at the location where you want the user "
                     "address to be substituted.\nUse double-quotes to wrap commands that contain "
                     "spaces in the name or path."),
      this);
  help->setTextFormat(Qt::PlainText);
  help->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Description"), m_description);
  form->addRow(QStringLiteral("Command"), commandRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TdlgExtension::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(help);
  layout->addWidget(buttons);
  // 480 pixels wide and exactly as tall as the layout asks.
  resize(480, sizeHint().height());
}

TdlgExtension::~TdlgExtension() = default;

void TdlgExtension::Prepare(const char* caption, const TExecutableExtension* extension) {
  setWindowTitle(QString::fromLatin1(caption));
  if (extension) {
    // Cloned so that edits touch only the dialog's copy; the caller's extension changes only if it
    // takes Extension() after OK.
    m_extension.Reset(static_cast<TExecutableExtension*>(extension->Clone()));
    // Browse starts where the current program lies, e.g. "/opt/tools/run x" in quotes gives
    // "/opt/tools/"; a command with no path delimiter gives an empty folder.
    m_browseFolder = CommandFolder(extension->Command());
  } else {
    m_extension = AdvNew<TExecutableExtension>();
    m_browseFolder = kProgramsFolder;
  }
  m_description->setText(ToQString(m_extension->Name()));
  m_command->setText(ToQString(m_extension->Command()));
}

bool TdlgExtension::ExecuteAdd() {
  Prepare("Add Extension", nullptr);
  return exec() == QDialog::Accepted;
}

bool TdlgExtension::ExecuteEdit(const TExecutableExtension& extension) {
  Prepare("Edit Extension", &extension);
  return exec() == QDialog::Accepted;
}

void TdlgExtension::Browse() {
  const std::optional<std::string> file =
      m_prompts.PickFileToOpen("Browse", m_browseFolder, "All Files (*)");
  // A path holding a blank comes back quoted. Focus returns to the command whether or not a file
  // was picked, so the user can add %1 after it.
  if (file) m_command->setText(ToQString(QuotedCommandPath(*file)));
  m_command->setFocus();
}

void TdlgExtension::accept() {
  // Both fields are copied untrimmed before QDialog::accept ends exec with Accepted.
  m_extension->SetName(FromQString(m_description->text()));
  m_extension->SetCommand(FromQString(m_command->text()));
  QDialog::accept();
}
