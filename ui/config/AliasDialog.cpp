/*
 * Lays out the alias editor: a Name line inserted above TdlgEdit's values editor. Load builds a
 * TAliasEditorModel over the table and alias and fills the fields. Execute holds an editing mark
 * on the table for the modal run. accept writes the name and the editor's values into the model
 * and, unless Check reports a problem, applies it and closes.
 */
#include "ui/config/AliasDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "classify/Aliases.h"
#include "ui/config/AliasEditor.h"
#include "ui/config/ValueListEdit.h"
#include "ui/widgets/UiText.h"

namespace {

// Marks the table as being edited for the dialog's life.
class TEditingMark {
 public:
  // The earlier flag is kept and restored, so a mark made inside another leaves the outer state in
  // place.
  explicit TEditingMark(TAliases& table) : m_table(table), m_was(table.Editing()) {
    m_table.SetEditing(true);
  }
  ~TEditingMark() { m_table.SetEditing(m_was); }
  TEditingMark(const TEditingMark&) = delete;
  TEditingMark& operator=(const TEditingMark&) = delete;

 private:
  TAliases& m_table;
  bool m_was;
};

}  // namespace

TdlgAlias::TdlgAlias(TPrompts& prompts, QWidget* parent) : TdlgEdit(prompts, parent) {
  auto* form = new QFormLayout;
  m_name = new QLineEdit(this);
  form->addRow(QStringLiteral("Name:"), m_name);
  Column()->insertLayout(0, form);
}

TdlgAlias::~TdlgAlias() = default;

void TdlgAlias::Load(TAliases& table, TAlias& alias, const std::string& caption,
                     const std::string& header) {
  m_model = std::make_unique<TAliasEditorModel>(table, alias);
  setWindowTitle(ToQString(caption));
  m_name->setText(ToQString(m_model->Name));
  SetHeader(header);
  std::vector<std::string> patterns;
  for (int i = 0; i < alias.Count(); ++i) patterns.push_back(alias.GetItem(i));
  Editor()->SetValues(patterns);
}

bool TdlgAlias::Execute(TAliases& table, TAlias& alias, const std::string& caption,
                        const std::string& header) {
  Load(table, alias, caption, header);
  TEditingMark editing(table);
  m_name->setFocus();
  m_name->selectAll();
  return TdlgParent::Execute();
}

void TdlgAlias::accept() {
  // Without a loaded model, OK just closes.
  if (!m_model) return TdlgParent::accept();
  m_model->Name = FromQString(m_name->text());
  m_model->PatternsText.clear();
  // Each pattern becomes one line ending in a newline: two values a and b give "a\nb\n".
  for (const std::string& pattern : Editor()->Values()) m_model->PatternsText += pattern + "\n";
  if (const std::string problem = m_model->Check(); !problem.empty()) {
    Prompts().Inform("Alias", problem);
    return;
  }
  m_model->Apply();
  TdlgParent::accept();
}
