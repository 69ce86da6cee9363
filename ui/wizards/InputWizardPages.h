// TInputWizardPages: what the input wizard asks, in which order, and what it
// writes back, without widgets. The wizard window binds its controls to the
// public values and calls Next, Back and Finish.
//
// The wizard works on a copy of the input: nothing touches a live input
// until Finish, so Cancel leaves it exactly as it was, and the caller
// assigns the copy only after Finish. Filters are built from the frames at
// Finish as well; a category filter that passes or blocks everything is not
// kept.
//
// Folder checks are those of the console's "input add" (TInputChecks): a
// folder another input follows already is refused, one within or around
// another input is only warned about.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/wizards/FilterFrames.h"

class TLoader;
class TLoaderClasses;
class TMonitorFolder;
class TMonitorFolders;
class TPrompts;
class TSuccessFilter;

enum class TInputPage {
  Welcome,
  Folder,
  Advanced,
  Filters,
  AdditionalFilters,
  Protocols,
  Profiles,
  Departments,
  Completing
};

class TInputWizardPages {
 public:
  // What the wizard offers: the loaders that read files and the names of
  // the profile and department tables.
  struct TChoices {
    std::vector<std::string> Formats;  // sorted
    std::vector<std::string> Profiles;
    std::vector<std::string> Departments;
    // For the warning when no loader reads files.
    std::string LoaderFolder;
    std::string Maker;
  };

  // The names of the registered loaders that read files, sorted.
  static std::vector<std::string> FileFormats(const TLoaderClasses& loaders);

  TInputWizardPages(TMonitorFolders& inputs, const TLoaderClasses& loaders, TPrompts& prompts,
                    TChoices choices);
  ~TInputWizardPages();

  // Starts on a copy of `editing`, or on a new input in `lastFolder` when it
  // is null; the format is the input's loader's, else `loaderSetting`, else
  // the first.
  void Begin(const TMonitorFolder* editing, const std::string& lastFolder,
             const std::string& loaderSetting);

  // The copy being edited; after Finish, what the caller keeps.
  TMonitorFolder& Input() const { return *m_input; }
  TInputPage Page() const { return m_page; }
  const TChoices& Choices() const { return m_choices; }
  static std::string Caption(TInputPage page);
  static std::string Text(TInputPage page);

  // "Next": runs the page's check; false when the page stays.
  bool Next();
  // "Back": to the page that led here.
  bool Back();
  // Writes the last page and the filters into the copy.
  void Finish();

  // Chooses a format: a loader of another name replaces the input's, the
  // same name keeps the loader and its settings.
  void SetFormat(const std::string& name);
  const std::string& Format() const { return m_format; }
  // The input's loader has a property editor, so "Properties" has
  // something to open.
  bool HasLoaderProperties() const;
  // "Properties": runs `edit` on a copy of the input's loader and, when it
  // returns true (confirmed), assigns the copy to the loader. Cancel leaves
  // the loader untouched. False when there is no loader or edit declined.
  bool EditLoader(const std::function<bool(TLoader& copy)>& edit);

  // The summary of the completing page, in mark-up.
  std::string Summary() const;

  TCategorySelection& Protocols() { return m_protocols; }
  TCategorySelection& Profiles() { return m_profiles; }
  TCategorySelection& Departments() { return m_departments; }
  TSuccessFilter& FailedHits() const { return *m_failed; }

  // Page values, read from the copy on Begin and written back on Finish.
  std::string Folder;
  std::string Mask;
  bool Recurse = true;
  std::string Interval;  // seconds
  bool Ignore = false;
  bool IgnoreModifiedTime = false;
  bool IncludeFailed = true;
  bool Resolve = false;
  bool FilterYes = false;
  bool ByProtocols = false;
  bool ByProfiles = false;
  bool ByDepartments = false;
  bool Enabled = true;

  // The interval text as milliseconds (seconds, halves to even), or -1
  // when it is not a number.
  static int64_t IntervalMilliseconds(const std::string& text);
  // A timer of `ms` as the page shows it ("1", "1.5").
  static std::string IntervalText(uint32_t ms);

 private:
  bool FolderNext();
  bool AdvancedNext();
  bool AdditionalNext();
  void Go(TInputPage page);
  void StoreFolderPage();
  void LoadCategoryFrames();

  TMonitorFolders& m_inputs;
  const TLoaderClasses& m_loaders;
  TPrompts& m_prompts;
  TChoices m_choices;
  const TMonitorFolder* m_editing = nullptr;
  TAdvRef<TMonitorFolder> m_input;
  TAdvRef<TSuccessFilter> m_failed;
  TCategorySelection m_protocols;
  TCategorySelection m_profiles;
  TCategorySelection m_departments;
  std::string m_format;
  TInputPage m_page = TInputPage::Welcome;
  std::vector<TInputPage> m_trail;  // the pages that led here, last on top
};
