// TdckInputs: the Inputs view of the configuration window, the engine's
// monitored folders with their file and filter counts and state. Deleting
// and enabling act on the running inputs at once (an input stops before it
// goes; enabling starts it while the engine runs). Adding and editing run
// the input wizard.
//
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "ui/config/Docks.h"

class TMonitorFolder;

class TdckInputs : public TdckParent {
  Q_OBJECT

 public:
  TdckInputs(QWidget* parent, TVexaCommands& application, TPrompts& prompts);

  std::string ViewName() const override { return "Inputs"; }
  bool IsEmpty() const override;
  int HelpContext() const override { return 1; }
  bool AddItem() override;
  bool EditItem() override;
  bool DeleteItem() override;
  bool ClearAll() override;
  bool EnableItem(bool enabled) override;
  void GuideLink(const std::string& link) override;

  // The input of a row (in the view's order), or null.
  TMonitorFolder* InputAt(int row) const;

 protected:
  int RowCount() const override;
  void RowData(int index, TZuzItem& item) override;
  void SortRows(int column, int direction) override;
  std::vector<std::string> Footers() const override;
  bool RowDisabled(int index) const override;

 private:
  std::vector<int> m_order;  // row -> index in the engine's inputs
  // The rows' texts as of the last refresh: a file count waits for the
  // input's tree lock, held by its thread for a whole pass, so it is read
  // once per refresh rather than at every paint.
  std::vector<std::vector<std::string>> m_texts;
};

// Runs the input wizard for a new input; after Finish the input joins the
// engine's inputs (started when the engine runs) and the views refresh.
// False when the wizard was cancelled.
bool AddInputWithWizard(QWidget* parent, TVexaCommands& application, TPrompts& prompts);

TdckParent* CreateInputsView(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
