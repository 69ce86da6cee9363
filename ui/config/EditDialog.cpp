/*
 * Builds the Values dialog: a margin-free column in the client area holding one value list editor
 * that takes all spare height. SetHeader only passes the text on to that editor's caption.
 */
#include "ui/config/EditDialog.h"

#include <QVBoxLayout>

#include "ui/config/ValueListEdit.h"

TdlgEdit::TdlgEdit(TPrompts& prompts, QWidget* parent) : TdlgParent(parent), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("Values"));
  m_column = new QVBoxLayout(Client());
  m_column->setContentsMargins(0, 0, 0, 0);
  m_editor = new TfmeEdit(m_prompts, this);
  m_column->addWidget(m_editor, 1);
  resize(360, 380);
}

TdlgEdit::~TdlgEdit() = default;

void TdlgEdit::SetHeader(const std::string& header) {
  m_editor->SetCaption(header);
}
