/*
 * Implements the Triggers dock, a document view whose file commands go to a TTriggersTable over
 * the engine's trigger list. Its rows are read through m_order, the index vector that SortRows
 * rebuilds from TriggerOrder. Adding and editing run the trigger wizard through RunWizard, which a
 * test can replace. An added trigger is remembered until the next RefreshView so that its new row
 * can be selected.
 */
#include "ui/config/TriggersView.h"

#include <utility>

#include "alerts/Triggers.h"
#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "ui/config/ConfigImages.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzItem.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"
#include "ui/wizards/TriggerWizard.h"

TdckTriggers::TdckTriggers(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : TdckDocument("Triggers", application, prompts, parent),
      m_table(std::make_unique<TTriggersTable>(application.Engine().Triggers())) {
  SetTable(*m_table);
  SetCommandNames(TDockCommands("trigger", "triggers"));
  TZuzGroup* triggers = Taskpad()->AddGroup(
      "Triggers", "Triggers are the rules that raise alerts when internet use matches them.");
  AddItemCommands(triggers, true);
  AddDocumentCommands(Taskpad()->AddGroup("Management"));
  AddStandardToolButtons(true);

  TZuzColumns& columns = View()->Columns();
  columns.AddColumn("", {}, 24);
  columns.AddColumn("Name", {}, 180);  // "Adult or Gambling Content" whole
  columns.AddColumn("Description", {}, 240);
  columns.AddColumn("Type", {}, 80);
  columns.AddColumn("Status", {}, 70);
  columns.Column(kTriggerNameColumn)->Order = TZuzOrder::Ascending;
  View()->ColumnsChanged();
  BuildRowMenu(true);
}

TTrigger* TdckTriggers::TriggerAt(int row) const {
  TTriggers& triggers = App().Engine().Triggers();
  // The index is checked too, because only SortRows rebuilds m_order, so after a delete it may
  // still name an index past the end of the list.
  if (row < 0 || size_t(row) >= m_order.size() || m_order[size_t(row)] >= triggers.Count())
    return nullptr;
  return triggers.Trigger(m_order[size_t(row)]);
}

bool TdckTriggers::RunWizard(TwizTrigger& wizard) {
  if (ExecuteWizard) return ExecuteWizard(wizard);
  return wizard.Execute();
}

bool TdckTriggers::AddItem() {
  TwizTrigger wizard(App(), Prompts(), this);
  if (!RunWizard(wizard)) return false;
  // The list owns the wizard's template from here on.
  TAdvRef<TTrigger> trigger = wizard.Rules().TakeCurrent();
  // Kept as a raw pointer only to find the new row in RefreshView; Detach hands the trigger's
  // reference to the list.
  m_selectAfterRefresh = trigger.Get();
  App().Engine().Triggers().Add(trigger.Detach());
  return true;
}

bool TdckTriggers::EditItem() {
  TTrigger* selected = TriggerAt(SelectedRow());
  if (!selected) return false;
  // Held while the wizard runs; written only if it is still in the list.
  const TAdvRef<TTrigger> trigger = TAdvRef<TTrigger>::Share(selected);
  TwizTrigger wizard(App(), Prompts(), this);
  wizard.LoadTrigger(*trigger);
  if (!RunWizard(wizard)) return false;
  TTriggers& triggers = App().Engine().Triggers();
  // The list may have changed while the wizard ran; a trigger no longer in it is not written, and
  // the edit reports no change.
  bool present = false;
  for (int i = 0; i < triggers.Count() && !present; ++i)
    present = triggers.Trigger(i) == trigger.Get();
  if (!present) return false;
  wizard.Rules().Finish(*trigger);
  return true;
}

void TdckTriggers::RefreshView() {
  TdckDocument::RefreshView();
  // exchange clears the pointer, so the new trigger is selected on the first refresh only.
  TTrigger* added = std::exchange(m_selectAfterRefresh, nullptr);
  if (!added) return;
  for (int row = 0; row < RowCount(); ++row)
    if (TriggerAt(row) == added) SelectRow(row);
}

bool TdckTriggers::DeleteItem() {
  TTrigger* trigger = TriggerAt(SelectedRow());
  if (!trigger) return false;
  if (!Prompts().Confirm("Vexa Configuration",
                         "Are you sure you want to delete '" + trigger->Name() + "'?"))
    return false;
  TTriggers& triggers = App().Engine().Triggers();
  // Located by identity, because the row number is a view position and not a list index.
  triggers.DeleteByIndex(triggers.IndexOf(trigger));
  return true;
}

bool TdckTriggers::EnableItem(bool enabled) {
  TTrigger* trigger = TriggerAt(SelectedRow());
  // Asking for the state the trigger already has returns false, so nothing counts as modified.
  if (!trigger || trigger->Enabled() == enabled) return false;
  trigger->SetEnabled(enabled);
  return true;
}

void TdckTriggers::GuideLink(const std::string& link) {
  if (link == "addTrigger")
    btnAddClick();
  else if (link == "alerts" || link == "aboutTriggers")
    App().ShowHelp();
  else
    TdckDocument::GuideLink(link);
}

// Rows exist only for what the last SortRows ordered.
int TdckTriggers::RowCount() const {
  return int(m_order.size());
}

void TdckTriggers::RowData(int index, TZuzItem& item) {
  const TTrigger* trigger = TriggerAt(index);
  if (!trigger) return;
  const std::vector<std::string> texts = TriggerRowTexts(*trigger);
  for (size_t i = 0; i < texts.size(); ++i) item.SetCaption(int(i), MarkupEscape(texts[i]));
  // The kind, 0 to 3, is added to kImageTriggerSingle, so a time range trigger shows the image
  // three past it.
  item.Image = kImageTriggerSingle + TriggerKind(*trigger);
  item.Enabled = trigger->Enabled();
}

bool TdckTriggers::RowDisabled(int index) const {
  const TTrigger* trigger = TriggerAt(index);
  return trigger && !trigger->Enabled();
}

void TdckTriggers::SortRows(int column, int direction) {
  m_order = TriggerOrder(App().Engine().Triggers(), column, direction);
}

std::vector<std::string> TdckTriggers::Footers() const {
  return TriggerFooters(App().Engine().Triggers());
}

TdckParent* CreateTriggersView(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  return new TdckTriggers(parent, application, prompts);
}
