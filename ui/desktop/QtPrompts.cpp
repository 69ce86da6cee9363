/*
 * Puts the program's messages and questions up as Qt message boxes that show plain text and stay
 * on top. Inform and ShowError both go through Show, which keys each box by its title and text: a
 * box already open under that key is raised instead of stacked, and a key whose box has gone is
 * dropped and shown anew. While messages wait the box runs modally and is deleted at once;
 * otherwise it is shown non-modally, deletes itself on close, and stays in m_open through a
 * QPointer, which OpenBoxes and CloseAll read. Questions, text input and the pickers are always
 * modal, and each maps a cancel to std::nullopt or TAnswer::Cancel.
 */
#include "ui/desktop/QtPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/widgets/UiText.h"

namespace {

// Made on the heap with no buttons, so the caller adds them and decides the box's lifetime; plain
// text keeps any markup in a message from being rendered.
QMessageBox* MakeBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
                     const std::string& text) {
  auto* box =
      new QMessageBox(icon, ToQString(title), ToQString(text), QMessageBox::NoButton, parent);
  box->setTextFormat(Qt::PlainText);
  box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box;
}

}  // namespace

void TQtPrompts::Show(int icon, const std::string& title, const std::string& text) {
  // The key joins title and text, so the same text under another title gets a box of its own.
  const std::string key = title + '\n' + text;
  if (auto found = m_open.find(key); found != m_open.end()) {
    // The QPointer turns null once a box has deleted itself on close, so a stale entry is erased
    // here and a new box is made.
    if (found->second) {
      found->second->raise();
      return;
    }
    m_open.erase(found);
  }
  QMessageBox* box = MakeBox(m_parent, QMessageBox::Icon(icon), title, text);
  box->addButton(QMessageBox::Ok);
  // The modal path never enters m_open, so repeated start-up messages each wait in turn.
  if (m_messagesWait) {
    box->exec();
    delete box;
    return;
  }
  // With delete-on-close the box frees itself when the user closes it, and the QPointer stored
  // next goes null.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  m_open[key] = box;
  box->show();
}

void TQtPrompts::CloseAll() {
  // Swapping first leaves m_open empty before any box is destroyed, and the loop runs over the
  // local map; deleting an entry whose box is already gone deletes a null pointer, which does
  // nothing.
  std::map<std::string, QPointer<QMessageBox>> open;
  open.swap(m_open);
  for (auto& [key, box] : open) delete box.data();
}

void TQtPrompts::Inform(const std::string& title, const std::string& text) {
  Show(QMessageBox::Information, title, text);
}

void TQtPrompts::ShowError(const std::string& title, const std::string& text) {
  Show(QMessageBox::Critical, title, text);
}

int TQtPrompts::OpenBoxes() const {
  int count = 0;
  // Entries whose box has gone stay in the map until Show meets them again, but are not counted.
  for (const auto& [key, box] : m_open)
    if (box && box->isVisible()) ++count;
  return count;
}

bool TQtPrompts::Confirm(const std::string& title, const std::string& question) {
  QMessageBox box(QMessageBox::Question, ToQString(title), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No, m_parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // No is the default, so pressing Enter never confirms by accident.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

TPrompts::TAnswer TQtPrompts::ConfirmOrCancel(const std::string& title,
                                              const std::string& question) {
  QMessageBox box(QMessageBox::Question, ToQString(title), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Any other result, such as Escape or closing the box, counts as Cancel.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return TAnswer::Cancel;
  }
}

std::optional<std::string> TQtPrompts::AskText(const std::string& title, const std::string& label,
                                               const std::string& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(m_parent, ToQString(title), ToQString(label),
                                             QLineEdit::Normal, ToQString(initial), &ok);
  // ok is false only when the dialog is cancelled; an accepted empty text still returns an empty
  // string.
  if (!ok) return std::nullopt;
  return FromQString(text);
}

std::optional<std::string> TQtPrompts::PickFileToOpen(const std::string& title,
                                                      const std::string& folder,
                                                      const std::string& filter) {
  const QString name = QFileDialog::getOpenFileName(m_parent, ToQString(title), ToQString(folder),
                                                    ToQString(filter));
  // The file dialogs answer an empty name when cancelled, which becomes std::nullopt.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> TQtPrompts::PickFileToSave(const std::string& title,
                                                      const std::string& fileName,
                                                      const std::string& filter) {
  const QString name = QFileDialog::getSaveFileName(m_parent, ToQString(title), ToQString(fileName),
                                                    ToQString(filter));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> TQtPrompts::PickFolder(const std::string& title,
                                                  const std::string& folder) {
  const QString name =
      QFileDialog::getExistingDirectory(m_parent, ToQString(title), ToQString(folder));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<uint32_t> TQtPrompts::PickColour(const std::string& title, uint32_t colour) {
  // The colour holds red in its low byte, green in bits 8 to 15 and blue in bits 16 to 23; higher
  // bits are ignored. For example 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
  const QColor picked = QColorDialog::getColor(initial, m_parent, ToQString(title));
  // The dialog returns an invalid colour when cancelled.
  if (!picked.isValid()) return std::nullopt;
  return uint32_t(picked.red()) | (uint32_t(picked.green()) << 8) | (uint32_t(picked.blue()) << 16);
}
