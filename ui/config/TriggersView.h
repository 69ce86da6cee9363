// TdckTriggers: the Triggers view of the configuration window, a document
// view of the engine's trigger list (open, merge, save, clear; enable and
// disable; delete). Adding and editing run the trigger wizard.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/config/Docks.h"
#include "ui/config/TriggerRules.h"

class TTrigger;
class TwizTrigger;

class TdckTriggers : public TdckDocument {
  Q_OBJECT

 public:
  TdckTriggers(QWidget* parent, TVexaCommands& application, TPrompts& prompts);

  std::string ViewName() const override { return "Triggers"; }
  std::string DocumentExtension() const override { return ".Triggers"; }
  int HelpContext() const override { return 2; }
  bool AddItem() override;
  bool EditItem() override;
  bool DeleteItem() override;
  bool EnableItem(bool enabled) override;
  void GuideLink(const std::string& link) override;

  TTrigger* TriggerAt(int row) const;
  void RefreshView() override;

  // Runs the wizard; empty runs it modally (tests drive its pages instead).
  std::function<bool(TwizTrigger& wizard)> ExecuteWizard;

 protected:
  int RowCount() const override;
  void RowData(int index, TZuzItem& item) override;
  void SortRows(int column, int direction) override;
  std::vector<std::string> Footers() const override;
  bool RowDisabled(int index) const override;

 private:
  std::unique_ptr<TTriggersTable> m_table;
  std::vector<int> m_order;                  // row -> index in the engine's triggers
  TTrigger* m_selectAfterRefresh = nullptr;  // the trigger just added

  bool RunWizard(TwizTrigger& wizard);
};

TdckParent* CreateTriggersView(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
