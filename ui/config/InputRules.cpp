/*
 * Derives the Inputs view's row texts, row order and footer totals from the engine's monitored
 * folders. InputOrder computes sort keys once per input, then stable-sorts a list of indexes, so
 * the caller maps rows to inputs without the inputs moving.
 */
#include "ui/config/InputRules.h"

#include <algorithm>
#include <numeric>

#include "core/AdvAscii.h"
#include "core/AdvPaths.h"
#include "monitor/MonitorFolders.h"

std::string InputDisplayName(TMonitorFolder& input) {
  TFolder& folder = input.Folder();
  return IncludeTrailingDelimiter(folder.Name()) + folder.Mask();
}

std::vector<std::string> InputRowTexts(TMonitorFolder& input) {
  return {InputDisplayName(input), std::to_string(input.FileCount()),
          std::to_string(input.Filters().Count()), input.Enabled() ? "Enabled" : "Disabled"};
}

std::vector<int> InputOrder(TMonitorFolders& inputs, int column, int direction) {
  const int count = inputs.Count();
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Direction 0 keeps the engine's own order and skips reading any keys.
  if (direction == 0) return order;
  // Keys once per input: a file count takes the input's tree lock.
  struct TKey {
    std::string Name;
    int64_t Number = 0;
  };
  std::vector<TKey> keys(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TMonitorFolder& input = *inputs.Input(i);
    keys[size_t(i)].Name = InputDisplayName(input);
    // The Folder column leaves Number at 0 for every input, so only the names decide.
    switch (column) {
      case kInputFilesColumn:
        keys[size_t(i)].Number = input.FileCount();
        break;
      case kInputFiltersColumn:
        keys[size_t(i)].Number = input.Filters().Count();
        break;
      case kInputStatusColumn:
        keys[size_t(i)].Number = input.Enabled() ? 1 : 0;
        break;
      default:
        break;
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const TKey& x = keys[size_t(a)];
    const TKey& y = keys[size_t(b)];
    // Numbers compare first and names, with ASCII case ignored, break ties; two inputs with 5
    // files each are ordered by their display names.
    int result = x.Number < y.Number ? -1 : (x.Number > y.Number ? 1 : 0);
    if (result == 0) result = CompareTextAscii(x.Name, y.Name);
    // For -1 the whole comparison is reversed, so tied names descend as well; stable_sort keeps
    // inputs that are fully equal in their list order.
    return direction < 0 ? result > 0 : result < 0;
  });
  return order;
}

std::vector<std::string> InputFooters(TMonitorFolders& inputs) {
  return {"Folders: " + std::to_string(inputs.Count()),
          "Files: " + std::to_string(inputs.FileCount()), std::string(),
          "Active: " + std::to_string(inputs.EnabledCount())};
}
