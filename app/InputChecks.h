// TInputChecks: the rules for adding or editing an input, shared by the
// console's "input add" and the input wizard, so that both refuse and warn
// alike.
//
// Two inputs that reach one file count each of its lines twice: a folder
// that an input follows already, under its own name or another (a link), is
// refused; a folder within an input that reads its sub-folders, or around an
// input when the new one reads its own, may be meant (masks that take other
// files), so that is only warned about.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class TLoaderClasses;
class TMonitorFolder;
class TMonitorFolders;

// What a check found: an error refuses, warnings are only told.
struct TInputCheck {
  std::string Error;
  std::vector<std::string> Warnings;
  bool Refused() const { return !Error.empty(); }
};

class TInputChecks {
 public:
  // The mask of a new input.
  static constexpr const char* kDefaultMask = "*";

  // An absolute folder path with one trailing delimiter, as inputs name it.
  static std::string InputFolderPath(const std::string& folder);
  // The folder a path names once links are followed, with a trailing
  // delimiter; the path itself when it cannot be resolved.
  static std::string RealFolderPath(const std::string& path);
  // Whether `inner` lies below `outer` (both real folder paths).
  static bool LiesWithin(const std::string& inner, const std::string& outer);

  // The folder `path` (an InputFolderPath) for an input that reads its
  // sub-folders when `recurse`: it must exist and be followed by no other
  // input; `editing` is the input being edited (left out), or null.
  static TInputCheck CheckFolder(TMonitorFolders& inputs, const std::string& path, bool recurse,
                                 const TMonitorFolder* editing = nullptr);
  // A loader of this name must be registered; the error lists those that are.
  static TInputCheck CheckLoader(const TLoaderClasses& loaders, const std::string& name);
  // Where a new or reset input starts: at the end of what its folder holds
  // now (`fromEnd`), or at the start of it, so that everything is read.
  static void SetStart(TMonitorFolder& input, bool fromEnd);
};
