/*
 * Builds labels and message boxes that always show text from data as plain text, converting bytes
 * with ToQString. ZuzMakeMessageBox creates and configures the box, and the Information and
 * Question helpers hand it to Run. Run owns the box, shows it modally and deletes it once exec
 * returns.
 */
#include "ui/widgets/ZuzMessages.h"

#include <QLabel>
#include <memory>

#include "ui/widgets/UiText.h"

QLabel* ZuzPlainLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(text));
  return label;
}

QLabel* ZuzNote(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

QLabel* ZuzNote(const std::string& text, QWidget* parent) {
  return ZuzNote(ToQString(text), parent);
}

// Char strings are read as UTF-8 directly rather than through ToQString's byte rule.
QLabel* ZuzNote(const char* text, QWidget* parent) {
  return ZuzNote(QString::fromUtf8(text), parent);
}

QMessageBox* ZuzMakeMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
                               const std::string& text, QMessageBox::StandardButtons buttons) {
  auto* box = new QMessageBox(icon, ToQString(title), QString(), buttons, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(text));
  // Modality first: setting it re-parents the box and resets its flags.
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // The stay-on-top flag is set after modality, so the modality reset cannot clear it.
  box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box;
}

namespace {
QMessageBox::StandardButton Run(QMessageBox* box) {
  // The unique_ptr deletes the box when Run returns; the exec result is taken as the button
  // pressed.
  std::unique_ptr<QMessageBox> owned(box);
  return QMessageBox::StandardButton(owned->exec());
}
}  // namespace

void ZuzInformation(QWidget* parent, const std::string& title, const std::string& text) {
  Run(ZuzMakeMessageBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok));
}

bool ZuzQuestion(QWidget* parent, const std::string& title, const std::string& text) {
  // Closing the box any other way than with Yes counts as false.
  return Run(ZuzMakeMessageBox(parent, QMessageBox::Question, title, text,
                               QMessageBox::Yes | QMessageBox::No)) == QMessageBox::Yes;
}

QMessageBox::StandardButton ZuzQuestionCancel(QWidget* parent, const std::string& title,
                                              const std::string& text) {
  return Run(ZuzMakeMessageBox(parent, QMessageBox::Question, title, text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}
