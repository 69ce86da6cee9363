// The input wizard's part of the desktop program's screenshot tour: opens
// the wizard on the first input (with every filter page switched on, so
// that each page shows) and saves one picture per page, one step each, then
// one of the loader property dialog.
//
// Thread safety: main thread only.
#pragma once

#include <QPixmap>
#include <functional>
#include <memory>
#include <string>

#include "core/AdvObjects.h"

class TPrompts;
class TVexaCommands;
class TLoader;
class TdlgLoader;
class TwizInput;

class TInputWizardTour {
 public:
  using TSave = std::function<void(const QPixmap& picture, const std::string& name)>;
  TInputWizardTour(TVexaCommands& application, TPrompts& prompts, TSave save);
  ~TInputWizardTour();
  // One step; false when the tour of the wizard is over.
  bool Step(int step);

 private:
  TVexaCommands& m_application;
  TPrompts& m_prompts;
  TSave m_save;
  std::unique_ptr<TwizInput> m_wizard;
  TAdvRef<TLoader> m_loaderCopy;  // what the loader dialog edits
  std::unique_ptr<TdlgLoader> m_loaderDialog;
};
