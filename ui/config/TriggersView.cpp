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

namespace {

constexpr const char* kAdd = "Add new trigger";
constexpr const char* kEdit = "Edit selected trigger";
constexpr const char* kDelete = "Delete selected trigger";
constexpr const char* kDeleteAll = "Delete all triggers";
constexpr const char* kDisable = "Disable selected trigger";
constexpr const char* kEnable = "Enable selected trigger";
constexpr const char* kOpen = "Open existing triggers";
constexpr const char* kSave = "Save current triggers";

}  // namespace

TdckTriggers::TdckTriggers(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : TdckDocument("Triggers", application, prompts, parent),
      m_table(std::make_unique<TTriggersTable>(application.Engine().Triggers())) {
  SetTable(*m_table);
  TZuzGroup* triggers = Taskpad()->AddGroup(
      "Triggers", "Triggers are the rules that raise alerts when internet use matches them.");
  triggers->AddAction(
      kAdd, [this](TZuzAction*) { btnAddClick(); }, kImageAdd);
  triggers->AddAction(
      kEdit, [this](TZuzAction*) { btnEditClick(); }, kImageEdit);
  triggers->AddAction(
      kDelete, [this](TZuzAction*) { btnDeleteClick(); }, kImageDelete);
  triggers->AddAction(
      kDisable, [this](TZuzAction*) { btnDisableClick(); }, kImageDisable);
  triggers->AddAction(
      kEnable, [this](TZuzAction*) { btnEnableClick(); }, kImageEnable);
  TZuzGroup* management = Taskpad()->AddGroup("Management");
  management->AddAction(
      kOpen, [this](TZuzAction*) { btnOpenClick(); }, kImageOpen);
  management->AddAction(
      kSave, [this](TZuzAction*) { btnSaveClick(); }, kImageSave);
  management->AddAction(
      kDeleteAll, [this](TZuzAction*) { btnClearClick(); }, kImageClear);
  AddToolButton(kAdd, kImageAdd, [this] { btnAddClick(); });
  AddToolButton(kEdit, kImageEdit, [this] { btnEditClick(); });
  AddToolButton(kDelete, kImageDelete, [this] { btnDeleteClick(); });
  AddToolButton(kOpen, kImageOpen, [this] { btnOpenClick(); });
  AddToolButton(kSave, kImageSave, [this] { btnSaveClick(); });

  TZuzColumns& columns = View()->Columns();
  columns.AddColumn("", {}, 26);
  columns.AddColumn("Name", {}, 160);
  columns.AddColumn("Description", {}, 320);
  columns.AddColumn("Type", {}, 90);
  columns.AddColumn("Status", {}, 90);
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

void TdckTriggers::UpdateCommands() {
  TTrigger* trigger = TriggerAt(SelectedRow());
  EnableAction(kEdit, trigger);
  EnableAction(kDelete, trigger);
  EnableAction(kDeleteAll, !IsEmpty());
  EnableAction(kSave, !IsEmpty());
  EnableAction(kDisable, trigger && trigger->Enabled());
  EnableAction(kEnable, trigger && !trigger->Enabled());
  TdckDocument::UpdateCommands();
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

bool TdckTriggers::ClearAll() {
  return TdckDocument::ClearAll();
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
