/*
 * Tests how TSessions cuts one user's hits into sessions by the idle gap, whatever order the hits
 * arrive in. They cover a late hit joining or extending sessions, midnight, odd times, and merging
 * two lists. For TSession they cover alert merging, reading back from a stream, and tagged bytes
 * matching the field-by-field form. Spans turns a list into (Start, Finish) pairs so a whole list
 * compares in one check. Add makes a fixture hit of the default size 100 and returns the session
 * it landed in. Tests that load from a stream register the classes first.
 */
#include "activity/Sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "activity/ActivityClasses.h"
#include "activity/tests/ActivityFixtures.h"
#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvMemories.h"

namespace {

using activitytest::At;
using activitytest::MakeHit;
using activitytest::SecondsAt;

using TSpan = std::pair<int64_t, int64_t>;

// Pairs in list order, which is start order, so the expected vectors must be written earliest
// first.
std::vector<TSpan> Spans(const TSessions& sessions) {
  std::vector<TSpan> spans;
  for (int i = 0; i < sessions.Count(); ++i)
    spans.emplace_back(sessions.GetSession(i)->Start(), sessions.GetSession(i)->Finish());
  return spans;
}

// Returns the session AddHit chose, so a test can check that a bridging hit gave back the
// surviving session.
TSession* Add(TSessions& sessions, double initiated, std::string_view site = "www.example.com") {
  return sessions.AddHit(*MakeHit({.Destination = site, .Initiated = initiated}));
}

// Gap 300: 10:00 and 10:05 are 300 s apart and join, 10:10:01 is 301 s after 10:05 and does not.
TEST(Sessions, SplitAtTheIdleGapAndJoinedByALateHit) {
  auto sessions = AdvNew<TSessions>();
  sessions->SetGap(300);
  Add(*sessions, At(10, 0, 0));
  Add(*sessions, At(10, 5, 0));  // exactly Gap after: same session
  EXPECT_EQ(Spans(*sessions), (std::vector<TSpan>{{SecondsAt(10, 0, 0), SecondsAt(10, 5, 0)}}));

  Add(*sessions, At(10, 10, 1));  // one second more than Gap: a new session
  ASSERT_EQ(sessions->Count(), 2);
  EXPECT_EQ(sessions->GetSession(1)->Start(), SecondsAt(10, 10, 1));

  // A late line from another input bridges both.
  TSession* joined = Add(*sessions, At(10, 7, 30));
  // 10:07:30 is 150 s after the first session's end and 151 s before the second's start, both
  // within 300, so the two coalesce into one.
  ASSERT_EQ(sessions->Count(), 1);
  EXPECT_EQ(sessions->GetSession(0), joined);
  EXPECT_EQ(joined->Start(), SecondsAt(10, 0, 0));
  EXPECT_EQ(joined->Finish(), SecondsAt(10, 10, 1));
  EXPECT_EQ(joined->Hits(), 4);
  // Four hits of the fixture's default 100 each.
  EXPECT_EQ(joined->Size(), 400);
  EXPECT_EQ(joined->Sites().FindSite("www.example.com")->Hits(), 4);
}

// 11:56 lies 240 s before the 12:00 session, so that session grows at its start instead of a new
// one being made; 9:00 stays a zero-length session.
TEST(Sessions, ExtendBackwardsAndKeepStartOrder) {
  auto sessions = AdvNew<TSessions>();
  sessions->SetGap(300);
  Add(*sessions, At(12, 0, 0));
  Add(*sessions, At(9, 0, 0));    // earlier session inserted before
  Add(*sessions, At(11, 56, 0));  // within Gap before the later one: extends it backwards
  EXPECT_EQ(Spans(*sessions), (std::vector<TSpan>{{SecondsAt(9, 0, 0), SecondsAt(9, 0, 0)},
                                                  {SecondsAt(11, 56, 0), SecondsAt(12, 0, 0)}}));
  // 11:58 falls inside [11:56, 12:00], index 1; 10:00 lies between the two spans, so -1.
  EXPECT_EQ(sessions->FindSession(SecondsAt(11, 58, 0)), 1);
  EXPECT_EQ(sessions->FindSession(SecondsAt(10, 0, 0)), -1);
  // 0 s for the 9:00 session plus 240 s for 11:56 to 12:00.
  EXPECT_EQ(sessions->TotalElapsed(), 240);
  EXPECT_EQ(sessions->LastFinish(), SecondsAt(12, 0, 0));
}

// SecondsAt counts days times 86400 plus the time of day, so 23:58 on the 5th and 00:02 on the 6th
// are 240 s apart and share a session; 00:07:01 is 301 s after 00:02.
TEST(Sessions, RunOnAcrossMidnight) {
  auto sessions = AdvNew<TSessions>();
  sessions->SetGap(300);
  Add(*sessions, At(23, 58, 0, 5));
  Add(*sessions, At(0, 2, 0, 6));
  ASSERT_EQ(sessions->Count(), 1);
  EXPECT_EQ(sessions->GetSession(0)->ElapsedSeconds(), 240);
  Add(*sessions, At(0, 7, 1, 6));
  EXPECT_EQ(sessions->Count(), 2);
}

// With the gap read as 0 only hits at the very same second share a session; one second later
// starts another.
TEST(Sessions, NegativeGapCountsAsZero) {
  auto sessions = AdvNew<TSessions>();
  sessions->SetGap(-50);
  EXPECT_EQ(sessions->Gap(), 0);
  Add(*sessions, At(10, 0, 0));
  Add(*sessions, At(10, 0, 0));
  Add(*sessions, At(10, 0, 1));
  EXPECT_EQ(Spans(*sessions), (std::vector<TSpan>{{SecondsAt(10, 0, 0), SecondsAt(10, 0, 0)},
                                                  {SecondsAt(10, 0, 1), SecondsAt(10, 0, 1)}}));
}

// Whatever order the hits come in, the sessions are the runs of the sorted
// hit times in which no two neighbours are more than Gap apart.
TEST(Sessions, AnyArrivalOrderGivesTheRunsOfTheSortedTimes) {
  // A fixed seed makes a failing round repeat; each round draws a gap of 0 to 600 s and 1 to 300
  // hits spread over about eleven hours.
  std::mt19937 random(20240305);
  for (int round = 0; round < 40; ++round) {
    const int64_t gap = std::uniform_int_distribution<int64_t>(0, 600)(random);
    const int hits = std::uniform_int_distribution<int>(1, 300)(random);
    std::vector<int64_t> times;
    const int64_t base = SecondsAt(8, 0, 0);
    for (int i = 0; i < hits; ++i)
      times.push_back(base + std::uniform_int_distribution<int64_t>(0, 40000)(random));

    auto sessions = AdvNew<TSessions>();
    sessions->SetGap(gap);
    // t / 86400 is the date-time whose seconds on the SecondsAt scale are t, so the session code
    // sees exactly these seconds.
    for (int64_t t : times) Add(*sessions, double(t) / 86400.0);

    std::sort(times.begin(), times.end());
    std::vector<TSpan> expected{{times[0], times[0]}};
    std::vector<int> counts{1};
    // A time more than gap after the current span's end opens a new span; otherwise it stretches
    // the span and adds to its count.
    for (size_t i = 1; i < times.size(); ++i) {
      if (times[i] - expected.back().second <= gap) {
        expected.back().second = times[i];
        ++counts.back();
      } else {
        expected.emplace_back(times[i], times[i]);
        counts.push_back(1);
      }
    }
    ASSERT_EQ(Spans(*sessions), expected) << "round " << round << " gap " << gap;
    for (int i = 0; i < sessions->Count(); ++i)
      EXPECT_EQ(sessions->GetSession(i)->Hits(), counts[size_t(i)]);
  }
}

// A gap of INT64_MAX makes every hit join one session, so the test checks that a NaN and ±1e300
// land there too and that the span is clamped, not wrapped.
TEST(Sessions, TimesThatAreNoNumberOrHugeStaySane) {
  auto sessions = AdvNew<TSessions>();
  sessions->SetGap(std::numeric_limits<int64_t>::max());
  Add(*sessions, std::nan(""));
  Add(*sessions, 1e300);
  Add(*sessions, -1e300);
  Add(*sessions, At(10, 0, 0));
  ASSERT_EQ(sessions->Count(), 1);
  EXPECT_EQ(sessions->GetSession(0)->Hits(), 4);
  // The span stops at 2^32 - 1 seconds (136 years).
  EXPECT_EQ(sessions->GetSession(0)->ElapsedSeconds(), int64_t(UINT32_MAX));
  EXPECT_EQ(sessions->GetSession(0)->Finish(),
            sessions->GetSession(0)->Start() + int64_t(UINT32_MAX));
}

// Mine holds three sessions at 9:00, 10:00 and 12:00. Theirs runs 9:04 to 9:57 in steps of at most
// 300 s, then has a lone one at 15:00.
TEST(Sessions, MergeSessionsJoinsNearOnesAndCoalesces) {
  auto mine = AdvNew<TSessions>();
  auto theirs = AdvNew<TSessions>();
  mine->SetGap(300);
  theirs->SetGap(300);
  Add(*mine, At(9, 0, 0));
  Add(*mine, At(10, 0, 0));
  Add(*mine, At(12, 0, 0));
  Add(*theirs, At(9, 4, 0), "www.other.org");  // near the first
  Add(*theirs, At(9, 57, 0));                  // reaches back to the first as well
  Add(*theirs, At(9, 9, 0));
  Add(*theirs, At(9, 14, 0));
  Add(*theirs, At(9, 19, 0));
  Add(*theirs, At(9, 24, 0));
  Add(*theirs, At(9, 29, 0));
  Add(*theirs, At(9, 34, 0));
  Add(*theirs, At(9, 39, 0));
  Add(*theirs, At(9, 44, 0));
  Add(*theirs, At(9, 49, 0));
  Add(*theirs, At(9, 54, 0));
  Add(*theirs, At(15, 0, 0));  // far from everything
  // The 9:04 to 9:57 run is one session, with steps equal to the gap joining, and 15:00 is the
  // other.
  ASSERT_EQ(theirs->Count(), 2);

  // Their first session is 4 min after mine at 9:00 and 3 min before mine at 10:00, so all three
  // become one.
  mine->MergeSessions(*theirs);
  EXPECT_EQ(Spans(*mine), (std::vector<TSpan>{{SecondsAt(9, 0, 0), SecondsAt(10, 0, 0)},
                                              {SecondsAt(12, 0, 0), SecondsAt(12, 0, 0)},
                                              {SecondsAt(15, 0, 0), SecondsAt(15, 0, 0)}}));
  TSession* first = mine->GetSession(0);
  // Mine's two hits plus their twelve, the twelve being 9:04, 9:57 and ten more every five minutes
  // from 9:09 to 9:54.
  EXPECT_EQ(first->Hits(), 2 + 12);
  EXPECT_EQ(first->Sites().FindSite("www.other.org")->Hits(), 1);
  EXPECT_EQ(first->Sites().FindSite("www.example.com")->Hits(), 13);
  // The far session is shared, not copied.
  EXPECT_EQ(mine->GetSession(2), theirs->GetSession(1));
}

// Gaming is held by both sessions and must come once; the merged list is Adult, Gaming, Shopping
// by name, not by when each was added.
TEST(Sessions, MergeTakesAlertsOnceAndKeepsThemInNameOrder) {
  auto a = AdvNew<TSession>();
  auto b = AdvNew<TSession>();
  auto shared = activitytest::MakeAlert("Gaming", 1);
  a->AddAlert(shared.Get());
  a->AddAlert(activitytest::MakeAlert("Shopping", 1).Get());
  b->AddAlert(shared.Get());
  b->AddAlert(activitytest::MakeAlert("Adult", 1).Get());
  a->MergeFrom(*b);
  ASSERT_EQ(a->Alerts().Count(), 3);
  EXPECT_EQ(a->Alerts().GetItem(0)->Name(), "Adult");
  EXPECT_EQ(a->Alerts().GetItem(1), shared.Get());
  EXPECT_EQ(a->Alerts().GetItem(2)->Name(), "Shopping");
  // A session's alerts go with it: the next session, in the freed block or
  // not, starts with none, and a copy shares the alerts, not the list.
  auto copy = AdvNew<TSession>();
  copy->Assign(*a);
  const TAdvNamed* first = a->Alerts().GetItem(0);
  // Releasing a and b leaves the copy as the only holder, so the alerts must still be alive
  // through it.
  a.Reset();
  b.Reset();
  EXPECT_EQ(copy->Alerts().Count(), 3);
  EXPECT_EQ(copy->Alerts().GetItem(0), first);
  for (int i = 0; i < 4; ++i) {
    auto fresh = AdvNew<TSession>();
    EXPECT_FALSE(fresh->HasAlerts());
    EXPECT_EQ(fresh->Alerts().Count(), 0);
  }
}

// A session as a file may hold it, with nil where the sites are.
class TStoredSession : public TAdvPersistent {
  // Stands in for a stored TSession: PersistedClassName gives the class tag a session loader
  // accepts.
  ADV_CLASS(TStoredSession)
  std::string PersistedClassName() const override { return "TSession"; }
  // Writes the session's fields in the order TSession reads them, with fixed counts and nil for
  // Sites and Alerts.
  void Define(TAdvFiler& filer) override {
    TAdvPersistent::Define(filer);
    int64_t start = SecondsAt(9, 0, 0), finish = SecondsAt(9, 5, 0), size = 7;
    int32_t hits = 3;
    filer.Field("Start").DefineInteger64(start);
    filer.Field("Finish").DefineInteger64(finish);
    filer.Field("Hits").DefineInteger(hits);
    filer.Field("Size").DefineInteger64(size);
    TAdvObject* none = nullptr;
    filer.Field("Sites").DefineObject(none);
    filer.Field("Alerts").DefineObject(none);
  }
};
ADV_CLASS_IMPL(TStoredSession, TAdvPersistent)

// A session read back holds its span, counts and sites; a stored nil where
// the sites are leaves none.
TEST(Sessions, ReadBackWithTheirSites) {
  // Loading makes objects from the class names in the stream, so the classes must be registered
  // first.
  RegisterCoreClasses();
  AdvFactory().RegisterAll(ActivityClasses());
  auto session = AdvNew<TSession>();
  session->AddHit(*MakeHit({.Destination = "a.com", .Initiated = At(10, 0, 0), .Size = 10}));
  session->AddHit(*MakeHit({.Destination = "b.com", .Initiated = At(10, 1, 0), .Size = 20}));
  // Sites match by name in any case, so A.COM counts under a.com: two sites, a.com holding 10 + 30
  // = 40.
  session->AddHit(*MakeHit({.Destination = "A.COM", .Initiated = At(10, 2, 0), .Size = 30}));
  auto stream = AdvNew<TAdvMemory>(4096);
  session->SaveToStream(*stream);
  stream->SetPosition(0);
  auto loaded = AdvNew<TSession>();
  loaded->LoadFromStream(*stream);
  EXPECT_EQ(loaded->Start(), SecondsAt(10, 0, 0));
  EXPECT_EQ(loaded->Finish(), SecondsAt(10, 2, 0));
  EXPECT_EQ(loaded->Hits(), 3);
  ASSERT_EQ(loaded->Sites().Count(), 2);
  EXPECT_EQ(loaded->Sites().FindSite("a.com")->Size(), 40);
  EXPECT_EQ(loaded->Sites().FindSite("b.com")->Accessed(), At(10, 1, 0));

  auto stored = AdvNew<TStoredSession>();
  auto bare = AdvNew<TAdvMemory>(4096);
  stored->SaveToStream(*bare);
  bare->SetPosition(0);
  // Reading into the same session replaces its counts with the stored 3 and 7, and the nil sites
  // leave it with none rather than the earlier two.
  loaded->LoadFromStream(*bare);
  EXPECT_EQ(loaded->Hits(), 3);
  EXPECT_EQ(loaded->Size(), 7);
  EXPECT_EQ(loaded->Sites().Count(), 0);
}

// A session, and a list of them, write their tagged bytes in one piece;
// they are the bytes the writer makes of Define value by value, whatever
// the sessions hold.
TEST(Sessions, WriteTheSameBytesAsTheirFieldsWouldGive) {
  // Runs one way of saving through a tagged writer and returns its bytes. whole is the object's
  // own Save, byFields the Define-driven Save, and byEntries the generic item walk.
  const auto bytesOf = [](auto& object, auto save) {
    return activitytest::TaggedBytes([&](TAdvFiler& filer) { save(object, filer); });
  };
  const auto whole = [](auto& object, TAdvFiler& filer) { object.Save(filer); };
  const auto byFields = [](TSession& session, TAdvFiler& filer) {
    session.TAdvPersistent::Save(filer);
  };
  const auto byEntries = [](TSessions& list, TAdvFiler& filer) { list.TAdvItems::Save(filer); };
  auto list = AdvNew<TSessions>();
  const std::string longName(200, 'x');
  struct TCase {
    const char* Name;
    int Sites;
    std::string_view Extra;  // one more site, when not empty
    bool Alerts;
  };
  // Cases: an empty session, one site, enough sites for the table's index plus a 200-character
  // name, and alerts with and without a user.
  const TCase cases[] = {
      {"no hits", 0, {}, false},
      {"one site", 1, {}, false},
      {"indexed sites and a long name", 20, longName, false},
      {"alerts", 2, "mail.example.org", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto session = AdvNew<TSession>();
    for (int i = 0; i < c.Sites; ++i) {
      const std::string site = "site" + std::to_string(i) + ".example.com";
      // Each site varies time, size, protocol and failed flag, so every packed field takes more
      // than one value.
      session->AddHit(*MakeHit({.Destination = site,
                                .Initiated = At(9, i, 30),
                                .Size = uint32_t(1000 * i + 7),
                                .Protocol = uint8_t(i % 3 == 0 ? kProtocolSecureWeb : kProtocolWeb),
                                .Status = uint8_t(i % 2 ? kStatusFailed : kStatusSuccessful)}));
    }
    if (!c.Extra.empty())
      session->AddHit(*MakeHit({.Destination = c.Extra, .Initiated = At(10, 0, 0), .Size = 5}));
    if (c.Alerts) {
      session->AddAlert(activitytest::MakeAlert("Shopping", 46000.5, "u101").Get());
      session->AddAlert(activitytest::MakeAlert("Adult", 46000.25).Get());
    }
    const std::vector<uint8_t> bytes = bytesOf(*session, whole);
    EXPECT_EQ(bytes, bytesOf(*session, byFields));
    // Guards against both forms agreeing only because each wrote next to nothing.
    EXPECT_GT(bytes.size(), 40u);
    // The list holds its own reference, so the session outlives this loop pass.
    list->Insert(list->Count(), session->Retain());
  }
  SCOPED_TRACE("the list");
  // The list of all four sessions, its whole-list Save against the item-by-item walk.
  EXPECT_EQ(bytesOf(*list, whole), bytesOf(*list, byEntries));
}

}  // namespace
