// TdlgQuickAlias: "Quick Alias", filing a raw text seen in a window (a user
// of the status window, a site of a detail view) under an alias of one of
// the four alias tables. Its rules are TQuickAliasModel (QuickAlias.h): OK
// applies them to the running engine and refreshes the views.
//
// Modal, created for one use. Escape cancels, Enter confirms.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include "ui/config/DialogParent.h"

#include "ui/config/QuickAlias.h"

class QComboBox;
class QLineEdit;
class TPrompts;
class TVexaCommands;

class TdlgQuickAlias : public TdlgParent {
  Q_OBJECT

 public:
  TdlgQuickAlias(TVexaCommands& application, TPrompts& prompts, QWidget* parent = nullptr);

  // Shows `text` as the item and the user names as the table.
  void Open(const std::string& text);
  // Open, then modal; true after OK applied the alias.
  bool Execute(const std::string& text);

  QLineEdit* ItemEdit() const { return m_item; }
  QComboBox* TableBox() const { return m_table; }
  QComboBox* AsBox() const { return m_as; }
  const TQuickAliasModel& Model() const { return m_model; }

  void accept() override;

 private:
  using TdlgParent::Execute;

  void TableChosen(int index);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TQuickAliasModel m_model;
  QLineEdit* m_item = nullptr;
  QComboBox* m_table = nullptr;
  QComboBox* m_as = nullptr;
};
