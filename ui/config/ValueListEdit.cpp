#include "ui/config/ValueListEdit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/widgets/UiText.h"

TfmeEdit::TfmeEdit(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  m_caption = new QLabel(this);
  m_caption->setTextFormat(Qt::PlainText);
  m_caption->hide();
  column->addWidget(m_caption);
  m_edit = new QPlainTextEdit(this);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setTabChangesFocus(true);
  column->addWidget(m_edit, 1);
}

void TfmeEdit::SetCaption(const std::string& caption) {
  m_caption->setText(ToQString(caption));
  m_caption->setVisible(!caption.empty());
}

void TfmeEdit::SetValues(const std::vector<std::string>& values) {
  QStringList lines;
  for (const std::string& value : values) lines << ToQString(value);
  m_edit->setPlainText(lines.join(QLatin1Char('\n')));
}

std::vector<std::string> TfmeEdit::Values() const {
  std::vector<std::string> values;
  for (const QString& line : m_edit->toPlainText().split(QLatin1Char('\n'))) {
    const QString value = line.trimmed();
    if (!value.isEmpty()) values.push_back(FromQString(value));
  }
  return values;
}
