// TdlgParent: the base of the program's small modal dialogs: a client area
// above a button panel with "OK" (the default button) and "Cancel". A
// descendant fills Client(), may add buttons to the panel, and does its last
// set-up in Prepare, which Execute runs just before showing.
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;

class TdlgParent : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgParent(QWidget* parent = nullptr);

  // Prepare, then shows the dialog modally; true when closed with OK.
  virtual bool Execute();

  QWidget* Client() const { return m_client; }
  QDialogButtonBox* Buttons() const { return m_buttons; }
  QPushButton* OkButton() const;
  QPushButton* CancelButton() const;

 protected:
  // Runs just before the dialog shows. Nothing here.
  virtual void Prepare() {}

 private:
  QWidget* m_client = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};
