/*
 * Builds a short preview of what an input would read. It sets up a reader of its own on the given
 * folder and mask with a clone of the loader, and runs its pass until a hit hook has counted more
 * than `limit` hits. The hits left in its ring become rows. A thrown error, or the reader's active
 * issue when the pass ran to its end, becomes the error, followed by the file and line where
 * reading stopped.
 */
#include "ui/wizards/InputPreview.h"

#include <fstream>
#include <memory>

#include "core/AdvDates.h"
#include "core/ErrorTexts.h"
#include "engine/HitEnrichers.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "monitor/Inputs.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"

namespace {

// Thrown from the hit hook to end the pass once enough was read.
struct TPreviewFull : std::exception {
  const char* what() const noexcept override { return "preview full"; }
};

}  // namespace

int64_t LineOfOffset(const std::string& fileName, int64_t offset) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file || offset < 0) return 0;
  int64_t line = 1;
  char c = 0;
  for (int64_t at = 0; at < offset && file.get(c); ++at)
    if (c == '\n') ++line;
  return line;
}

TInputPreview PreviewInput(const TLoader* loader, const std::string& folder,
                           const std::string& mask, bool recurse, TMonitor& engine, int limit) {
  TInputPreview preview;
  if (!loader) {
    preview.Error = "Loader not specified.";
    return preview;
  }
  auto reader = AdvNew<TMonitorFolder>();
  auto root = AdvNew<TFolder>(folder);
  root->SetMask(mask);
  root->SetRecurse(recurse);
  reader->SetFolder(root.Detach());
  reader->SetLoader(static_cast<TLoader*>(loader->Clone()));
  reader->SetIgnore(false);
  reader->SetIgnoreModifiedTime(true);
  reader->SetEnricher(std::make_shared<THitEnricher>(engine.Hosts(), engine.Departments(),
                                                     engine.FileTypes(), engine.Profiles(), 0));
  int seen = 0;
  // The hit that takes the count past `limit` throws out of Pass; `seen` then tells a full preview
  // from a pass that ended on its own.
  reader->SetHitHook([&seen, limit](TMonitorFolder&, THit&) {
    if (++seen > limit) throw TPreviewFull();
    return true;
  });
  try {
    reader->Pass();
  } catch (const TPreviewFull&) {
    // Enough read: what the ring holds is the preview.
  } catch (const std::exception& error) {
    preview.Error = ErrorText(error);
  }
  while (reader->HasHits()) {
    const TVexaHit& hit = reader->Front();
    preview.Rows.push_back(TPreviewRow{std::string(hit.Source()), std::string(hit.Destination()),
                                       FormatDateTimeText("hh:nn:ss", hit.Initiated()),
                                       std::string(hit.Profile())});
    reader->Pop();
  }
  const TInputIssueState issue = reader->IssueState();
  // The issue state is used only when nothing threw and the pass ended by itself (seen <= limit).
  if (preview.Error.empty() && seen <= limit && issue.Active) preview.Error = issue.Text;
  if (!preview.Error.empty()) {
    const TStopRecord stop = reader->StopRecord();
    if (!stop.File.empty()) {
      preview.Error += "\n" + stop.File;
      if (const int64_t line = LineOfOffset(stop.File, stop.First))
        preview.Error += ", line " + std::to_string(line);
    }
  }
  return preview;
}
