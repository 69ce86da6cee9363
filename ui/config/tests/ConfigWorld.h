// The application as the configuration window sees it, for the config
// tests: the fake application (a real, unopened engine), scripted prompts,
// a private folder for the files the documents open and save, and helpers
// that fill the engine's triggers, profiles and inputs.
#pragma once

#include <QtTest>
#include <string>

#include "alerts/Triggers.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "classify/Profiles.h"
#include "engine/Monitors.h"
#include "monitor/Inputs.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestEnvironment.h"
#include "ui/config/Guides.h"

struct TConfigWorld {
  TConfigWorld() : Folder((Registered(), vexatest::MakeTempFolder("config") + "/")) {
    App.Folders().SetPath("Triggers", Folder);
    App.Folders().SetPath("Profiles", Folder);
  }

  static void Registered() {
    static const bool registered = (RegisterVexaClasses(), RegisterGuideClasses(), true);
    (void)registered;
  }

  TMonitor& Engine() { return App.Engine(); }
  TTriggers& Triggers() { return App.Engine().Triggers(); }
  TProfiles& Profiles() { return App.Engine().Profiles(); }
  TSettings& Settings() { return App.Settings(); }

  TTrigger* AddTrigger(const std::string& name, bool enabled = true) {
    auto trigger = AdvNew<THitTrigger>();
    trigger->SetName(name);
    trigger->SetEnabled(enabled);
    TTrigger* raw = trigger.Get();
    Triggers().Add(trigger.Detach());
    return raw;
  }

  TProfile* AddProfile(const std::string& name, std::initializer_list<const char*> includes = {}) {
    auto profile = AdvNew<TProfile>(name);
    for (const char* keyword : includes) profile->AddInclude(keyword);
    TProfile* raw = profile.Get();
    Profiles().Add(profile.Detach());
    return raw;
  }

  // An input on a fresh folder (not started: the engine is not open).
  TMonitorFolder* AddInput(const std::string& name, bool enabled = true) {
    auto input = AdvNew<TMonitorFolder>();
    input->SetFolder(new TFolder(vexatest::MakeTempFolder(name) + "/"));
    input->SetLoader(AdvNew<TLoader>().Detach());
    input->SetEnabled(enabled, false);
    TMonitorFolder* raw = input.Get();
    Engine().Inputs().Add(input.Detach());
    return raw;
  }

  // A triggers file of these names in `folder` (Folder when empty).
  std::string TriggersFile(const std::string& file, std::initializer_list<const char*> names,
                           std::string folder = {}) {
    if (folder.empty()) folder = Folder;
    auto triggers = AdvNew<TTriggers>();
    for (const char* name : names) {
      auto trigger = AdvNew<THitTrigger>();
      trigger->SetName(name);
      triggers->Add(trigger.Detach());
    }
    const std::string path = folder + file;
    SaveTriggersFile(*triggers, path);
    return path;
  }

  std::vector<std::string> TriggerNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Triggers().Count(); ++i) names.push_back(Triggers().Trigger(i)->Name());
    return names;
  }

  // The guides shipped with the program.
  static std::string ShippedGuides() {
    const char* source = std::getenv("VEXA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/share/vexa/Help/" + kGuidesFileName;
  }

  TFakeVexa App;
  TScriptedPrompts Prompts;
  std::string Folder;
};
