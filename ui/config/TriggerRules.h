// The rules of the Triggers view without a window: the engine's trigger
// list as a document (open, merge, save, clear; no CSV), and the view's
// rows, order and footers.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/config/DocumentRules.h"

class TTrigger;
class TTriggers;

class TTriggersTable : public TDocumentTable {
 public:
  static constexpr const char* kMergeQuestion =
      "Would you like to merge the contents of this file into your currently loaded triggers?";

  explicit TTriggersTable(TTriggers& triggers) : m_triggers(triggers) {}

  bool IsEmpty() const override;
  std::string MergeQuestion() const override { return kMergeQuestion; }
  // Both read the whole file into a new list first. Replace swaps its
  // triggers in; merge appends them after the current ones.
  void ReadReplace(const std::string& fileName) override;
  void ReadMerge(const std::string& fileName) override;
  void Write(const std::string& fileName) override;
  void Clear() override;

 private:
  TTriggers& m_triggers;
};

// Columns: the kind's image, "Name", "Description", "Type", "Status".
enum TTriggerColumn : int {
  kTriggerKindColumn = 0,
  kTriggerNameColumn,
  kTriggerDescriptionColumn,
  kTriggerTypeColumn,
  kTriggerStatusColumn
};
// 0 single hit, 1 session, 2 cumulative, 3 time range.
int TriggerKind(const TTrigger& trigger);
// Plain texts of the columns (the kind column is empty).
std::vector<std::string> TriggerRowTexts(const TTrigger& trigger);
// The list's indexes ordered by a column (+1 or -1); ties by name. The
// list itself keeps its order: it is the order the triggers are tried in.
std::vector<int> TriggerOrder(const TTriggers& triggers, int column, int direction);
std::vector<std::string> TriggerFooters(const TTriggers& triggers);
