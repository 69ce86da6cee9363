// TfmeEdit: the value list editor of the small editors (profile keywords,
// alias patterns): one value per line; blank lines are dropped and values
// are trimmed when read back. The caller sets the caption above the list.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

class TfmeEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TfmeEdit(QWidget* parent = nullptr);

  void SetCaption(const std::string& caption);
  void SetValues(const std::vector<std::string>& values);
  std::vector<std::string> Values() const;
  QPlainTextEdit* Editor() const { return m_edit; }

 private:
  QLabel* m_caption = nullptr;
  QPlainTextEdit* m_edit = nullptr;
};
