// The application as the status window sees it, for the status tests: the
// fake application (a real, unopened engine), scripted prompts, a clock the
// test moves, and helpers that put users, alerts and input issues into the
// engine the way the engine itself makes them.
#pragma once

#include <QtTest>
#include <string>

#include "activity/Reports.h"
#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "alerts/Triggers.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "monitor/Inputs.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "platform/Clock.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestEnvironment.h"

// Every class registered and the program's clock at 2024-03-05 12:00 local
// time, before the engine is made.
struct TStatusClock {
  platform::TManualClock Clock;
  TStatusClock() {
    static const bool registered = (RegisterVexaClasses(), true);
    (void)registered;
    Clock.SetUtcMilliseconds(UtcFromLocalDateTime(EncodeDateTime(2024, 3, 5, 12, 0, 0)));
    Clock.SetTickCount(0xFFFFF000u);  // close to the wrap
    platform::SetCurrentClock(&Clock);
  }
  ~TStatusClock() { platform::SetCurrentClock(nullptr); }
};

struct TStatusWorld : TStatusClock {
  TFakeVexa App;
  TScriptedPrompts Prompts;
  // An enabled input without issues, so that the engine does not list its
  // "No Inputs" issue (disable it to get that issue).
  TMonitorFolder* QuietInput;

  TStatusWorld() {
    auto input = AdvNew<TMonitorFolder>();
    input->SetFolder(new TFolder(vexatest::MakeTempFolder("quiet") + "/"));
    input->SetLoader(AdvNew<TLoader>().Detach());
    QuietInput = input.Get();
    Engine().Inputs().Add(input.Detach());
  }

  TMonitor& Engine() { return App.Engine(); }
  TSettings& Settings() { return App.Settings(); }

  // A user whose latest hit came `minutesAgo` minutes ago over `protocol`
  // from `address`.
  TUser* AddUser(const std::string& name, uint32_t address = 0, uint8_t protocol = kProtocolWeb,
                 int minutesAgo = 0) {
    auto hit = AdvNew<TVexaHit>();
    hit->Clear();
    hit->SetSource(name);
    hit->SetDestination("www.example.com");
    hit->SetProtocol(protocol);
    hit->Data().SourceAddress = address;
    hit->SetInitiated(AdvNow() - minutesAgo / 1440.0);
    TUser* user = Engine().Users().FindForHit(*hit);
    user->Sessions().SetGap(Settings().Threshold());
    user->Sessions().AddHit(*hit);
    return user;
  }
  // An alert of `trigger` in the user's own list, raised now.
  TAlert* AddAlert(TUser* user, const std::string& trigger, uint8_t priority, bool viewed = false) {
    auto alert = AdvNew<TAlert>(trigger);
    alert->SetUser(user->Name());
    alert->SetIP(user->IP());
    alert->SetPriority(priority);
    alert->SetViewed(viewed);
    alert->SetAlerted(AdvNow());
    if (const TSession* session = user->LatestSession()) alert->SetSession(session->Start());
    TAlert* raw = alert.Get();
    user->Alerts().Add(alert.Detach());
    return raw;
  }
  TTrigger* AddTrigger(const std::string& name, bool enabled) {
    auto trigger = AdvNew<TTrigger>();
    trigger->SetName(name);
    trigger->SetEnabled(enabled);
    TTrigger* raw = trigger.Get();
    Engine().Triggers().Insert(Engine().Triggers().Count(), trigger.Detach());
    return raw;
  }
  // An enabled input whose folder is missing: its first pass fails and
  // leaves the input's issue. Not started.
  TMonitorFolder* AddFailingInput(const std::string& name) {
    const std::string folder = vexatest::MakeTempFolder("inputs") + "/" + name + "/";
    auto input = AdvNew<TMonitorFolder>();
    input->SetFolder(new TFolder(folder));
    input->SetLoader(AdvNew<TLoader>().Detach());
    input->SetFailedInputRetrySeconds(0);
    input->ClearIssues();  // the issue takes the folder's path as its title
    try {
      input->Pass();
    } catch (const std::exception&) {
    }
    TMonitorFolder* raw = input.Get();
    Engine().Inputs().Add(input.Detach());
    return raw;
  }
  // The engine's status refresh: purge, groups, user reports, issues.
  void RefreshEngine() { Engine().RefreshStatus(); }
};
