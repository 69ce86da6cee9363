/*
 * Binds TQuickAliasModel to three fields: a read-only item, a table choice and an editable alias
 * name. Choosing a table refills "As:" from the model; OK copies the typed text back, checks it
 * and applies it, keeping the dialog open on any refusal or error.
 */
#include "ui/config/QuickAliasDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "ui/widgets/UiText.h"

TdlgQuickAlias::TdlgQuickAlias(TVexaCommands& application, TPrompts& prompts, QWidget* parent)
    : TdlgParent(parent), m_app(application), m_prompts(prompts), m_model(application.Engine()) {
  setWindowTitle(QStringLiteral("Quick Alias"));
  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  m_item = new QLineEdit(this);
  m_item->setReadOnly(true);
  form->addRow(QStringLiteral("Item:"), m_item);
  m_table = new QComboBox(this);
  for (const std::string& caption : TQuickAliasModel::TableCaptions())
    m_table->addItem(ToQString(caption));
  form->addRow(QStringLiteral("In:"), m_table);
  m_as = new QComboBox(this);
  m_as->setEditable(true);
  // Typed text stays in the edit field and is not added to the list.
  m_as->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("As:"), m_as);
  column->addLayout(form);
  connect(m_table, &QComboBox::currentIndexChanged, this,
          [this](int index) { TableChosen(index); });
  resize(340, sizeHint().height());
}

void TdlgQuickAlias::Open(const std::string& text) {
  m_model.Open(text);
  m_item->setText(ToQString(text));
  {
    // Blocking signals stops setCurrentIndex from running TableChosen; the explicit call below
    // then fills "As:" even when the index did not change.
    const QSignalBlocker quiet(m_table);
    m_table->setCurrentIndex(m_model.TableIndex());
  }
  TableChosen(m_model.TableIndex());
}

bool TdlgQuickAlias::Execute(const std::string& text) {
  Open(text);
  m_as->setFocus();
  return TdlgParent::Execute();
}

void TdlgQuickAlias::TableChosen(int index) {
  m_model.SetTable(index);
  m_as->clear();
  for (const std::string& name : m_model.Names()) m_as->addItem(ToQString(name));
  // No list entry is selected, so the edit text shows the model's suggestion rather than the first
  // name.
  m_as->setCurrentIndex(-1);
  m_as->setEditText(ToQString(m_model.As));
}

void TdlgQuickAlias::accept() {
  // The typed text goes into the model before Check, which reads As.
  m_model.As = FromQString(m_as->currentText());
  if (const std::string problem = m_model.Check(); !problem.empty()) {
    m_prompts.Inform("Quick Alias", problem);
    return;
  }
  try {
    m_model.Apply(m_app);
  } catch (const std::exception& error) {
    m_app.HandleException(error);
    return;
  }
  TdlgParent::accept();
}
