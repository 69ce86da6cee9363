/*
 * Backs the Triggers view with rules that need no window. TTriggersTable opens, merges, saves and
 * clears the engine's trigger list, which it holds by reference. Both reads first load the file
 * into a scratch list through ReadTriggersFile, then copy its triggers in with AppendTriggers. The
 * free functions turn the list into the view's row texts, kind numbers, row order and footers, and
 * only ever order indexes, never the list itself.
 */
#include "ui/config/TriggerRules.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <stdexcept>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "core/ErrorTexts.h"

namespace {

// The file's triggers in a list of their own; the user's list is not
// touched here. Throws the user's message when the file does not read.
TAdvRef<TTriggers> ReadTriggersFile(const TTriggers& like, const std::string& fileName) {
  // Made of the same class as the user's list so that class's loader runs; a plain TTriggers is
  // used when that class cannot be created.
  TAdvRef<TTriggers> scratch = AdvCreate<TTriggers>(like.ClassType());
  if (!scratch) scratch = AdvNew<TTriggers>();
  try {
    scratch->LoadFromFile(fileName);
  } catch (const std::exception& error) {
    throw std::runtime_error("No Triggers found in " + fileName + ": " + ErrorText(error));
  }
  // An entry stored as nil holds no trigger.
  for (int i = scratch->Count() - 1; i >= 0; --i)
    if (!scratch->Trigger(i)) scratch->DeleteByIndex(i);
  return scratch;
}

// Each trigger is retained before insertion, so the target holds a reference of its own and keeps
// the triggers after the caller drops the scratch list.
void AppendTriggers(TTriggers& target, TTriggers& source) {
  for (int i = 0; i < source.Count(); ++i) {
    TTrigger* trigger = source.Trigger(i);
    trigger->Retain();
    target.Insert(target.Count(), trigger);
  }
}

}  // namespace

bool TTriggersTable::IsEmpty() const {
  return m_triggers.Count() == 0;
}

void TTriggersTable::ReadReplace(const std::string& fileName) {
  TAdvRef<TTriggers> scratch = ReadTriggersFile(m_triggers, fileName);
  // Cleared only after the read has succeeded, so a file that throws leaves the current triggers
  // in place.
  m_triggers.Clear();
  AppendTriggers(m_triggers, *scratch);
}

void TTriggersTable::ReadMerge(const std::string& fileName) {
  TAdvRef<TTriggers> scratch = ReadTriggersFile(m_triggers, fileName);
  AppendTriggers(m_triggers, *scratch);
}

void TTriggersTable::Write(const std::string& fileName) {
  SaveTriggersFile(m_triggers, fileName);
}

void TTriggersTable::Clear() {
  m_triggers.Clear();
}

// ---------------------------------------------------------------------------

int TriggerKind(const TTrigger& trigger) {
  // Tested first, so a time range trigger gets 3 whatever other class it also casts to; the
  // remaining triggers split on Overall into cumulative (2) and session (1).
  if (AdvCast<TTimeRangeTrigger>(&trigger)) return 3;
  if (AdvCast<THitTrigger>(&trigger)) return 0;
  return trigger.Overall() ? 2 : 1;
}

std::vector<std::string> TriggerRowTexts(const TTrigger& trigger) {
  return {std::string(), trigger.Name(), trigger.Describe(), std::string(TypeName(&trigger)),
          trigger.Enabled() ? "Enabled" : "Disabled"};
}

std::vector<int> TriggerOrder(const TTriggers& triggers, int column, int direction) {
  std::vector<int> order(size_t(triggers.Count()));
  std::iota(order.begin(), order.end(), 0);
  if (direction == 0) return order;
  TTriggerOrder by = TTriggerOrder::NameDescription;
  // The kind and type columns both sort by type name; the name column and any unknown column sort
  // by name and description.
  switch (column) {
    case kTriggerKindColumn:
    case kTriggerTypeColumn:
      by = TTriggerOrder::TypeName;
      break;
    case kTriggerDescriptionColumn:
      by = TTriggerOrder::Description;
      break;
    case kTriggerStatusColumn:
      by = TTriggerOrder::Enabled;
      break;
    default:
      break;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int result = CompareTriggers(*triggers.Trigger(a), *triggers.Trigger(b), by);
    // Descending flips the test: with direction -1, a compare result of 1 puts a before b.
    // stable_sort keeps equal triggers in list order.
    return direction < 0 ? result > 0 : result < 0;
  });
  return order;
}

// One entry per column: the count under Name and the enabled count under Status.
std::vector<std::string> TriggerFooters(const TTriggers& triggers) {
  return {std::string(), "Total: " + std::to_string(triggers.Count()), std::string(), std::string(),
          "Active: " + std::to_string(triggers.EnabledCount())};
}
