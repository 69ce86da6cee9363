/*
 * Checks a folder and a loader for a new or edited input before anything is created. A folder is
 * first made absolute and normalised (InputFolderPath), then resolved through links
 * (RealFolderPath), so that CheckFolder can compare it with every other input twice: by name,
 * ignoring ASCII case, and by the folder it really is. The first match refuses. LiesWithin turns a
 * prefix of the real paths into the two nesting warnings. CheckLoader only looks the name up among
 * the registered loader classes.
 */
#include "app/InputChecks.h"

#include <filesystem>

#include "core/AdvPaths.h"
#include "core/AdvStrings.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"

std::string TInputChecks::InputFolderPath(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  // When absolute fails, the path as given is normalised instead, so the result may stay relative.
  if (error) path = folder;
  std::string text = path.lexically_normal().string();
  return IncludeTrailingDelimiter(text);
}

std::string TInputChecks::RealFolderPath(const std::string& path) {
  std::error_code error;
  // canonical is given the path without its trailing delimiter. On failure, such as a folder that
  // does not exist, the path comes back unchanged, and comparisons then rest on the name alone.
  const std::filesystem::path real =
      std::filesystem::canonical(ExcludeTrailingDelimiter(path), error);
  return error ? path : IncludeTrailingDelimiter(real.string());
}

bool TInputChecks::LiesWithin(const std::string& inner, const std::string& outer) {
  // A strict prefix test on the strings: equal paths are not within each other. With trailing
  // delimiters, "/a/b/" lies within "/a/", but "/a/bc/" does not lie within "/a/b/".
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

TInputCheck TInputChecks::CheckFolder(TMonitorFolders& inputs, const std::string& path,
                                      bool recurse, const TMonitorFolder* editing) {
  TInputCheck check;
  if (!FolderExists(ExcludeTrailingDelimiter(path))) {
    check.Error = "Folder '" + path + "' does not exist";
    return check;
  }
  const std::string real = RealFolderPath(path);
  for (int i = 0; i < inputs.Count(); ++i) {
    TMonitorFolder& input = *inputs.Input(i);
    if (&input == editing) continue;
    const TFolder& other = input.Folder();
    // The names are compared before any link is resolved, so a duplicate is refused even when
    // neither path resolves.
    if (SameTextAscii(other.Name(), path)) {
      check.Error = "Input '" + path + "' exists already";
      return check;
    }
    const std::string otherReal = RealFolderPath(other.Name());
    // An exact match of resolved paths catches the same folder reached through a link under
    // another name.
    if (otherReal == real) {
      check.Error = "Folder '" + path + "' is the folder of input '" + other.Name() + "'";
      return check;
    }
    // Warnings do not stop the loop. They pile up across inputs, and a later input can still
    // refuse; the returned error then carries the warnings gathered so far.
    if (other.Recurse() && LiesWithin(real, otherReal))
      check.Warnings.push_back("Folder '" + path + "' lies within input '" + other.Name() +
                               "', which reads its sub-folders: lines that both masks take are "
                               "counted twice");
    if (recurse && LiesWithin(otherReal, real))
      check.Warnings.push_back("Input '" + other.Name() + "' lies within folder '" + path +
                               "', whose sub-folders the new input reads: lines that both masks "
                               "take are counted twice");
  }
  return check;
}

TInputCheck TInputChecks::CheckLoader(const TLoaderClasses& loaders, const std::string& name) {
  TInputCheck check;
  if (loaders.IndexOfName(name) >= 0) return check;
  std::string known;
  // The names are joined with ", ", e.g. "a, b". An empty registry is reported as "none found".
  for (int i = 0; i < loaders.Count(); ++i) known += (i ? ", " : "") + loaders.NameAt(i);
  check.Error =
      "No loader named '" + name + "' (loaders: " + (known.empty() ? "none found" : known) + ")";
  return check;
}

void TInputChecks::SetStart(TMonitorFolder& input, bool fromEnd) {
  if (fromEnd)
    input.SkipToEnd();
  else
    input.Rescan();
}
