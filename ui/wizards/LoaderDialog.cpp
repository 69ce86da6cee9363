/*
 * Shows a loader's property editor as a form. Load asks the registry for the editor class of the
 * loader copy, creates the editor, binds it to the copy, and builds one form row per editor field.
 * accept reads the controls back into the fields and has the editor store them into the copy.
 * Release unbinds and drops the editor. Execute wraps Load, the modal run and Release, and turns
 * any exception into the application's error display and a false result.
 */
#include "ui/wizards/LoaderDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/VexaCommands.h"
#include "monitor/LoaderEditors.h"
#include "ui/widgets/UiText.h"

TdlgLoader::TdlgLoader(TVexaCommands& application, QWidget* parent)
    : TdlgParent(parent), m_application(application) {
  setWindowTitle(QStringLiteral("Loader Properties"));
  // The client layout holds only a stretch, and BuildFields inserts each new form above it at
  // index 0.
  m_column = new QVBoxLayout(Client());
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->addStretch(1);
  m_defaults = Buttons()->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
  m_defaults->setAutoDefault(false);
  connect(m_defaults, &QPushButton::clicked, this, [this] { Defaults(); });
}

TdlgLoader::~TdlgLoader() {
  Release();
}

bool TdlgLoader::Load(TLoader& copy, const TLoaderClasses& registry) {
  // Load may run more than once on one dialog, so the previous form and editor are dropped before
  // a new editor is made.
  Release();
  const TAdvClass editorClass = registry.EditorFor(copy);
  if (!editorClass) return false;
  m_editor = AdvCreate<TLoaderEditor>(editorClass);
  // When the created object is not a TLoaderEditor, this raises instead of returning false, and
  // Execute reports the error.
  if (!m_editor)
    throw ELoader(&copy, "'" + std::string(editorClass->Name) + "' is not a loader editor.",
                  "Properties");
  m_editor->SetLoader(&copy);
  m_editor->Load();
  setWindowTitle(ToQString(copy.Name() + " Properties"));
  m_editor->Prepare();
  BuildFields();
  return true;
}

bool TdlgLoader::Execute(TLoader& copy, const TLoaderClasses& registry) {
  // Checked first, so a loader class with no editor returns false without showing the dialog or
  // touching m_failed.
  if (!registry.EditorFor(copy)) return false;
  m_failed = false;
  bool confirmed = false;
  try {
    // The modal run only happens after Load succeeds. m_failed turns an OK whose Store raised into
    // an unconfirmed result.
    confirmed = Load(copy, registry) && TdlgParent::Execute() && !m_failed;
  } catch (const std::exception& error) {
    m_application.HandleException(error);
    confirmed = false;
  }
  // Runs after every outcome, including an exception, so the editor never outlives this call.
  Release();
  return confirmed;
}

void TdlgLoader::Release() {
  m_controls.clear();
  delete m_form;
  m_form = nullptr;
  // The editor is unbound from the copy before the reference to it is dropped.
  if (m_editor) m_editor->SetLoader(nullptr);
  m_editor.Reset(nullptr);
}

void TdlgLoader::BuildFields() {
  m_controls.clear();
  delete m_form;
  m_form = new QWidget(Client());
  auto* form = new QFormLayout(m_form);
  form->setContentsMargins(0, 0, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  for (const TLoaderField& field : m_editor->Fields()) {
    QWidget* control = nullptr;
    if (field.Kind == TLoaderFieldKind::Choice) {
      auto* box = new QComboBox(m_form);
      box->setMaxVisibleItems(20);
      // Stays -1 when the value is none of the choices, which leaves the combo box with no current
      // item, and ReadFields then stores an empty string. For example, choices A and B with value
      // B give 1.
      int selected = -1;
      for (const std::string& choice : field.Choices) {
        if (choice == field.Value) selected = box->count();
        box->addItem(ToQString(choice));
      }
      box->setCurrentIndex(selected);
      control = box;
    } else {
      auto* edit = new QLineEdit(ToQString(field.Value), m_form);
      control = edit;
    }
    auto* label = new QLabel(ToQString(field.Caption), m_form);
    label->setBuddy(control);
    form->addRow(label, control);
    if (!field.Note.empty()) {
      auto* note = new QLabel(ToQString(field.Note), m_form);
      note->setTextFormat(Qt::PlainText);
      note->setWordWrap(true);
      form->addRow(QString(), note);
    }
    // Kept in the editor's field order, which ReadFields relies on to pair the i-th control with
    // the i-th field.
    m_controls.push_back(control);
  }
  m_column->insertWidget(0, m_form);
  if (!m_controls.empty()) m_controls.front()->setFocus();
  // Keeps the dialog at least 340 pixels wide and fits its height to the new form.
  resize(std::max(width(), 340), sizeHint().height());
}

void TdlgLoader::ReadFields() {
  std::vector<TLoaderField>& fields = m_editor->Fields();
  // Both bounds are checked, so if the counts differ, the surplus fields or controls are left
  // untouched.
  for (size_t i = 0; i < fields.size() && i < m_controls.size(); ++i) {
    if (auto* box = qobject_cast<QComboBox*>(m_controls[i]))
      fields[i].Value = box->currentIndex() >= 0 ? fields[i].Choices.at(size_t(box->currentIndex()))
                                                 : std::string();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_controls[i]))
      fields[i].Value = FromQString(edit->text());
  }
}

void TdlgLoader::Defaults() {
  if (!m_editor) return;
  try {
    // The defaults may bring different choices, so the fields are prepared again and the form is
    // rebuilt rather than refilled.
    m_editor->Reset();
    m_editor->Prepare();
    BuildFields();
  } catch (const std::exception& error) {
    m_application.HandleException(error);
  }
}

void TdlgLoader::accept() {
  if (m_editor) {
    try {
      ReadFields();
      m_editor->Store();
    } catch (const std::exception& error) {
      // Marks the run as failed before rejecting, so Execute returns false even though OK was
      // pressed.
      m_failed = true;
      m_application.HandleException(error);
      reject();
      return;
    }
  }
  TdlgParent::accept();
}
