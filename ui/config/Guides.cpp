/*
 * Stores each guide and the guide list through the class filer, and reads a guide file into a
 * scratch list so that a failed read leaves the live list as it was. It turns a guide's text into
 * panel mark-up with the two hide links at the end. It keeps each dock's hidden flag in the
 * settings' Docks list, looked up by dock name.
 */
#include "ui/config/Guides.h"

#include <exception>

#include "app/Settings.h"
#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvPaths.h"
#include "core/AdvXMLFilers.h"
#include "core/ErrorTexts.h"

ADV_CLASS_IMPL(TGuide, TAdvNamed)
ADV_CLASS_IMPL(TGuides, TAdvNamedList)

void TGuide::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  // The caller must pass a TGuide; the static_cast does not check the source's class.
  const auto& other = static_cast<const TGuide&>(source);
  Title = other.Title;
  Text = other.Text;
  Help = other.Help;
  Show = other.Show;
}

void TGuide::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  filer.Field("Title").DefineString(Title);
  filer.Field("Text").DefineString(Text);
  filer.Field("Help").DefineInteger(Help);
  filer.Field("Show").DefineBoolean(Show);
}

const TGuide* TGuides::Find(std::string_view name) const {
  return static_cast<const TGuide*>(GetByName(name));
}

void TGuides::Define(TAdvFiler& filer) {
  filer.Field("Default").DefineInteger(Default);
  filer.Field("Prevent").DefineBoolean(Prevent);
  TAdvNamedList::Define(filer);
}

void RegisterGuideClasses() {
  AdvFactory().RegisterAll({&TGuide::ClassInfo, &TGuides::ClassInfo});
}

std::string LoadGuidesFile(TGuides& guides, const std::string& fileName) {
  // A missing file returns no error and leaves `guides` untouched.
  if (!FileExists(fileName)) return {};
  TAdvRef<TGuides> scratch = AdvNew<TGuides>();
  try {
    scratch->LoadFromFile(fileName, &TAdvXMLReader::ClassInfo);
  } catch (const std::exception& error) {
    return ErrorText(error);
  }
  // Reached only after the whole file has read, so a read error never changes `guides`; Default
  // and Prevent are copied here alongside the entries.
  guides.Assign(*scratch);
  guides.Default = scratch->Default;
  guides.Prevent = scratch->Prevent;
  return {};
}

std::string GuideMarkup(const TGuide& guide) {
  std::string body;
  // Reserves room for the text plus the link mark-up appended at the end.
  body.reserve(guide.Text.size() + 96);
  for (size_t i = 0; i < guide.Text.size(); ++i) {
    // A CR LF pair becomes one "<br>" and ++i skips the LF, so "a\r\nb" gives "a<br>b"; compare
    // clips at the end of the text, so a final lone CR is copied as it is.
    if (guide.Text.compare(i, 2, "\r\n") == 0) {
      body += "<br>";
      ++i;
    } else if (guide.Text[i] == '\n') {  // a file edited elsewhere
      body += "<br>";
    } else {
      body += guide.Text[i];
    }
  }
  return body + "<br><br><a hideguide>Hide guide</a><br><br><a hideAllGuides>Hide all guides</a>";
}

const std::vector<std::string>& ConfigurationDockNames() {
  static const std::vector<std::string> kNames = {"Inputs",     "Triggers",   "Profiles",
                                                  "Aliases",    "User_names", "Site_names",
                                                  "File_types", "Departments"};
  return kNames;
}

bool GuideHidden(TSettings& settings, std::string_view dockName) {
  // A dock never stored in Docks gives null, so its guide counts as shown.
  const TVexaDock* dock = settings.Docks().Find(dockName);
  return dock && dock->GuideHidden;
}

void SetGuideHidden(TSettings& settings, std::string_view dockName, bool hidden) {
  // The result of ByName is dereferenced without a check, so it must yield an entry even for a
  // dock not yet listed.
  settings.Docks().ByName(dockName)->GuideHidden = hidden;
}

void HideAllGuides(TSettings& settings) {
  // The first loop covers the configuration docks by name; the second covers every entry Docks
  // already holds, including names outside that list.
  for (const std::string& name : ConfigurationDockNames()) SetGuideHidden(settings, name, true);
  TVexaDocks& docks = settings.Docks();
  for (int i = 0; i < docks.Count(); ++i)
    static_cast<TVexaDock*>(docks.GetItem(i))->GuideHidden = true;
}
