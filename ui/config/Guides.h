// The guides of the configuration views: a short help text per view, shown
// in the view's guide panel until the user hides it.
//
// TGuides is read at start-up from "Vexa22.Guides" (XML) in the Help folder
// of the data folder; a view looks its guide up by its own name ("Inputs",
// "User_names" ...). Each entry stores "Name", "Title", "Text" (mark-up of
// the label dialect, lines separated by CR LF), "Help" (a help topic) and
// "Show"; the list stores "Default" and "Prevent" before its entries. Only
// the look-up by name and the title and text are used here.
//
// Whether a view's guide is hidden is kept in the settings' "Docks" list
// (TVexaDock::GuideHidden by view name), so it survives a restart.
//
// No Qt. Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/AdvLists.h"

class TSettings;

class TGuide : public TAdvNamed {
  ADV_CLASS(TGuide)
  using TAdvNamed::TAdvNamed;

  std::string Title;  // plain text
  std::string Text;   // label mark-up, CR LF between lines
  int32_t Help = 0;
  bool Show = true;

  void Assign(const TAdvObject& source) override;
  // Name, "Title", "Text", "Help", "Show".
  void Define(TAdvFiler& filer) override;

 protected:
  ~TGuide() override = default;
};

class TGuides : public TAdvNamedList {
  ADV_CLASS(TGuides)

  TAdvClass ItemClass() const override { return &TGuide::ClassInfo; }
  // The guide of this view name (ASCII case ignored), or null.
  const TGuide* Find(std::string_view name) const;

  int32_t Default = 0;
  bool Prevent = false;

  // "Default", "Prevent", then the entries.
  void Define(TAdvFiler& filer) override;

 protected:
  ~TGuides() override = default;
};

// The guide file in a Help folder.
constexpr const char* kGuidesFileName = "Vexa22.Guides";

// Registers TGuide and TGuides with the class factory (again is harmless).
void RegisterGuideClasses();
// Reads a guide file into `guides` when the whole file reads; returns the
// error text, empty on success. A missing file is no error and leaves the
// list empty. The shipped file is never renamed or rewritten.
std::string LoadGuidesFile(TGuides& guides, const std::string& fileName);

// The guide panel's mark-up: the text with every CR LF as "<br>", then the
// two links that hide this guide and every guide.
std::string GuideMarkup(const TGuide& guide);

// Link names of the guide text every view understands.
constexpr const char* kHideGuideLink = "hideguide";
constexpr const char* kHideAllGuidesLink = "hideAllGuides";

// Every dock name of the configuration window (the keys of "Docks").
const std::vector<std::string>& ConfigurationDockNames();

bool GuideHidden(TSettings& settings, std::string_view dockName);
void SetGuideHidden(TSettings& settings, std::string_view dockName, bool hidden);
// Hides the guide of every configuration dock, created or not, and of every
// entry "Docks" already lists.
void HideAllGuides(TSettings& settings);
