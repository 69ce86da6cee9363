// TQtPrompts: the program's questions and messages as Qt dialogs, kept on top
// and centred on the window that asks (or the screen). Message texts are
// plain text: log data and error messages never become rich text.
//
// ShowError and Inform are not modal once the program runs: the box is shown
// and the caller goes on, so that an error raised inside the controller's
// tick never opens an event loop inside the engine's cycle. The same text is
// not shown twice while its box is open. During start-up (SetMessagesWait)
// and for questions, the dialog is modal: a start that ends on an error
// shows it before the program goes.
//
// Thread safety: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "app/Prompts.h"

class QMessageBox;

class TQtPrompts : public TPrompts {
 public:
  // `parent` (may be null) centres the dialogs.
  explicit TQtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
  void SetParent(QWidget* parent) { m_parent = parent; }
  // Whether ShowError and Inform wait for the user (start-up).
  void SetMessagesWait(bool value) { m_messagesWait = value; }

  void Inform(const std::string& title, const std::string& text) override;
  void ShowError(const std::string& title, const std::string& text) override;
  bool Confirm(const std::string& title, const std::string& question) override;
  TAnswer ConfirmOrCancel(const std::string& title, const std::string& question) override;
  std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                     const std::string& initial) override;
  std::optional<std::string> PickFileToOpen(const std::string& title, const std::string& folder,
                                            const std::string& filter) override;
  std::optional<std::string> PickFileToSave(const std::string& title, const std::string& fileName,
                                            const std::string& filter) override;
  std::optional<std::string> PickFolder(const std::string& title,
                                        const std::string& folder) override;
  std::optional<uint32_t> PickColour(const std::string& title, uint32_t colour) override;

  // The message boxes open now (tests).
  int OpenBoxes() const;
  // Closes and deletes the boxes still open (the program's windows close).
  void CloseAll();

 private:
  void Show(int icon, const std::string& title, const std::string& text);

  QPointer<QWidget> m_parent;
  bool m_messagesWait = false;
  // Open non-modal boxes by their text, so a repeated error is not stacked.
  std::map<std::string, QPointer<QMessageBox>> m_open;
};
