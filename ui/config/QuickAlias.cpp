/*
 * Holds the quick alias dialog's state (item, chosen table, alias names and "As:" text) and its
 * OK. Open must run before Check or Apply, since they work on the item it stores.
 */
#include "ui/config/QuickAlias.h"

#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "core/AdvAscii.h"
#include "engine/Monitors.h"
#include "ui/config/AliasCommands.h"

void TQuickAliasModel::Open(const std::string& text) {
  m_item = text;
  SetTable(0);
}

void TQuickAliasModel::SetTable(int index) {
  m_kind = AliasKindAt(index);
  TAliases& table = AliasTable(m_engine, m_kind);
  m_names.clear();
  for (int i = 0; i < table.Count(); ++i) m_names.push_back(table.Alias(i)->Name());
  As = table.SuggestName(m_item);
  // The suggestion is cleared when it equals the item, so "As:" starts empty.
  if (SameTextAscii(As, m_item)) As.clear();
}

std::vector<std::string> TQuickAliasModel::TableCaptions() {
  std::vector<std::string> captions;
  for (int i = 0; i < kAliasKindCount; ++i)
    captions.push_back(AliasKindInfo(TAliasKind(i)).Caption);
  return captions;
}

std::string TQuickAliasModel::Check() const {
  if (IsBlankText(As)) return "You must specify an name.";
  // The item becomes a pattern: a wildcard text must be a valid mask.
  auto scratch = AdvNew<TAlias>(As);
  try {
    scratch->Add(m_item);
  } catch (const EAdvanced& error) {
    return TAliasCommands::RefusedText(m_item, error);
  }
  return {};
}

void TQuickAliasModel::Apply(TVexaCommands& application) {
  if (m_item.empty()) return;
  TAliases& table = AliasTable(m_engine, m_kind);
  // User names go through ApplyUserAlias; the other tables are assigned directly.
  if (m_kind == TAliasKind::UserNames) {
    ApplyUserAlias(m_engine, As, m_item, false);
  } else {
    AssignAlias(table, As, m_item);
  }
  table.Reindex();
  if (FeedsHostIndex(m_kind)) m_engine.Hosts().Reindex();
  application.RefreshViews();
}
