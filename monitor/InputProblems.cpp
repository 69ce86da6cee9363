// The problems an input's tree tells of while the input goes on reading,
// gathered for its issue and for the console's input list.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/AdvStreams.h"
#include "monitor/MonitorFolders.h"

// The message is also the key. Collect counts an issue as a missing line end only when its Message
// equals this exact text, so the code that notes the issue has to use this constant.
const char* const kNoLineEnd = "No line end found: lines that end in CR alone are not read";

namespace {

// Walks a container's tree depth first and adds to `problems`: files, compressed files, inputs
// with a whole-input read error, files with skipped records and files whose issue is the missing
// line end. For each count, only the first case found keeps its path and message. Later cases only
// raise the count.
void Collect(const TContainer& container, TTreeProblems& problems) {
  auto unreadable = [&](const TInput& input) {
    for (int i = 0; i < input.Issues().Count(); ++i) {
      const TInputIssue& issue = *input.Issues().Issue(i);
      // Only an input-style issue with no position (First negative) and no skipped count counts.
      // The lambda returns after the first one, so an input counts once however many such issues
      // it holds.
      if (issue.Style != kIssueInput || issue.First >= 0 || issue.Count != 0) continue;
      if (problems.Unreadable++ == 0) {
        problems.UnreadablePath = input.Name();
        problems.UnreadableMessage = issue.Message;
      }
      return;
    }
  };
  // A container is checked for its own read error only when it is disabled. Its children are
  // walked either way.
  if (!container.Enabled()) unreadable(container);
  for (int i = 0; i < container.Inputs().Count(); ++i) {
    const TInput* child = container.Inputs().Input(i);
    // Sub-containers are walked before the file check. A child that is neither a container nor a
    // file is passed over.
    if (const auto* sub = AdvCast<TContainer>(child)) {
      Collect(*sub, problems);
      continue;
    }
    const auto* file = AdvCast<TFile>(child);
    if (!file) continue;
    ++problems.Files;
    if (file->Compressed()) ++problems.Compressed;
    unreadable(*file);
    for (int j = 0; j < file->Issues().Count(); ++j) {
      const TInputIssue& issue = *file->Issues().Issue(j);
      if (issue.Count > 0) {
        if (problems.SkippedFiles++ == 0) {
          problems.SkippedFile = file->Name();
          problems.SkippedMessage = issue.Message;
          problems.SkippedFirst = issue.First;
          problems.SkippedLatest = issue.Latest;
        }
        problems.Skipped += issue.Count;
      } else if (issue.First < 0 && issue.Message == kNoLineEnd) {
        if (problems.NoLineEnd++ == 0) problems.NoLineEndPath = file->Name();
      }
    }
  }
}

// Example: a count of 3 with "files" gives " (and 2 more files)". A count of 1 gives an empty
// text.
std::string AndMore(int32_t count, const char* what) {
  return count > 1 ? " (and " + std::to_string(count - 1) + " more " + what + ")" : "";
}

}  // namespace

std::string TTreeProblems::Text() const {
  std::vector<std::string> parts;
  if (Unreadable > 0)
    parts.push_back("Cannot read '" + UnreadablePath + "': " + UnreadableMessage +
                    AndMore(Unreadable, "files or folders"));
  if (NoLineEnd > 0)
    parts.push_back(std::string(kNoLineEnd) + " in '" + NoLineEndPath + "'" +
                    AndMore(NoLineEnd, "files"));
  // The Files > 0 test stops an empty tree (0 == 0) from being reported as only compressed files.
  if (Files > 0 && Compressed == Files)
    parts.push_back("The folder holds only compressed files, which are not read");
  if (Skipped > 0) parts.push_back("Lines the loader refused were skipped: " + SkippedMessage);
  std::string text;
  // Joins the parts with "; " and puts no separator before the first. The result is empty when
  // nothing was found.
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

std::string TTreeProblems::Details() const {
  if (Skipped == 0) return {};
  // Example: 5 lines skipped in 2 files, first at byte 100 and latest at 900, gives "5 lines
  // skipped in 2 files; in 'a.log' the first at byte 100, the latest at byte 900". The byte
  // positions are the first recorded file's.
  std::string details = std::to_string(Skipped) + (Skipped == 1 ? " line" : " lines") +
                        " skipped in " + std::to_string(SkippedFiles) +
                        (SkippedFiles == 1 ? " file" : " files") + "; in '" + SkippedFile +
                        "' the first at byte " + std::to_string(SkippedFirst);
  if (SkippedLatest != SkippedFirst)
    details += ", the latest at byte " + std::to_string(SkippedLatest);
  return details;
}

TTreeProblems TMonitorFolder::CollectProblems(const TContainer& root) {
  TTreeProblems problems;
  Collect(root, problems);
  return problems;
}

// Looks for the next '\n' from byte `from`, reading 4096-byte chunks, at most `limit` bytes and
// never past `size`. It returns the newline's offset, with `scanned` running through it. Otherwise
// it returns -1, with `scanned` as the bytes read. The stream is left where the last chunk ended.
int64_t FindLineEnd(TAdvAccessStream& stream, int64_t from, int64_t size, int64_t limit,
                    int64_t& scanned, bool& carriageReturn) {
  char buffer[4096];
  scanned = 0;
  carriageReturn = false;
  // Example: from 100, limit 10000, size 5000 gives end 5000, so 4900 bytes are read as chunks of
  // 4096 and 804.
  const int64_t end = std::min(size, from + limit);
  for (int64_t at = from; at < end;) {
    const uint32_t want = uint32_t(std::min<int64_t>(sizeof buffer, end - at));
    stream.SetPosition(at);
    stream.Read(buffer, want);
    if (const void* nl = std::memchr(buffer, '\n', want)) {
      const int64_t found = at + (static_cast<const char*>(nl) - buffer);
      scanned = found + 1 - from;
      return found;
    }
    // A CR as the very last byte may be the first half of a CRLF.
    const void* cr = std::memchr(buffer, '\r', want);
    // Only the first CR in each chunk is checked, and only one that is not the file's last byte
    // sets carriageReturn.
    if (cr && at + (static_cast<const char*>(cr) - buffer) + 1 < size) carriageReturn = true;
    at += want;
    scanned = at - from;
  }
  return -1;
}
