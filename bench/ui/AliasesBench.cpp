// The user-names view of the configuration window on a busy proxy's day:
// 61 000 users known to the monitor, 300 user aliases (a third of them
// wildcard masks). Measured: building the Unassigned list (the dock's
// refresh: every user tested against the aliases, sorted, shown), and
// narrowing it by a typed find text (a mask, and a part of a name), both
// through the real dock on the offscreen platform and for the list alone.
// The goal is at most 50 ms for each on a release build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <memory>
#include <string>

#include "activity/Users.h"
#include "app/Vexas.h"
#include "classify/Aliases.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"
#include "ui/config/AliasDocks.h"
#include "ui/config/AliasUnassigned.h"
#include "ui/widgets/ZuzView.h"

namespace {

constexpr int kUsers = 61000;
constexpr int kAliases = 300;

// The user names a proxy reports: logins with a domain, e-mail addresses
// and bare client addresses.
std::string UserName(int i) {
  switch (i % 4) {
    case 0:
      return "CORP\\user" + std::to_string(i);
    case 1:
      return "user" + std::to_string(i) + "@corp.example";
    case 2:
      return "10." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ".7";
    default:
      return "Host-" + std::to_string(i);
  }
}

struct TBenchWorld {
  TFakeVexa App;
  TScriptedPrompts Prompts;
  std::unique_ptr<TdckAliases> Dock;

  TBenchWorld() {
    TMonitor& engine = App.Engine();
    auto hit = AdvNew<TVexaHit>();
    for (int i = 0; i < kUsers; ++i) {
      hit->Clear();
      hit->SetSource(UserName(i));
      hit->SetDestination("www.example.com");
      hit->SetInitiated(46000.5);
      engine.Users().FindForHit(*hit)->Sessions().AddHit(*hit);
    }
    TAliases& users = engine.UserNames();
    for (int a = 0; a < kAliases; ++a) {
      TAlias* alias = users.FindOrAddAlias("Person " + std::to_string(a));
      if (a % 3 == 0)
        alias->Add("10.9." + std::to_string(a) + ".*");
      else
        alias->Add(UserName(a * 7));
    }
    users.Reindex();
    engine.Hosts().Reindex();
    Dock = std::make_unique<TdckAliases>(TAliasKind::UserNames, nullptr, App, Prompts);
    Dock->resize(900, 600);
    Dock->ShowGuide(false);
  }
};

TBenchWorld& World() {
  static TBenchWorld world;
  return world;
}

void BM_DockRefresh(benchmark::State& state) {
  TBenchWorld& w = World();
  w.Dock->FindBox()->clear();
  w.Dock->Search();
  for (auto _ : state) w.Dock->RefreshView();
  state.counters["unassigned"] = double(w.Dock->Unassigned().Count());
}

void BM_DockFind(benchmark::State& state, const char* text) {
  TBenchWorld& w = World();
  w.Dock->RefreshView();
  const QString typed = QString::fromLatin1(text);
  for (auto _ : state) {
    w.Dock->FindBox()->setText(typed);
    w.Dock->Search();
  }
  state.counters["shown"] = double(w.Dock->Unassigned().Count());
}

void BM_ListBuild(benchmark::State& state) {
  TBenchWorld& w = World();
  TAliasUnassigned list;
  for (auto _ : state) list.Rebuild(w.App.Engine(), TAliasKind::UserNames);
  state.counters["unassigned"] = double(list.Count());
}

void BM_ListFind(benchmark::State& state, const char* text) {
  TBenchWorld& w = World();
  TAliasUnassigned list;
  list.Rebuild(w.App.Engine(), TAliasKind::UserNames);
  for (auto _ : state) list.SetFindText(text);
  state.counters["shown"] = double(list.Count());
}

BENCHMARK(BM_DockRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DockFind, mask, "10.1.*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DockFind, text, "ser123")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListFind, mask, "10.1.*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListFind, text, "ser123")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  RegisterVexaClasses();
  World();  // the day's users, made once before measuring
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
