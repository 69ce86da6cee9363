// The rules of the Inputs view without a window: the rows, their order and
// the footers of the engine's inputs. The inputs are no document: they are
// kept in the state file with the running state.
//
// Reading an input's file count takes its tree lock (the input's thread
// prunes the tree); everything else is main-thread configuration.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class TMonitorFolder;
class TMonitorFolders;

// Columns "Folder", "Files", "Filters", "Status".
enum TInputColumn : int {
  kInputFolderColumn = 0,
  kInputFilesColumn,
  kInputFiltersColumn,
  kInputStatusColumn
};

// The folder with its file mask ("/var/log/squid/access.log*").
std::string InputDisplayName(TMonitorFolder& input);
std::vector<std::string> InputRowTexts(TMonitorFolder& input);
// The list's indexes ordered by a column (+1 or -1); ties by name.
std::vector<int> InputOrder(TMonitorFolders& inputs, int column, int direction);
std::vector<std::string> InputFooters(TMonitorFolders& inputs);
