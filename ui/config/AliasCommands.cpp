/*
 * Carries out the alias docks' edits on the engine's alias table of one kind, which Table()
 * fetches through the application on each use. Every command that changes the table ends in
 * Changed, which rebuilds the indexes and refreshes the views. Patterns an alias refuses are
 * gathered by AddPatterns and reported together by TellRefused. Deleting and clearing ask first
 * and change nothing on No.
 */
#include "ui/config/AliasCommands.h"

#include <algorithm>

#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "core/AdvObjects.h"
#include "engine/Monitors.h"

TAliasCommands::TAliasCommands(TVexaCommands& application, TPrompts& prompts, TAliasKind kind)
    : m_app(application), m_prompts(prompts), m_kind(kind) {}

TAliases& TAliasCommands::Table() const {
  return AliasTable(m_app.Engine(), m_kind);
}

std::string TAliasCommands::RefusedText(std::string_view pattern, const std::exception& error) {
  // EAdvanced errors show their bare message and any other exception shows its what(); a pattern x
  // reads "'x' cannot be a pattern: " plus that message.
  const auto* advanced = dynamic_cast<const EAdvanced*>(&error);
  return "'" + std::string(pattern) +
         "' cannot be a pattern: " + (advanced ? advanced->BareMessage() : error.what());
}

bool TAliasCommands::AddPatterns(TAlias& alias, const std::vector<std::string>& texts,
                                 std::vector<std::string>& refused) {
  // The result compares counts, so texts that were all refused, or taken without raising the
  // count, report no change.
  const int before = alias.Count();
  for (const std::string& text : texts) {
    try {
      alias.Add(text);
    } catch (const EAdvanced& error) {
      refused.push_back(RefusedText(text, error));
    }
  }
  return alias.Count() != before;
}

void TAliasCommands::TellRefused(const std::vector<std::string>& refused) {
  if (refused.empty()) return;
  std::string text = refused.size() == 1
                         ? "A text was not added: "
                         : std::to_string(refused.size()) + " texts were not added: ";
  for (size_t i = 0; i < refused.size(); ++i) text += (i ? "; " : "") + refused[i];
  m_prompts.Inform(kAliasTitle, text + ".");
}

bool TAliasCommands::AddToAlias(const std::vector<std::string>& texts, int index) {
  TAliases& table = Table();
  if (texts.empty() || index < 0 || index >= table.Count()) return false;
  std::vector<std::string> refused;
  const bool changed = AddPatterns(*table.Alias(index), texts, refused);
  if (changed) Changed();
  TellRefused(refused);
  return changed;
}

TAdvRef<TAlias> TAliasCommands::NewGroupProposal(const std::vector<std::string>& texts) {
  if (texts.empty()) return nullptr;
  // The proposal stays out of the table until AddNewAlias takes it after the editor confirms; it
  // holds no pattern if every text was refused.
  auto alias = AdvNew<TAlias>(Table().SuggestName(texts.front()));
  std::vector<std::string> refused;
  AddPatterns(*alias, texts, refused);
  TellRefused(refused);
  return alias;
}

int TAliasCommands::AddNewAlias(TAlias& alias) {
  TAliases& table = Table();
  const int existing = table.IndexOfAlias(alias.Name());
  int index = existing;
  if (existing >= 0) {
    TAlias& into = *table.Alias(existing);
    // Merging copies the patterns one by one into the existing alias; the passed alias itself is
    // not added.
    for (int i = 0; i < alias.Count(); ++i) into.Add(alias.GetItem(i));
  } else {
    index = table.Add(TAdvRef<TAlias>::Share(&alias).Detach());
  }
  Changed();
  return index;
}

bool TAliasCommands::AddMultipleNewGroups(const std::vector<std::string>& texts) {
  TAliases& table = Table();
  std::vector<std::string> refused;
  bool changed = false;
  table.BeginChanges();
  // EndChanges runs on every path out of the loop, including a rethrown exception.
  try {
    for (const std::string& text : texts) {
      const std::string name = table.SuggestName(text);
      if (IsBlankText(name)) continue;
      // existed is read before FindOrAddAlias may create the alias, and the empty-alias clean-up
      // below relies on that.
      const bool existed = table.HasAlias(name);
      TAlias* alias = table.FindOrAddAlias(name);
      const bool added = AddPatterns(*alias, {text}, refused);
      // An alias made for a text that it could not take is not kept empty.
      if (!existed && !added && alias->Count() == 0) {
        table.DeleteByIndex(table.IndexOfAlias(name));
        continue;
      }
      changed = changed || added || !existed;
    }
  } catch (...) {
    table.EndChanges();
    throw;
  }
  table.EndChanges();
  if (changed) Changed();
  TellRefused(refused);
  return changed;
}

bool TAliasCommands::DeleteAliases(std::vector<int> indexes) {
  TAliases& table = Table();
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // Sorted, deduplicated and trimmed to range: {3, 1, 3, -1} on a table of three aliases leaves
  // {1}.
  std::erase_if(indexes, [&](int i) { return i < 0 || i >= table.Count(); });
  if (indexes.empty()) return false;
  const std::string question =
      indexes.size() == 1
          ? "Are you sure you want to delete '" + table.Alias(indexes.front())->Name() + "'?"
          : std::string("Are you sure you want to delete the selected rows?");
  if (!m_prompts.Confirm(kAliasTitle, question)) return false;
  table.BeginChanges();
  // Deleting from the highest index down keeps the lower ones valid: removing 4 before 1 doesn't
  // shift index 1.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) table.DeleteByIndex(*it);
  table.EndChanges();
  Changed();
  return true;
}

bool TAliasCommands::ClearAll() {
  TAliases& table = Table();
  if (table.Count() == 0) return false;
  if (!m_prompts.Confirm(kAliasTitle, std::string("Are you sure you want to clear all ") +
                                          AliasKindInfo(m_kind).Caption + "?"))
    return false;
  table.Clear();
  Changed();
  return true;
}

void TAliasCommands::Changed() {
  TMonitor& engine = m_app.Engine();
  Table().Reindex();
  if (FeedsHostIndex(m_kind)) engine.Hosts().Reindex();
  m_app.RefreshViews();
}

// Unlike Changed, this rebuilds only the user-name and host indexes and refreshes no views; the
// user is renamed before either rebuild.
void ApplyUserAlias(TMonitor& engine, std::string_view name, std::string_view raw, bool reindex) {
  AssignUserAlias(engine.UserNames(), name, raw);
  engine.RenameUser(raw, name);
  if (reindex) {
    engine.UserNames().Reindex();
    engine.Hosts().Reindex();
  }
}
