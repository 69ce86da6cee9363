#include "ui/config/TriggersView.h"

#include "alerts/Triggers.h"
#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "ui/config/ConfigImages.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzItem.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"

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
  columns.AddColumn("Name", {}, 150);
  columns.AddColumn("Description", {}, 240);
  columns.AddColumn("Type", {}, 80);
  columns.AddColumn("Status", {}, 70);
  columns.Column(kTriggerNameColumn)->Order = TZuzOrder::Ascending;
  View()->ColumnsChanged();
  BuildRowMenu(true);
}

TTrigger* TdckTriggers::TriggerAt(int row) const {
  TTriggers& triggers = App().Engine().Triggers();
  if (row < 0 || size_t(row) >= m_order.size() || m_order[size_t(row)] >= triggers.Count())
    return nullptr;
  return triggers.Trigger(m_order[size_t(row)]);
}

bool TdckTriggers::AddItem() {
  ShowNotYetAvailable(Prompts(), "The trigger wizard");
  return false;
}

bool TdckTriggers::EditItem() {
  ShowNotYetAvailable(Prompts(), "The trigger wizard");
  return false;
}

bool TdckTriggers::DeleteItem() {
  TTrigger* trigger = TriggerAt(SelectedRow());
  if (!trigger) return false;
  if (!Prompts().Confirm("Vexa Configuration",
                         "Are you sure you want to delete '" + trigger->Name() + "'?"))
    return false;
  TTriggers& triggers = App().Engine().Triggers();
  triggers.DeleteByIndex(triggers.IndexOf(trigger));
  return true;
}

bool TdckTriggers::EnableItem(bool enabled) {
  TTrigger* trigger = TriggerAt(SelectedRow());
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

int TdckTriggers::RowCount() const {
  return int(m_order.size());
}

void TdckTriggers::RowData(int index, TZuzItem& item) {
  const TTrigger* trigger = TriggerAt(index);
  if (!trigger) return;
  const std::vector<std::string> texts = TriggerRowTexts(*trigger);
  for (size_t i = 0; i < texts.size(); ++i) item.SetCaption(int(i), MarkupEscape(texts[i]));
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
