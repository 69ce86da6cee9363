// The desktop program's test fixtures: a private home (HOME and the XDG
// folders under a fresh folder, as a first start of a new user finds them)
// and the program on it with scripted prompts and no splash screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Vexas.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"
#include "ui/desktop/DesktopProgram.h"
#include "ui/desktop/DesktopWindows.h"

// HOME and the XDG folders of one test, under a fresh folder.
struct TDesktopHome {
  std::string Root = vexatest::MakeTempFolder("desktop");
  vexatest::ScopedEnv Home{"HOME", Root.c_str()};
  vexatest::ScopedEnv Config{"XDG_CONFIG_HOME", (Root + "/config").c_str()};
  vexatest::ScopedEnv State{"XDG_STATE_HOME", (Root + "/state").c_str()};
  vexatest::ScopedEnv Data{"XDG_DATA_HOME", (Root + "/data").c_str()};
  vexatest::ScopedEnv Documents{"XDG_DOCUMENTS_DIR", (Root + "/Documents").c_str()};
  vexatest::ScopedEnv Runtime{"XDG_RUNTIME_DIR", (Root + "/runtime").c_str()};

  TDesktopHome() {
    std::filesystem::create_directories(Root + "/runtime");
    std::filesystem::permissions(Root + "/runtime", std::filesystem::perms::owner_all);
  }
  std::string SettingsFile() const { return Root + "/config/Varnex/Vexa 2.2/Vexa22.Settings"; }
};

// A program with scripted prompts and no splash screen.
struct TProgram {
  TScriptedPrompts Prompts;
  std::unique_ptr<TDesktopProgram> Program = std::make_unique<TDesktopProgram>();

  TProgram() {
    Program->Windows().SetPrompts(&Prompts);
    Program->Windows().SetSplashShown(false);
  }
  TVexa& App() { return Program->Application(); }
};
