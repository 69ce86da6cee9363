// TdlgEdit: the "Values" dialog, one value list editor (TfmeEdit) whose
// column header the caller sets, above "OK" and "Cancel". The alias editor
// (TdlgAlias) is one, with its name field above the list.
//
// Modal, created for one use. Escape presses "Cancel", Enter presses "OK"
// (the default button) wherever the focus is but in the "New" value dialog
// the list opens.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/config/DialogParent.h"

class QVBoxLayout;
class TfmeEdit;
class TPrompts;

class TdlgEdit : public TdlgParent {
  Q_OBJECT

 public:
  // `prompts` asks the list's questions and must outlive the dialog.
  explicit TdlgEdit(TPrompts& prompts, QWidget* parent = nullptr);
  ~TdlgEdit() override;

  // The caption of the list's column ("User names", "Keywords").
  void SetHeader(const std::string& header);
  TfmeEdit* Editor() const { return m_editor; }

 protected:
  TPrompts& Prompts() const { return m_prompts; }
  // The client's column, the list at its end: descendants put their fields
  // above it.
  QVBoxLayout* Column() const { return m_column; }

 private:
  TPrompts& m_prompts;
  QVBoxLayout* m_column = nullptr;
  TfmeEdit* m_editor = nullptr;
};
