// The input wizard's world for tests: the fake application with two file
// loaders registered ("Alpha" with a setting of its own and the time zone
// editor, "Beta" without an editor), one that reads no files, scripted
// prompts, and helpers for inputs on real folders.
#pragma once

#include <string>

#include "app/Vexas.h"
#include "classify/Profiles.h"
#include "core/AdvFilers.h"
#include "engine/Monitors.h"
#include "monitor/Inputs.h"
#include "monitor/LoaderEditors.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestEnvironment.h"

class TAlphaLoader : public TLoader {
  ADV_CLASS(TAlphaLoader)
 public:
  std::string Name() const override { return "Alpha"; }
  bool Supports(TAdvClass input) const override {
    return input && input->InheritsFrom(&TStreamInput::ClassInfo);
  }
  void Assign(const TAdvObject& source) override {
    TLoader::Assign(source);
    Setting = static_cast<const TAlphaLoader&>(source).Setting;
  }
  int Setting = 0;
};

class TBetaLoader : public TAlphaLoader {
  ADV_CLASS(TBetaLoader)
 public:
  std::string Name() const override { return "Beta"; }
};

class TNoFilesLoader : public TLoader {
  ADV_CLASS(TNoFilesLoader)
 public:
  std::string Name() const override { return "Gamma"; }
};

struct TInputWizardWorld {
  TInputWizardWorld() {
    static const bool registered = (RegisterVexaClasses(), true);
    (void)registered;
    TLoaderClasses& loaders = App.Engine().LoaderClasses();
    loaders.Add(&TBetaLoader::ClassInfo);
    loaders.Add(&TAlphaLoader::ClassInfo, &TLoaderEditor::ClassInfo);
    loaders.Add(&TNoFilesLoader::ClassInfo);
  }

  TMonitorFolders& Inputs() { return App.Engine().Inputs(); }

  TMonitorFolder* AddInput(const std::string& folder, bool recurse = true) {
    auto input = AdvNew<TMonitorFolder>();
    auto root = AdvNew<TFolder>(folder);
    root->SetRecurse(recurse);
    input->SetFolder(root.Detach());
    input->SetLoader(AdvNew<TAlphaLoader>().Detach());
    input->SetEnabled(true, false);
    TMonitorFolder* raw = input.Get();
    Inputs().Add(input.Detach());
    return raw;
  }

  TFakeVexa App;
  TScriptedPrompts Prompts;
};
