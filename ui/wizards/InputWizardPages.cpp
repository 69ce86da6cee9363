/*
 * Holds the input wizard's state and rules apart from its controls. These are a copy of the input
 * being edited or created, holders for its success filter and three category filters, and plain
 * fields mirroring the pages. Begin loads all of them and must come first. Next and Back then move
 * between pages: Next checks each page and pushes the page left onto a trail, which Back pops.
 * Finish writes the fields and the kept filters into the copy; the inputs list is only read, to
 * check folders.
 */
#include "ui/wizards/InputWizardPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/InputChecks.h"
#include "app/Prompts.h"
#include "core/AdvAscii.h"
#include "core/AdvPaths.h"
#include "core/AdvStrings.h"
#include "monitor/HitFilters.h"
#include "monitor/Inputs.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "ui/widgets/Markup.h"

namespace {

constexpr const char* kTitle = "Input Wizard";

template <class T>
TAdvRef<T> NewFilter() {
  return AdvNew<T>();
}

}  // namespace

// The filter holders are made once here and reused by each Begin, which resets them.
TInputWizardPages::TInputWizardPages(TMonitorFolders& inputs, const TLoaderClasses& loaders,
                                     TPrompts& prompts, TChoices choices)
    : m_inputs(inputs),
      m_loaders(loaders),
      m_prompts(prompts),
      m_choices(std::move(choices)),
      m_input(AdvNew<TMonitorFolder>()),
      m_failed(NewFilter<TSuccessFilter>()),
      m_protocols(NewFilter<TProtocolFilter>().Get()),
      m_profiles(NewFilter<TProfileFilter>().Get()),
      m_departments(NewFilter<TDepartmentFilter>().Get()) {}

TInputWizardPages::~TInputWizardPages() = default;

// A loader of each class is created only to ask whether it reads files; classes that cannot be
// created, or do not support TFile, are left out. Sorting ignores ASCII case, so "squid" comes
// before "W3C", which a byte compare would reverse.
std::vector<std::string> TInputWizardPages::FileFormats(const TLoaderClasses& loaders) {
  std::vector<std::string> names;
  for (int i = 0; i < loaders.Count(); ++i) {
    TAdvRef<TLoader> loader = AdvCreate<TLoader>(loaders.Pair(i).Loader);
    if (loader && loader->Supports(&TFile::ClassInfo)) names.push_back(loaders.NameAt(i));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; });
  return names;
}

std::string TInputWizardPages::Caption(TInputPage page) {
  switch (page) {
    case TInputPage::Welcome:
      return "Welcome to the Input Wizard";
    case TInputPage::Folder:
      return "Folder";
    case TInputPage::Advanced:
      return "Advanced Settings";
    case TInputPage::Filters:
      return "Filters";
    case TInputPage::AdditionalFilters:
      return "Additional Filters";
    case TInputPage::Protocols:
      return "Protocol Filter";
    case TInputPage::Profiles:
      return "Profile Filter";
    case TInputPage::Departments:
      return "Department Filter";
    case TInputPage::Completing:
      return "Completing the Input Wizard";
  }
  // Reached only for a value outside the named pages.
  return {};
}

std::string TInputWizardPages::Text(TInputPage page) {
  switch (page) {
    case TInputPage::Welcome:
      return "This wizard will guide you through specifying which log files to monitor.";
    case TInputPage::Folder:
      return "Select the folder and which files to monitor.";
    case TInputPage::Advanced:
      return "Customize settings to improve monitoring.";
    case TInputPage::Filters:
    case TInputPage::AdditionalFilters:
      return "Filters allow you to reduce the amount of data you monitor.";
    case TInputPage::Protocols:
      return "Select the protocols you wish to monitor.";
    case TInputPage::Profiles:
      return "Select the profiles you wish to monitor.";
    case TInputPage::Departments:
      return "Select the departments you wish to monitor.";
    case TInputPage::Completing:
      return "Click finish to start monitoring the folder.";
  }
  return {};
}

// --- Begin -------------------------------------------------------------------

void TInputWizardPages::Begin(const TMonitorFolder* editing, const std::string& lastFolder,
                              const std::string& loaderSetting) {
  m_editing = editing;
  // Each run starts from a new copy, so edits from an earlier run are not carried over.
  m_input = AdvNew<TMonitorFolder>();
  if (editing) {
    m_input->Assign(*editing);
  } else {
    // A new input starts in the last used folder, with the default mask and subfolders searched.
    TAdvRef<TFolder> root(new TFolder(lastFolder));
    root->SetMask(TInputChecks::kDefaultMask);
    root->SetRecurse(true);
    m_input->SetFolder(root.Detach());
  }
  // The frames start off (a new filter is enabled), then take the input's
  // filters of their classes.
  m_failed->SetEnabled(false);
  // Includes and excludes are cleared too, so a frame keeps no selection from an earlier input.
  for (TCategorySelection* frame : {&m_protocols, &m_profiles, &m_departments}) {
    frame->Filter().SetEnabled(false);
    frame->Filter().Includes().Clear();
    frame->Filter().Excludes().Clear();
  }
  const TFilters& filters = m_input->Filters();
  // Each filter of a known class is copied into its holder; a filter of any other class has no
  // page, and Finish, which rebuilds the list, drops it.
  for (int i = 0; i < filters.Count(); ++i) {
    const TFilter* filter = filters.Filter(i);
    if (AdvCast<TSuccessFilter>(filter))
      m_failed->Assign(*filter);
    else if (AdvCast<TProtocolFilter>(filter))
      m_protocols.Filter().Assign(*filter);
    else if (AdvCast<TProfileFilter>(filter))
      m_profiles.Filter().Assign(*filter);
    else if (AdvCast<TDepartmentFilter>(filter))
      m_departments.Filter().Assign(*filter);
  }
  // For example, an input whose only filter is an enabled success filter gives false; a success
  // and a profile filter, or a lone disabled success filter, give true.
  FilterYes = filters.Count() > 1 || (filters.Count() == 1 && !m_failed->Enabled());
  // Looks for the first filter of exactly that class; a subclass does not match, and a missing
  // class reads as off.
  const auto byClass = [&](TAdvClass type) {
    for (int i = 0; i < filters.Count(); ++i)
      if (filters.Filter(i)->ClassType() == type) return filters.Filter(i)->Enabled();
    return false;
  };
  ByProtocols = byClass(&TProtocolFilter::ClassInfo);
  ByProfiles = byClass(&TProfileFilter::ClassInfo);
  ByDepartments = byClass(&TDepartmentFilter::ClassInfo);
  LoadCategoryFrames();

  // The input's own loader wins, and a new input uses the setting. A name missing from the offered
  // formats (compared ignoring ASCII case) falls back to the first format. With no formats at all
  // it becomes "", which SetFormat reports.
  std::string format = m_input->Loader() ? m_input->Loader()->Name() : loaderSetting;
  bool known = false;
  for (const std::string& name : m_choices.Formats) known = known || SameTextAscii(name, format);
  if (!known) format = m_choices.Formats.empty() ? std::string() : m_choices.Formats.front();
  SetFormat(format);

  TFolder& folder = m_input->Folder();
  Folder = folder.Name();
  Mask = folder.Mask();
  Recurse = folder.Recurse();
  Interval = IntervalText(m_input->Timer());
  Ignore = m_input->Ignore();
  IgnoreModifiedTime = m_input->IgnoreModifiedTime();
  // The inverse of the success filter being on; a new input, whose filter was reset to off, starts
  // at true.
  IncludeFailed = !m_failed->Enabled();
  Resolve = m_input->Resolve();
  Enabled = m_input->Enabled();
  // Clearing the trail with the page means Back on the welcome page has nowhere to go.
  m_page = TInputPage::Welcome;
  m_trail.clear();
}

void TInputWizardPages::LoadCategoryFrames() {
  m_protocols.LoadFilter(ProtocolNames());
  m_profiles.LoadFilter(CategoryNames(m_choices.Profiles));
  m_departments.LoadFilter(CategoryNames(m_choices.Departments));
}

void TInputWizardPages::SetFormat(const std::string& name) {
  m_format = name;
  // An empty name shows an error and keeps the copy's loader; m_format is still set to "".
  if (name.empty()) {
    m_prompts.ShowError(kTitle, "The loader group  was not found in " + m_choices.LoaderFolder +
                                    "Loader.dll.  Please contact " + m_choices.Maker + " Support");
    return;
  }
  // The same format, ignoring ASCII case, keeps the current loader and any properties edited on
  // it; another format replaces it with a new loader of that class.
  if (m_input->Loader() && SameTextAscii(m_input->Loader()->Name(), name)) return;
  m_input->SetLoader(AdvCreate<TLoader>(m_loaders.GetByName(name)).Detach());
}

bool TInputWizardPages::HasLoaderProperties() const {
  return m_input->Loader() && m_loaders.EditorFor(*m_input->Loader()) != nullptr;
}

bool TInputWizardPages::EditLoader(const std::function<bool(TLoader& copy)>& edit) {
  TLoader* loader = m_input->Loader();
  if (!loader) return false;
  // The callback edits a clone; only when it returns true are the changes assigned onto the copy's
  // loader, so a declined edit leaves it untouched.
  TAdvRef<TLoader> copy(static_cast<TLoader*>(loader->Clone()));
  if (!edit(*copy)) return false;
  loader->Assign(*copy);
  return true;
}

// --- Navigation --------------------------------------------------------------

void TInputWizardPages::Go(TInputPage page) {
  // Each forward move records the page left, so Back retraces the exact path and skips pages that
  // were skipped.
  m_trail.push_back(m_page);
  m_page = page;
}

bool TInputWizardPages::Next() {
  switch (m_page) {
    case TInputPage::Welcome:
      Go(TInputPage::Folder);
      return true;
    case TInputPage::Folder:
      if (!FolderNext()) return false;
      Go(TInputPage::Advanced);
      return true;
    case TInputPage::Advanced:
      if (!AdvancedNext()) return false;
      Go(TInputPage::Filters);
      return true;
    case TInputPage::Filters:
      // The failed-hits choice takes effect on leaving the page, whichever page comes next.
      m_failed->SetEnabled(!IncludeFailed);
      Go(FilterYes ? TInputPage::AdditionalFilters : TInputPage::Completing);
      return true;
    case TInputPage::AdditionalFilters:
      // AdditionalNext makes its own move, or refuses.
      return AdditionalNext();
    case TInputPage::Protocols:
      m_protocols.StoreFilter();
      // Pages not ticked on the additional page are skipped: with only Protocols and Departments
      // ticked, Protocols leads to Departments.
      Go(ByProfiles      ? TInputPage::Profiles
         : ByDepartments ? TInputPage::Departments
                         : TInputPage::Completing);
      return true;
    case TInputPage::Profiles:
      m_profiles.StoreFilter();
      Go(ByDepartments ? TInputPage::Departments : TInputPage::Completing);
      return true;
    case TInputPage::Departments:
      m_departments.StoreFilter();
      Go(TInputPage::Completing);
      return true;
    case TInputPage::Completing:
      return false;
  }
  return false;
}

bool TInputWizardPages::Back() {
  if (m_trail.empty()) return false;
  // Leaving a page in either direction keeps what it shows.
  if (m_page == TInputPage::Protocols) m_protocols.StoreFilter();
  if (m_page == TInputPage::Profiles) m_profiles.StoreFilter();
  if (m_page == TInputPage::Departments) m_departments.StoreFilter();
  if (m_page == TInputPage::Filters) m_failed->SetEnabled(!IncludeFailed);
  m_page = m_trail.back();
  m_trail.pop_back();
  return true;
}

bool TInputWizardPages::FolderNext() {
  // InputFolderPath normalises the typed folder; the existence test drops its trailing delimiter.
  const std::string path = TInputChecks::InputFolderPath(Folder);
  if (!FolderExists(ExcludeTrailingDelimiter(path))) {
    if (!m_prompts.Confirm(
            kTitle, "The specified folder does not exist.  Are you sure you want to continue?"))
      return false;
    // Not there yet: only the same name can clash.
    for (int i = 0; i < m_inputs.Count(); ++i) {
      TMonitorFolder* other = m_inputs.Input(i);
      // The input being edited is skipped, so keeping its own folder is no clash.
      if (other != m_editing && SameTextAscii(other->Folder().Name(), path)) {
        m_prompts.ShowError(kTitle, "Input '" + path + "' exists already");
        return false;
      }
    }
    return true;
  }
  // An existing folder gets the full check against the other inputs: an error refuses the move,
  // while warnings are only shown.
  const TInputCheck check = TInputChecks::CheckFolder(m_inputs, path, Recurse, m_editing);
  if (check.Refused()) {
    m_prompts.ShowError(kTitle, check.Error);
    return false;
  }
  for (const std::string& warning : check.Warnings) m_prompts.Inform(kTitle, warning);
  return true;
}

// Parses seconds and rounds them to whole milliseconds. Returns -1 for text that is not wholly a
// finite number, -2 above the uint32_t range, and 0 for zero or less. For example, "2.5" gives
// 2500, "1e3" gives 1000000, "-3" gives 0, "5000000" gives -2, and " 5" or "2 s" gives -1.
int64_t TInputWizardPages::IntervalMilliseconds(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (error != std::errc() || stop != end || !std::isfinite(seconds)) return -1;
  // nearbyint rounds halves to even in the default rounding mode.
  const double ms = std::nearbyint(seconds * 1000);
  if (ms <= 0) return 0;
  if (ms > double(std::numeric_limits<uint32_t>::max())) return -2;
  return int64_t(ms);
}

// %g keeps at most six significant digits and drops trailing zeros: 1500 gives "1.5", 30000 gives
// "30".
std::string TInputWizardPages::IntervalText(uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(ms) / 1000);
  return text;
}

bool TInputWizardPages::AdvancedNext() {
  const int64_t ms = IntervalMilliseconds(Interval);
  if (ms == -1) {
    m_prompts.ShowError(kTitle, "'" + Interval + "' is not a valid number.");
    return false;
  }
  if (ms == -2) {
    m_prompts.Inform(kTitle, "The interval specified is too large.");
    return false;
  }
  // With -1 and -2 handled above, only 0 reaches this test.
  if (ms <= 0) {
    m_prompts.Inform(kTitle, "The interval specified is too small.");
    return false;
  }
  return true;
}

bool TInputWizardPages::AdditionalNext() {
  if (!ByProtocols && !ByProfiles && !ByDepartments) {
    m_prompts.Inform("Information", "You must select at least one filter");
    return false;
  }
  // The frames' enabled flags follow the ticks, which Summary reads.
  m_protocols.Filter().SetEnabled(ByProtocols);
  m_profiles.Filter().SetEnabled(ByProfiles);
  m_departments.Filter().SetEnabled(ByDepartments);
  // The first ticked page in the order Protocols, Profiles, Departments.
  Go(ByProtocols  ? TInputPage::Protocols
     : ByProfiles ? TInputPage::Profiles
                  : TInputPage::Departments);
  return true;
}

// --- Finish ------------------------------------------------------------------

void TInputWizardPages::StoreFolderPage() {
  const std::string path = TInputChecks::InputFolderPath(Folder);
  // The same folder keeps its files' read positions; another starts anew.
  if (!SameTextAscii(m_input->Folder().Name(), path)) m_input->SetFolder(new TFolder(path));
  // An empty mask falls back to the default one, as the preview does.
  m_input->Folder().SetMask(Mask.empty() ? TInputChecks::kDefaultMask : Mask);
  m_input->Folder().SetRecurse(Recurse);
}

void TInputWizardPages::Finish() {
  StoreFolderPage();
  const int64_t ms = IntervalMilliseconds(Interval);
  // Only a positive result is written; otherwise the copy keeps the timer it had.
  if (ms > 0) m_input->SetTimer(uint32_t(ms));
  m_input->SetIgnore(Ignore);
  m_input->SetIgnoreModifiedTime(IgnoreModifiedTime);
  m_input->SetResolve(Resolve);
  // The copy never runs: the caller starts the live input.
  m_input->SetEnabled(Enabled, false);
  m_failed->SetEnabled(!IncludeFailed);

  TFilters& filters = m_input->Filters();
  // Rebuilt from the holders alone, so a filter not held here is dropped.
  filters.Clear();
  if (m_failed->Enabled()) filters.Add(TAdvRef<TSuccessFilter>::Share(m_failed.Get()).Detach());
  // With No on the filters page only the success filter is kept, even when category frames were
  // set up.
  if (!FilterYes) return;
  for (TCategorySelection* frame : {&m_profiles, &m_protocols, &m_departments}) {
    // Each frame stores its selection first; it is added only when Keeps() says so.
    frame->StoreFilter();
    if (frame->Keeps()) filters.Add(TAdvRef<TCategoryFilter>::Share(&frame->Filter()).Detach());
  }
}

std::string TInputWizardPages::Summary() const {
  // MarkupEscape lets a folder holding "<" or "&" show as typed in the HTML label.
  std::string text = "<b>Folder:</b> " + MarkupEscape(TInputChecks::InputFolderPath(Folder));
  text += !IncludeFailed ? "<br><br><b>Exclude failed hits.</b>"
                         : "<br><br><b>Include failed hits.</b>";
  if (Resolve) text += "<br><br><b>Resolve IP's.</b>";
  if (!FilterYes) return text;
  const std::pair<const TCategorySelection*, const char*> frames[] = {
      {&m_protocols, "Protocols"}, {&m_profiles, "Profiles"}, {&m_departments, "Departments"}};
  for (const auto& [frame, label] : frames) {
    // A category shows only when its page was ticked and its selection narrows the hits.
    if (!frame->Filter().Enabled()) continue;
    if (!frame->Narrows()) continue;
    text +=
        std::string("<br><br><b>") + label + ":</b> " + MarkupEscape(frame->IncludedText()) + ".";
  }
  return text;
}
