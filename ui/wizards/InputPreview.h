// PreviewInput: the first hits an input's folder makes with its loader, for
// the input wizard's last page, or the loader's error with the file and
// line it stopped at.
//
// It reads through a private input of that folder, mask and loader (from
// the start of every file, errors not ignored) with the engine's naming tables, and stops after
// `limit` hits, so it costs a few dozen records whatever the folder holds; the wizard calls it on
// the main thread.
//
// Thread safety: main thread only (the engine's tables are read as its
// cycle reads them).
#pragma once

#include <string>
#include <vector>

class TLoader;
class TMonitor;

struct TPreviewRow {
  std::string User;
  std::string Site;
  std::string Time;  // of day: the preview shows the first lines
  std::string Category;
};

struct TInputPreview {
  std::vector<TPreviewRow> Rows;
  std::string Error;  // "" when the lines read cleanly
};

// `folder` (with a trailing delimiter), `mask` and `recurse` as an input
// names them; `loader` is cloned, or null.
TInputPreview PreviewInput(const TLoader* loader, const std::string& folder,
                           const std::string& mask, bool recurse, TMonitor& engine, int limit = 30);

// The 1-based line of byte `offset` in the file, or 0 when it cannot be read.
int64_t LineOfOffset(const std::string& fileName, int64_t offset);
