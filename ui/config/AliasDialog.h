// TdlgAlias: the alias editor, one alias's name and patterns (the alias
// docks' Add, Edit and "Add as new group"): the values dialog (TdlgEdit)
// with "Name:" above the patterns. Its rules are TAliasEditorModel
// (AliasEditor.h); a refused OK keeps the dialog open with everything typed.
// The table is marked as being edited while the dialog is open.
//
// Modal, created for one use. Escape cancels, Enter confirms.
//
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/config/EditDialog.h"

class QLineEdit;
class TAlias;
class TAliases;
class TAliasEditorModel;
class TfmeEdit;
class TPrompts;

class TdlgAlias : public TdlgEdit {
  Q_OBJECT

 public:
  TdlgAlias(TPrompts& prompts, QWidget* parent = nullptr);
  ~TdlgAlias() override;

  // Fills the fields from the alias; `caption` is the window's title ("New
  // User names", "Edit - Sales"), `header` the caption above the patterns.
  void Load(TAliases& table, TAlias& alias, const std::string& caption, const std::string& header);
  // Load, then shows the dialog modally; true after OK wrote the fields
  // back into the alias.
  bool Execute(TAliases& table, TAlias& alias, const std::string& caption,
               const std::string& header);

  QLineEdit* NameEdit() const { return m_name; }
  TfmeEdit* Patterns() const { return Editor(); }

  void accept() override;

 private:
  using TdlgEdit::Execute;

  std::unique_ptr<TAliasEditorModel> m_model;
  QLineEdit* m_name = nullptr;
};
