/*
 * Checks time-range triggers through alerttest::MiniEngine, which runs hits through the triggers
 * and keeps the alerts they raise. Each hit goes into the trigger's per-user window. In sliding
 * mode hits leave as the clock in m_context.Now passes them, while in fixed mode the window covers
 * set hours of the day. When the hit count exceeds the squelch, or the size totals exceed a limit,
 * the trigger raises an alert holding the window's hits and empties the window. The tests also
 * cover retention cutoffs, the sweep of stale windows, descriptions, the fixed Refire setting and
 * windows in the triggers file.
 */
#include "alerts/TimeTriggers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/tests/AlertFixtures.h"
#include "testing/TestFiles.h"

namespace {

using alerttest::At;
using alerttest::MakeHit;

class TimeRange : public alerttest::MiniEngine {
 protected:
  // Adds a sliding trigger named Burst with a window length in seconds and a squelch count.
  TTimeRangeTrigger* Sliding(int32_t seconds, int32_t squelch) {
    TTimeRangeTrigger* t = AddTrigger<TTimeRangeTrigger>("Burst");
    t->SetSlidingTime(seconds);
    t->SetHitsSquelch(squelch);
    return t;
  }
  // A hit arriving as it happens: the clock reads the hit's time.
  TUser* Live(double when, uint32_t in = 600) {
    // Setting Now to the hit's own time makes the hit current, so it is inside the window when it
    // arrives.
    m_context.Now = when;
    return Process({.Initiated = when, .In = in});
  }
  std::vector<TAlert*> Alerts() {
    std::vector<TAlert*> alerts;
    TAlerts& list = UserAlerts("u101");
    for (int i = 0; i < list.Count(); ++i) alerts.push_back(list.Alert(i));
    return alerts;
  }
};

// With squelch 3, the hits at :00, :10 and :20 stay in the window. The fourth, at :30, exceeds the
// squelch, fires with all four and empties the window. The next three hits refill it without
// firing, and the fourth fires again.
TEST_F(TimeRange, TheHitThatExceedsTheSquelchFiresAndTheNextAlertNeedsAFreshSet) {
  TTimeRangeTrigger* t = Sliding(60, 3);
  for (int s = 0; s < 3; ++s) Live(At(12, 0, s * 10));
  EXPECT_TRUE(m_raised.empty());
  Live(At(12, 0, 30));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Numbers(*Alerts()[0]), (std::vector<int32_t>{0, 256, 512, 768}));
  EXPECT_EQ(t->Hash().Window("u101")->Count(), 0);
  for (int s = 31; s < 34; ++s) Live(At(12, 0, s));
  EXPECT_EQ(Alerts().size(), 1u);
  Live(At(12, 0, 34));
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Numbers(*Alerts()[1]).size(), 4u);
  EXPECT_EQ(RaisedFor("Burst"), 2);
  // Refire is off: a time-range alert is never queued without Notify.
  EXPECT_EQ(QueuedFor("Burst"), 0);
}

// With squelch 0 a single hit already exceeds it, so each hit fires alone and the window is empty
// again for the next one.
TEST_F(TimeRange, WithoutASquelchEveryMatchingHitFiresWithItsOwnAlert) {
  Sliding(60, 0);
  Live(At(12, 0, 0));
  Live(At(12, 0, 1));
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Numbers(*Alerts()[0]), std::vector<int32_t>{0});
  EXPECT_EQ(Numbers(*Alerts()[1]), std::vector<int32_t>{256});
}

// With an incoming limit of 1000, the totals 300, 600 and 900 stay under it; the fourth hit makes
// 1200 and fires with all four hits.
TEST_F(TimeRange, SizeLimitsApplyToTheWindowsTotals) {
  TTimeRangeTrigger* t = Sliding(60, 0);
  t->SetIncomingSize(1000);
  Live(At(12, 0, 0), 300);
  Live(At(12, 0, 1), 300);
  Live(At(12, 0, 2), 300);
  EXPECT_TRUE(Alerts().empty());
  Live(At(12, 0, 3), 300);  // 1200 bytes in the window
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Numbers(*Alerts()[0]).size(), 4u);
}

TEST_F(TimeRange, HitsLeaveTheSlidingWindowByTheClock) {
  // The window is 60 s and the squelch 2. At 12:01:15 the 12:00:00 hit is 75 s old and leaves, so
  // two hits remain and two does not exceed two. Their default 600-byte inputs sum to 1200.
  TTimeRangeTrigger* t = Sliding(60, 2);
  Live(At(12, 0, 0));
  Live(At(12, 0, 30));
  Live(At(12, 1, 15));  // the first has left: two in the window
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(t->Hash().Window("u101")->AggrSourceSize(), 1200);
  // Hits of an old log never fire: each leaves the window at once, and none
  // is stored, since no alert can take it.
  const int32_t stored = m_store->Capacity();
  // The clock reads 18:00 while the hits are from 8:00, hours past the 60 s window.
  m_context.Now = At(18, 0, 0);
  for (int s = 0; s < 10; ++s) Process({.Initiated = At(8, 0, s)});
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(m_store->Capacity(), stored);
  // The clock moved on by hours: the sweep dropped the emptied window.
  EXPECT_EQ(t->Hash().Window("u101"), nullptr);
  // A user with nothing but old hits gets no window at all.
  Process({.User = "u102", .Initiated = At(8, 1, 0)});
  EXPECT_EQ(t->Hash().Window("u102"), nullptr);
}

TEST_F(TimeRange, FixedWindowCountsHitsInItsHoursAcrossMidnight) {
  TTimeRangeTrigger* t = AddTrigger<TTimeRangeTrigger>("Night");
  // A 22:00 start after a 6:00 end makes the window wrap past midnight. Both ends count as inside,
  // but 6:00:01 does not.
  t->SetMode(kFixedTimeRange);
  t->SetFixedStart(EncodeTime(22, 0, 0));
  t->SetFixedEnd(EncodeTime(6, 0, 0));
  struct Case {
    int hour, minute;
    bool inside;
  };
  for (const Case& c : {Case{23, 30, true}, Case{5, 0, true}, Case{12, 0, false}, Case{22, 0, true},
                        Case{6, 0, true}})
    EXPECT_EQ(t->InFixedWindow(At(c.hour, c.minute, 0)), c.inside) << c.hour << ":" << c.minute;
  EXPECT_FALSE(t->InFixedWindow(At(6, 0, 1)));

  // Squelch 1 with the clock at 23:59: the 12:00 hit lies outside the hours and is ignored, and
  // 23:30 is the first hit inside. The hit at 23:40 makes two, which exceeds one.
  t->SetHitsSquelch(1);
  m_context.Now = At(23, 59, 0);
  Process({.Initiated = At(12, 0, 0)});
  Process({.Initiated = At(23, 30, 0)});
  EXPECT_TRUE(Alerts().empty());
  Process({.Initiated = At(23, 40, 0)});
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Numbers(*Alerts()[0]).size(), 2u);
}

TEST_F(TimeRange, FixedWindowAlsoTestsEachHitsSize) {
  TTimeRangeTrigger* t = AddTrigger<TTimeRangeTrigger>("Night");
  t->SetMode(kFixedTimeRange);
  t->SetFixedStart(EncodeTime(0, 0, 0));
  t->SetFixedEnd(EncodeTime(23, 59, 59));
  // In fixed mode each hit's own size is tested as well: 400 bytes is under 500 and gets no
  // window, while 501 fires at once.
  t->SetIncomingSize(500);
  Process({.In = 400});
  EXPECT_EQ(t->Hash().Window("u101"), nullptr);
  Process({.In = 501});
  EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(TimeRange, RetentionIsJudgedByTheHitAndTheWindowIsAlwaysTaken) {
  TTimeRangeTrigger* t = Sliding(3600, 0);
  // The cutoff is 10:00. The 9:56 hit still raises its alert and empties the window, but it is not
  // counted as raised. The 10:00 hit is counted even though its session began before the cutoff.
  m_context.CutoffSeconds = DateTimeSeconds(At(10, 0, 0));
  // A session that began before the boundary and goes on past it.
  Live(At(9, 56, 0));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(RaisedFor("Burst"), 0);                 // the hit itself is older
  EXPECT_EQ(t->Hash().Window("u101")->Count(), 0);  // its hits went to the alert
  Live(At(10, 0, 0));
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_LT(User("u101")->Sessions().GetSession(0)->Start(), m_context.CutoffSeconds);
  EXPECT_EQ(RaisedFor("Burst"), 1);
  EXPECT_EQ(Numbers(*Alerts()[1]), std::vector<int32_t>{256});
}

TEST_F(TimeRange, ResetEmptiesEveryWindow) {
  TTimeRangeTrigger* t = Sliding(60, 5);
  Live(At(12, 0, 0));
  ASSERT_NE(t->Hash().Window("u101"), nullptr);
  // Reset on the trigger list empties every window of the trigger.
  m_triggers->Reset();
  EXPECT_EQ(t->Hash().Count(), 0);
}

TEST_F(TimeRange, WindowEntriesPastTheStoresEndAreDropped) {
  TTimeRangeTrigger* t = Sliding(60, 1);
  // A window restored from a file after the store started afresh.
  TAdvRef<TVexaHit> stale = MakeHit({.Initiated = At(12, 0, 0)});
  // This entry points at hit 5000, past the fresh store's end, and is dropped, so the alert holds
  // only the live hit.
  t->Hash().ForceWindow("u101")->AddToWindow(*stale, 5000);
  Live(At(12, 0, 1));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Numbers(*Alerts()[0]), std::vector<int32_t>{0});

  TTimeRangeHits* window = t->Hash().ForceWindow("bob");
  window->AddToWindow(*stale, 10);
  window->AddToWindow(*stale, 300);
  // Keeps the entry at 10, removes the one at 300, and shrinks the totals to those of the one hit
  // left.
  m_triggers->DropHitsPast(256);
  ASSERT_EQ(window->Count(), 1);
  EXPECT_EQ(window->Hit(0)->HitIndex, 10);
  EXPECT_EQ(window->AggrSize(), 1000);
}

TEST_F(TimeRange, StaleWindowsGoWhenTheirNewestHitLeavesRetention) {
  TTimeRangeTrigger* t = Sliding(60, 5);
  Live(At(12, 0, 0));
  // With the cutoff at 12:30, u101's newest hit at 12:00 is older, so processing another user's
  // hit removes that window.
  m_context.Cutoff = At(12, 30, 0);
  Process({.User = "other", .Initiated = At(12, 40, 0)});
  EXPECT_EQ(t->Hash().Window("u101"), nullptr);
  EXPECT_NE(t->Hash().Window("other"), nullptr);
}

TEST_F(TimeRange, TheSweepDropsWindowsWhoseHitsLeftTheSlidingTime) {
  // Retention keeps every window; only the clock makes them stale.
  TTimeRangeTrigger* t = Sliding(60, 5);
  Live(At(12, 0, 0));
  Process({.User = "recent", .Initiated = At(12, 0, 50)});
  Process({.User = "late", .Initiated = At(12, 0, 55)});
  // Less than a minute on: no sweep yet, the stale hit stays.
  m_context.Now = At(12, 0, 59);
  Process({.User = "other", .Initiated = At(12, 0, 59)});
  ASSERT_NE(t->Hash().Window("u101"), nullptr);
  EXPECT_EQ(t->Hash().Window("u101")->Count(), 1);
  // A minute on, the sweep trims every window to the last 60 s.
  m_context.Now = At(12, 1, 52);
  Process({.User = "other", .Initiated = At(12, 1, 52)});
  EXPECT_EQ(t->Hash().Window("u101"), nullptr);
  EXPECT_EQ(t->Hash().Window("recent"), nullptr);
  ASSERT_NE(t->Hash().Window("late"), nullptr);
  EXPECT_EQ(t->Hash().Window("late")->Count(), 1);
  EXPECT_EQ(t->Hash().Window("other")->Count(), 2);
  // The user who comes back starts afresh, as after a trim on their own hit.
  Live(At(12, 1, 53));
  EXPECT_EQ(t->Hash().Window("u101")->Count(), 1);
  // The squelch of 5 was never exceeded, so nothing was raised.
  EXPECT_TRUE(m_raised.empty());
}

TEST(TimeRangeText, DescriptionsNameTheWindow) {
  TAdvRef<TTimeRangeTrigger> t = AdvNew<TTimeRangeTrigger>();
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // The seconds are shown in the largest whole unit, singular or plural, and the conditions are
  // joined by "; ".
  for (const Case& c :
       {Case{7200, "Time range: Last 2 hours."}, Case{120, "Time range: Last 2 minutes."},
        Case{1, "Time range: Last 1 second."}, Case{3600, "Time range: Last 1 hour."}}) {
    t->SetSlidingTime(c.seconds);
    EXPECT_EQ(t->Describe(), c.text);
  }
  t->SetHitsSquelch(3);
  t->Sites().Add("a");
  EXPECT_EQ(t->Describe(), "Sites: a; Time range: Last 1 hour.; When number of hits exceeds 3.");
  t->SetMode(kFixedTimeRange);
  t->SetFixedStart(EncodeTime(22, 0, 0));
  t->SetFixedEnd(EncodeTime(6, 0, 0));
  EXPECT_EQ(t->Describe(),
            "Sites: a; Time range: Between 22:00:00 and 06:00:00.; When number of hits exceeds "
            "3.");
}

TEST(TimeRangeSettings, RefireAndNewHitActionAreFixed) {
  alerttest::RegisterAll();
  TAdvRef<TTimeRangeTrigger> t = AdvNew<TTimeRangeTrigger>();
  EXPECT_FALSE(t->Refire());
  EXPECT_EQ(t->NewHitAction(), kNewAlertForEachHit);
  // The setters cannot turn Refire on or change the new-hit action, and the clone keeps Refire off
  // as well.
  t->SetRefire(true);
  t->SetNewHitAction(kAddHitsToAlert);
  EXPECT_FALSE(t->Refire());
  EXPECT_EQ(t->NewHitAction(), kNewAlertForEachHit);
  TAdvRef<TAdvObject> copy(t->Clone());
  EXPECT_FALSE(static_cast<TTimeRangeTrigger*>(copy.Get())->Refire());
}

TEST(TimeRangeFiles, WindowsSurviveARestartAndAFileCannotTurnRefireOn) {
  alerttest::RegisterAll();
  const std::string file = vexatest::MakeTempFolder("windows") + "/Default.Triggers";
  TAdvRef<TTriggers> triggers = AdvNew<TTriggers>();
  // The window's contents and the squelch survive a save and load, and lookup ignores case (U101).
  // The totals are 10+20=30 in and 5+1=6 out, 36 together.
  TAdvRef<TTimeRangeTrigger> t = AdvNew<TTimeRangeTrigger>();
  t->SetName("Burst");
  t->SetSlidingTime(60);
  t->SetHitsSquelch(7);
  TTimeRangeHits* window = t->Hash().ForceWindow("u101");
  window->AddToWindow(*MakeHit({.Initiated = At(12, 0, 0), .In = 10, .Out = 5}), 3);
  window->AddToWindow(*MakeHit({.Initiated = At(12, 0, 9), .In = 20, .Out = 1}), 4);
  // An empty window is as good as none, and is not written.
  t->Hash().ForceWindow("u102")->AddToWindow(*MakeHit({.Initiated = At(11, 0, 0)}), 1);
  t->Hash().Window("u102")->EmptyWindow();
  triggers->Insert(0, t->Retain());
  SaveTriggersFile(*triggers, file);

  std::string text = vexatest::ReadFileText(file);
  // Flips Refire to True in the file text; the loaded trigger still reports false.
  const size_t refire = text.find("name=\"Refire\">False<");
  ASSERT_NE(refire, std::string::npos);
  text.replace(text.find("False", refire), 5, "True");
  vexatest::WriteFileText(file, text);

  TAdvRef<TTriggers> loaded = AdvNew<TTriggers>();
  ASSERT_EQ(LoadTriggersFile(*loaded, file), "");
  auto* copy = AdvCast<TTimeRangeTrigger>(loaded->FindTrigger("Burst"));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->Refire());
  EXPECT_EQ(copy->HitsSquelch(), 7);
  TTimeRangeHits* restored = copy->Hash().Window("U101");
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->Count(), 2);
  EXPECT_EQ(restored->Hit(1)->HitIndex, 4);
  EXPECT_EQ(restored->AggrSourceSize(), 30);
  EXPECT_EQ(restored->AggrDestinationSize(), 6);
  EXPECT_EQ(restored->AggrSize(), 36);
  EXPECT_NEAR(restored->Newest(), At(12, 0, 9), 1e-9);
  // u102's window was emptied before the save, so it was not written and comes back absent.
  EXPECT_EQ(copy->Hash().Window("u102"), nullptr);
}

}  // namespace
