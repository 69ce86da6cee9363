/*
 * Shows the engine's monitored inputs as rows and runs the view's commands on them. SortRows
 * builds m_order, the map from row to input index, and caches every row's texts. InputAt, RowData
 * and RowDisabled read through that map, so a row stays on its input until the next sort. Adding
 * and editing go through the input wizard, and deleting and clearing go through the engine's input
 * list. Every change ends with a refresh of all views.
 */
#include "ui/config/InputsView.h"

#include "app/InputChecks.h"
#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "core/AdvAscii.h"
#include "engine/Monitors.h"
#include "monitor/MonitorFolders.h"
#include "ui/config/ConfigImages.h"
#include "ui/config/InputRules.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzItem.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"
#include "ui/wizards/InputWizard.h"

TdckInputs::TdckInputs(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : TdckParent("Inputs", application, prompts, parent) {
  SetCommandNames(TDockCommands("input", "inputs"));
  TZuzGroup* group =
      Taskpad()->AddGroup("Inputs", "Inputs are the folders of log files that Vexa follows.");
  AddItemCommands(group, true);
  AddDeleteAllCommand(group);
  AddStandardToolButtons(false);

  TZuzColumns& columns = View()->Columns();
  columns.AddColumn("Folder", {}, 290);
  columns.AddColumn("Files", {}, 80, true, TZuzHorizontal::Right);
  columns.AddColumn("Filters", {}, 80, true, TZuzHorizontal::Right);
  columns.AddColumn("Status", {}, 100);
  // The view starts sorted by folder, ascending.
  columns.Column(0)->Order = TZuzOrder::Ascending;
  View()->ColumnsChanged();
  BuildRowMenu(true);
}

TMonitorFolder* TdckInputs::InputAt(int row) const {
  TMonitorFolders& inputs = App().Engine().Inputs();
  // The check against the list's count covers a map older than the list, as after a delete before
  // the next SortRows; such a row gives null.
  if (row < 0 || size_t(row) >= m_order.size() || m_order[size_t(row)] >= inputs.Count())
    return nullptr;
  return inputs.Input(m_order[size_t(row)]);
}

bool TdckInputs::IsEmpty() const {
  return App().Engine().Inputs().Count() == 0;
}

bool AddInputWithWizard(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  TwizInput wizard(parent, application, prompts);
  wizard.Begin(nullptr);
  if (!wizard.Execute()) return false;
  // Share takes a reference on the wizard's result so that it outlives the wizard; Detach then
  // hands that reference to the input list.
  TAdvRef<TMonitorFolder> input = TAdvRef<TMonitorFolder>::Share(&wizard.Result());
  // A new input reads what its folder holds already.
  TInputChecks::SetStart(*input, false);
  TMonitorFolders& inputs = application.Engine().Inputs();
  // An open engine gets AddInput, which starts the input; a closed engine only lists it.
  if (application.Engine().IsOpen())
    inputs.AddInput(input.Detach());
  else
    inputs.Add(input.Detach());
  application.RefreshViews();
  return true;
}

bool TdckInputs::AddItem() {
  return AddInputWithWizard(this, App(), Prompts());
}

bool TdckInputs::EditItem() {
  TMonitorFolder* input = InputAt(SelectedRow());
  if (!input) return false;
  // Held for the run: the wizard works on a copy and this input takes it
  // only after Finish, so Cancel leaves it exactly as it was.
  TAdvRef<TMonitorFolder> held = TAdvRef<TMonitorFolder>::Share(input);
  // The input stays stopped during the wizard and is restarted afterwards only while the engine is
  // open, whether the wizard finished or not.
  input->Stop();
  bool finished = false;
  {
    TwizInput wizard(this, App(), Prompts());
    wizard.Begin(input);
    finished = wizard.Execute();
    if (finished) {
      // Compared before Assign, which overwrites the folder name.
      const bool sameFolder =
          SameTextAscii(input->Folder().Name(), wizard.Result().Folder().Name());
      // Assign keeps this input's stop record; the reset below clears it
      // with the issues, since the user has seen the input and chose again.
      input->Assign(wizard.Result());
      input->ClearIssues();
      // Only a changed folder is reset to read its existing files as a new input would.
      if (!sameFolder) TInputChecks::SetStart(*input, false);
    }
  }
  if (App().Engine().IsOpen()) input->Start();
  App().RefreshViews();
  return finished;
}

bool TdckInputs::DeleteItem() {
  TMonitorFolder* input = InputAt(SelectedRow());
  if (!input) return false;
  if (!Prompts().Confirm("Vexa Configuration",
                         "Are you sure you want to delete '" + InputDisplayName(*input) + "'?"))
    return false;
  TMonitorFolders& inputs = App().Engine().Inputs();
  // Rows are in view order, so the list index is looked up again from the pointer.
  inputs.DeleteInput(inputs.IndexOf(input));
  App().RefreshViews();
  return true;
}

bool TdckInputs::ClearAll() {
  TMonitorFolders& inputs = App().Engine().Inputs();
  if (inputs.Count() == 0) return false;
  if (!Prompts().Confirm("Vexa Configuration", "Are you sure you want to clear all Inputs?"))
    return false;
  while (inputs.Count() > 0) inputs.DeleteInput(inputs.Count() - 1);
  App().RefreshViews();
  return true;
}

bool TdckInputs::EnableItem(bool enabled) {
  TMonitorFolder* input = InputAt(SelectedRow());
  // An unchanged state returns false without a refresh.
  if (!input || input->Enabled() == enabled) return false;
  // Only a running engine runs inputs; otherwise the switch is only noted.
  input->SetEnabled(enabled, App().Engine().IsOpen());
  App().RefreshViews();
  return true;
}

void TdckInputs::GuideLink(const std::string& link) {
  // These are link names from the Inputs guide text; any other link goes to the base view.
  if (link == "addInput")
    btnAddClick();
  else if ((link == "trigger" || link == "triggers") && OnShowView)
    OnShowView("Triggers", {});
  else if (link == "aboutInputs" || link == "outInputs")
    App().ShowHelp();
  else
    TdckParent::GuideLink(link);
}

int TdckInputs::RowCount() const {
  return int(m_order.size());
}

void TdckInputs::RowData(int index, TZuzItem& item) {
  TMonitorFolder* input = InputAt(index);
  if (!input) return;
  // A non-null input means the index is within m_order, and SortRows fills m_texts to the same
  // length, so this lookup stays in range.
  const std::vector<std::string>& texts = m_texts[size_t(index)];
  for (size_t i = 0; i < texts.size(); ++i) item.SetCaption(int(i), MarkupEscape(texts[i]));
  item.Image = kImageInput;
  item.Enabled = input->Enabled();
}

bool TdckInputs::RowDisabled(int index) const {
  const TMonitorFolder* input = InputAt(index);
  return input && !input->Enabled();
}

void TdckInputs::SortRows(int column, int direction) {
  m_order = InputOrder(App().Engine().Inputs(), column, direction);
  m_texts.clear();
  for (size_t row = 0; row < m_order.size(); ++row)
    m_texts.push_back(InputRowTexts(*InputAt(int(row))));
}

std::vector<std::string> TdckInputs::Footers() const {
  return InputFooters(App().Engine().Inputs());
}

TdckParent* CreateInputsView(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  return new TdckInputs(parent, application, prompts);
}
