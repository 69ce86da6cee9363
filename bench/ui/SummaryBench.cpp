// The summary window on a busy day held in memory: 1 000 000 hits of 62 500
// client addresses (the log generator's random shape: about 61 000 of them
// appear in a million lines) to a few thousand sites over a working day,
// folded into users and sessions as the engine folds them. Measures, on the
// offscreen platform:
//   open_summary       making the window and its first refresh and paint
//                      (every user filled into the report, sorted by name)
//   sort_users_hits    a click on the "Hits" header: the sort and the paint
//   refresh_summary    the refresh of every 500 ms on the users page, and
//                      its two parts: refresh_fill (the report filled from
//                      the users) and refresh_sort (sorted, shown, painted)
// Prints one "name value unit" line per figure (medians). Goal: 100 ms for
// the first two. Run it from a release build:
//   cmake --preset release && cmake --build --preset release --target SummaryBench
//   QT_QPA_PLATFORM=offscreen build/release/SummaryBench
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "activity/Users.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"
#include "ui/summary/DetailView.h"
#include "ui/summary/SummaryWindow.h"
#include "ui/widgets/ZuzColumns.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// xorshift64*: the same day on every run.
uint64_t g_state = 0x9E3779B97F4A7C15ull;
uint32_t Next() {
  g_state ^= g_state >> 12;
  g_state ^= g_state << 25;
  g_state ^= g_state >> 27;
  return uint32_t((g_state * 2685821657736338717ull) >> 32);
}

void FillDay(TMonitor& engine, int64_t lines) {
  constexpr uint32_t kClients = 62500;
  constexpr uint32_t kSites = 4000;
  auto hit = AdvNew<TVexaHit>();
  double when = AdvNow() - 11.0 / 24;  // the working day up to now
  const double step = (11.0 / 24) / double(lines);
  char name[32];
  for (int64_t i = 0; i < lines; ++i) {
    hit->Clear();
    const uint32_t client = Next() % kClients;
    std::snprintf(name, sizeof name, "10.%u.%u.%u", 1 + client / 65536, (client / 256) % 256,
                  client % 256);
    hit->SetSource(name);
    // Site popularity skewed towards the first few hundred.
    const uint32_t r = Next() % kSites;
    std::snprintf(name, sizeof name, "www.site%u.example", (r * r) / kSites);
    hit->SetDestination(name);
    hit->Data().SourceSize = Next() % 40000;
    hit->SetInitiated(when);
    when += step;
    TUser* user = engine.Users().FindForHit(*hit);
    user->Sessions().SetGap(300);
    user->Sessions().AddHit(*hit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  RegisterVexaClasses();
  RegisterWidgetClasses();
  const int64_t lines = argc > 1 ? std::atoll(argv[1]) : 1000000;
  TFakeVexa app;
  TScriptedPrompts prompts;
  const TClock::time_point fill = TClock::now();
  FillDay(app.Engine(), lines);
  std::printf("lines %lld\nusers %d\nfill %.0f ms\n", (long long)lines,
              app.Engine().Users().Count(), MillisecondsSince(fill));

  std::vector<double> open, sort, refresh, fillPart, sortPart;
  for (int run = 0; run < 5; ++run) {
    const TClock::time_point t = TClock::now();
    auto form = std::make_unique<TfrmSummary>(app, prompts, TAddressPrompt());
    form->resize(760, 560);
    form->Open();
    form->View()->viewport()->repaint();
    open.push_back(MillisecondsSince(t));
    if (run + 1 < 5) continue;
    for (int click = 0; click < 9; ++click) {
      const TClock::time_point s = TClock::now();
      form->View()->OnColumnClick(3);  // "Hits", each click the other direction
      form->View()->viewport()->repaint();
      sort.push_back(MillisecondsSince(s));
    }
    form->View()->OnColumnClick(0);  // back to the names, as the window opens
    for (int i = 0; i < 9; ++i) {
      const TClock::time_point r = TClock::now();
      form->RefreshSummary();
      form->View()->viewport()->repaint();
      refresh.push_back(MillisecondsSince(r));
    }
    for (int i = 0; i < 9; ++i) {
      const TClock::time_point f = TClock::now();
      form->Pages().Rebuild(app.Engine(), AdvNow());
      fillPart.push_back(MillisecondsSince(f));
      const TClock::time_point s = TClock::now();
      form->View()->RefreshList();
      form->View()->viewport()->repaint();
      sortPart.push_back(MillisecondsSince(s));
    }
  }
  std::printf("open_summary %.1f ms\nsort_users_hits %.1f ms\nrefresh_summary %.1f ms\n",
              Median(open), Median(sort), Median(refresh));
  std::printf("refresh_fill %.1f ms\nrefresh_sort %.1f ms\n", Median(fillPart), Median(sortPart));
  return 0;
}
