/*
 * Tests the user table: folding hits into users and their sessions, renaming and merging users,
 * purging old activity into the active and idle reports, and saving and loading the users file.
 * Fold stands in for the engine's per-hit step, so every test builds its state by passing hit
 * specs through FindForHit and AddHit. The purge fixture holds the table, the two reports and a
 * recording sink that notes dismissed and grouped alerts and clears. The file fixture registers
 * the core and activity classes first, because loading builds objects by class name through the
 * factory. Several tests compare bytes written by different paths to pin down one binary form.
 */
#include "activity/Users.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/ActivityClasses.h"
#include "activity/Reports.h"
#include "activity/tests/ActivityFixtures.h"
#include "core/AdvBinaryFilers.h"
#include "core/AdvFactories.h"
#include "core/AdvMemories.h"
#include "core/AdvPaths.h"
#include "platform/Clock.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using activitytest::At;
using activitytest::MakeAlert;
using activitytest::MakeHit;
using activitytest::SecondsAt;
using activitytest::THitSpec;
using activitytest::TRecordingSink;

// The engine's per-hit step.
TSession* Fold(TUsers& users, const THitSpec& spec, int64_t gap = 300) {
  TAdvRef<TVexaHit> hit = MakeHit(spec);
  TUser* user = users.FindForHit(*hit);
  // The gap is set on every hit before AddHit, so a caller can fold with a gap other than 300 and
  // still get the engine's session splitting.
  user->Sessions().SetGap(gap);
  return user->Sessions().AddHit(*hit);
}

// Gathers a report's summary names in report order, so one comparison checks both the filing and
// the sort.
std::vector<std::string> Names(const TReport& report) {
  std::vector<std::string> names;
  for (int i = 0; i < report.Count(); ++i) names.push_back(report.GetSummary(i)->Name());
  return names;
}

TEST(Users, FoldingCountsTheUserAndItsLatestHit) {
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "u101",
                .Destination = "a.com",
                .Initiated = At(10, 0, 0),
                .Protocol = kProtocolSecureWeb,
                .Address = 0x0A010203});
  // Older hit: counted, but the latest stays.
  Fold(*users, {.Source = "U101",
                .Destination = "b.com",
                .Initiated = At(9, 0, 0),
                .Protocol = kProtocolMail,
                .Address = 0x0A0A0A0A});
  // The second hit came as "U101" and the table still holds one user, so user names match with
  // case ignored.
  TUser* user = users->FindUser("u101");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(users->Count(), 1);
  EXPECT_EQ(user->Hits(), 2);
  // Two hits without a Size give 200, so each such hit from the fixture counts 100.
  EXPECT_EQ(user->Size(), 200);
  EXPECT_EQ(user->Destination(), "a.com");
  EXPECT_EQ(user->Protocol(), kProtocolSecureWeb);
  EXPECT_EQ(user->IP(), 0x0A010203u);
  EXPECT_EQ(user->Accessed(), At(10, 0, 0));

  // Same time counts as the latest; no address keeps the known one.
  Fold(*users, {.Source = "u101", .Destination = "c.com", .Initiated = At(10, 0, 0)});
  // The 10:00 hit with no Address moves the destination to c.com but keeps the first address. The
  // 9:00 hit lies more than 300 seconds before 10:00 and so opened a session of its own. The third
  // hit joins the 10:00 session, which makes two sessions.
  EXPECT_EQ(user->Destination(), "c.com");
  EXPECT_EQ(user->IP(), 0x0A010203u);
  EXPECT_EQ(user->Sessions().Count(), 2);
}

// Users whose latest hit went to the same host hold one copy of its name,
// which follows their later hits, copies and merges.
TEST(Users, ShareTheTextOfTheirLatestDestination) {
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "a", .Destination = "www.example.com", .Initiated = At(9, 0, 0)});
  Fold(*users, {.Source = "b", .Destination = "www.example.com", .Initiated = At(9, 0, 1)});
  TUser* a = users->FindUser("a");
  TUser* b = users->FindUser("b");
  // Equal addresses show that one stored text is shared, not two equal strings.
  EXPECT_EQ(&a->Destination(), &b->Destination());
  // The exact spelling is kept, not the one a site table saw first.
  Fold(*users, {.Source = "b", .Destination = "WWW.Example.com", .Initiated = At(9, 0, 2)});
  // Only b moves to the new spelling; a still refers to the lowercase text.
  EXPECT_EQ(b->Destination(), "WWW.Example.com");
  EXPECT_EQ(a->Destination(), "www.example.com");

  TAdvRef<TUser> copy = AdvNew<TUser>();
  copy->Assign(*a);
  // Assign shares the source's destination text rather than making a new one.
  EXPECT_EQ(&copy->Destination(), &a->Destination());
  a->ClearActivity();
  EXPECT_EQ(a->Destination(), "");
  // Clearing a empties its destination, but the copy keeps its own hold on the shared text.
  EXPECT_EQ(copy->Destination(), "www.example.com");
  copy->MergeFrom(*b);
  // b's latest hit (9:00:02) is later than the copy's (9:00:00), so merging takes b's destination
  // text.
  EXPECT_EQ(&copy->Destination(), &b->Destination());
}

TEST(Users, ActiveUntilTheGapHasPassed) {
  auto users = AdvNew<TUsers>();
  // The spec leaves Source unset, so the fixture's default user u101 gets the hit.
  Fold(*users, {.Destination = "news.site", .Initiated = At(10, 0, 0)});
  TUser* user = users->FindUser("u101");
  // The gap is 300 seconds: 10:00:00 plus 300 is 10:05:00, which still counts as active. One
  // second later the user is idle and StatusText switches from the destination to "Idle".
  EXPECT_TRUE(user->IsActive(At(10, 5, 0)));
  EXPECT_EQ(user->StatusText(At(10, 5, 0)), "news.site");
  EXPECT_FALSE(user->IsActive(At(10, 5, 1)));
  EXPECT_EQ(user->StatusText(At(10, 5, 1)), "Idle");
  // A clock set back before the last hit reads active, not idle.
  EXPECT_TRUE(user->IsActive(At(9, 0, 0)));
}

TEST(Users, RenameMergesIntoAnExistingUserAndRenamesItsAlerts) {
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "u101", .Initiated = At(10, 0, 0)});
  Fold(*users, {.Source = "Front Desk", .Initiated = At(10, 3, 0)});
  // Front Desk has sessions at 10:03 and 14:00. u101's 10:00 hit lies 180 seconds before 10:03, so
  // after the merge it joins the first session: three hits, two sessions, two hits in session 0.
  Fold(*users, {.Source = "Front Desk", .Initiated = At(14, 0, 0)});
  TUser* old = users->FindUser("u101");
  old->Alerts().Add(MakeAlert("Gaming", At(10, 0, 0), "u101").Detach());
  // One alert hangs on the user and one on a session, and both name u101, so the rename has to
  // reach both levels.
  old->Sessions().GetSession(0)->AddAlert(MakeAlert("Chat", At(10, 0, 0), "u101").Get());

  TRecordingSink sink;
  // Both names are matched with case ignored. Because "front desk" already exists, u101 is merged
  // into it, and the existing spelling "Front Desk" is kept.
  TUser* merged = users->RenameUser("U101", "front desk", &sink);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(users->Count(), 1);
  EXPECT_EQ(users->FindUser("u101"), nullptr);
  EXPECT_EQ(merged->Name(), "Front Desk");
  EXPECT_EQ(merged->Hits(), 3);
  ASSERT_EQ(merged->Sessions().Count(), 2);
  EXPECT_EQ(merged->Sessions().GetSession(0)->Hits(), 2);
  auto* userAlert = static_cast<activitytest::TTestAlert*>(merged->Alerts().GetItem(0));
  auto* sessionAlert =
      static_cast<activitytest::TTestAlert*>(merged->Sessions().GetSession(0)->Alerts().GetItem(0));
  EXPECT_EQ(userAlert->User, "Front Desk");
  EXPECT_EQ(sessionAlert->User, "Front Desk");

  // A plain rename keeps the user object, now found under the new name.
  TUser* renamed = users->RenameUser("Front Desk", "Reception", nullptr);
  EXPECT_EQ(renamed, merged);
  EXPECT_EQ(users->FindUser("reception"), merged);
  EXPECT_EQ(users->FindUser("Front Desk"), nullptr);
  // An unknown old name changes nothing and returns null.
  EXPECT_EQ(users->RenameUser("nobody", "x", nullptr), nullptr);
}

class UsersPurge : public testing::Test {
 protected:
  void SetUp() override {
    m_users = AdvNew<TUsers>();
    m_active = AdvNew<TOnlineUsers>();
    m_idle = AdvNew<TOfflineUsers>();
  }

  // The cut-off is passed in seconds (SecondsAt), while now is a clock value (At), as the engine
  // passes them; the gap is fixed at 300.
  void Purge(int64_t cutoff, double now, bool sortRecent = true) {
    m_users->Purge({.CutoffSeconds = cutoff, .Gap = 300, .Now = now, .SortRecent = sortRecent},
                   *m_active, *m_idle, &m_sink);
  }

  TAdvRef<TUsers> m_users;
  TAdvRef<TOnlineUsers> m_active;
  TAdvRef<TOfflineUsers> m_idle;
  TRecordingSink m_sink;
};

TEST_F(UsersPurge, BeforeTodayDropsYesterdayAndKeepsSessionsEndingAfterMidnight) {
  // u1 ended before midnight; u2 has an old session and one spanning midnight.
  Fold(*m_users, {.Source = "u1", .Initiated = At(23, 50, 0, 5)});
  // At's fourth argument is the day. u1's only session ends at 23:50 on day 5. u2's hits at 23:58
  // and 00:02 are 240 seconds apart, under the gap, so they form one session that runs past
  // midnight.
  Fold(*m_users, {.Source = "u2", .Initiated = At(20, 0, 0, 5)});
  Fold(*m_users, {.Source = "u2", .Initiated = At(23, 58, 0, 5)});
  Fold(*m_users, {.Source = "u2", .Initiated = At(0, 2, 0, 6)});
  m_users->FindUser("u2")->Sessions().GetSession(0)->AddAlert(MakeAlert("Old", 0).Get());
  // Each of u2's sessions gets an alert, so the test can see that only the kept session's alert
  // reaches the sink.
  m_users->FindUser("u2")->Sessions().GetSession(1)->AddAlert(MakeAlert("New", 0).Get());

  // The engine asks the settings for the cut-off at the first refresh after
  // midnight; here the start of day 6.
  Purge(SecondsAt(0, 0, 0, 6), At(0, 3, 0, 6));
  EXPECT_EQ(m_users->FindUser("u1"), nullptr);
  TUser* u2 = m_users->FindUser("u2");
  ASSERT_NE(u2, nullptr);
  ASSERT_EQ(u2->Sessions().Count(), 1);
  // The session that ended at 20:00 is dropped; the one that ends after the cut-off survives.
  EXPECT_EQ(u2->Sessions().GetSession(0)->Start(), SecondsAt(23, 58, 0, 5));
  EXPECT_EQ(u2->Hits(), 2);  // recounted from the kept session
  EXPECT_EQ(u2->Size(), 200);
  EXPECT_EQ(m_sink.Grouped, std::vector<std::string>{"New"});
  // At 00:03 the last hit (00:02) is 60 seconds old, within the gap, so u2 is filed as active.
  EXPECT_EQ(Names(*m_active), std::vector<std::string>{"u2"});
  // The report's totals count what was kept, not what was purged.
  EXPECT_EQ(m_active->TotalHits(), 2);
  EXPECT_EQ(m_active->TotalSessions(), 1);
  EXPECT_EQ(m_idle->Count(), 0);
}

TEST_F(UsersPurge, ByAgeDismissesOldUserAlertsAndFilesActiveAndIdle) {
  Fold(*m_users, {.Source = "busy", .Initiated = At(11, 58, 0)});
  Fold(*m_users, {.Source = "quiet", .Initiated = At(11, 0, 0)});
  // busy's last hit is at 11:58 and quiet's only hit is at 11:00.
  TUser* busy = m_users->FindUser("busy");
  busy->Alerts().Add(MakeAlert("Early", At(9, 0, 0)).Detach());
  busy->Alerts().Add(MakeAlert("Recent", At(11, 58, 0)).Detach());

  // One hour of data kept at noon.
  Purge(SecondsAt(11, 0, 0), At(12, 0, 0));
  // A session ending exactly at the cut-off counts as old; a session must end after the cut-off to
  // be kept.
  EXPECT_EQ(m_users->FindUser("quiet"), nullptr);  // its last session ended at the cut-off
  ASSERT_EQ(busy->Alerts().Count(), 1);
  EXPECT_EQ(busy->Alerts().GetItem(0)->Name(), "Recent");
  // The 9:00 user alert falls before the 11:00 cut-off and is dismissed; the 11:58 alert stays and
  // is grouped.
  EXPECT_EQ(m_sink.Dismissed, std::vector<std::string>{"Early"});
  EXPECT_EQ(m_sink.Grouped, std::vector<std::string>{"Recent"});
  EXPECT_EQ(Names(*m_active), std::vector<std::string>{"busy"});

  // At 12:10 busy's last hit is 12 minutes old, past the 300-second gap, so it moves from the
  // active report to the idle one.
  Purge(SecondsAt(11, 0, 0), At(12, 10, 0));
  EXPECT_EQ(m_active->Count(), 0);
  EXPECT_EQ(Names(*m_idle), std::vector<std::string>{"busy"});
  // Two purges so far, two clears of the reports.
  EXPECT_EQ(m_sink.Clears, 2);
}

TEST_F(UsersPurge, ZeroCutoffKeepsEverythingButUsersWithoutSessions) {
  Fold(*m_users, {.Source = "a", .Initiated = At(1, 0, 0, 1)});
  // AddEntry makes a user with no sessions at all.
  m_users->AddEntry("ghost");  // as a damaged file could leave one
  // A zero cut-off drops no session, yet a user without any session is still removed.
  Purge(0, At(12, 0, 0));
  EXPECT_NE(m_users->FindUser("a"), nullptr);
  EXPECT_EQ(m_users->FindUser("ghost"), nullptr);
}

TEST_F(UsersPurge, ReportsSortedByRecentActivityOrByName) {
  Fold(*m_users, {.Source = "carol", .Initiated = At(11, 58, 0)});
  Fold(*m_users, {.Source = "alice", .Initiated = At(11, 57, 0)});
  Fold(*m_users, {.Source = "Bob", .Initiated = At(11, 59, 0)});
  Fold(*m_users, {.Source = "dave", .Initiated = At(11, 59, 0)});
  Purge(0, At(12, 0, 0), true);
  // By recent activity, Bob and dave tie at 11:59 and are ordered by name, then carol at 11:58 and
  // alice at 11:57.
  EXPECT_EQ(Names(*m_active), (std::vector<std::string>{"Bob", "dave", "carol", "alice"}));
  Purge(0, At(12, 0, 0), false);
  // By name, "Bob" falls between alice and carol, so case is ignored in the sort.
  EXPECT_EQ(Names(*m_active), (std::vector<std::string>{"alice", "Bob", "carol", "dave"}));
}

TEST_F(UsersPurge, WithoutReportsPurgesAndGroupsAlertsButFilesNoUser) {
  Fold(*m_users, {.Source = "busy", .Initiated = At(11, 58, 0)});
  Fold(*m_users, {.Source = "quiet", .Initiated = At(11, 0, 0)});
  m_users->FindUser("busy")->Alerts().Add(MakeAlert("Recent", At(11, 58, 0)).Detach());
  Purge(0, At(12, 0, 0));
  // The first purge filed busy, so the empty reports below show that they were cleared.
  ASSERT_EQ(m_active->Count(), 1);
  m_users->Purge({.CutoffSeconds = SecondsAt(11, 0, 0), .Now = At(12, 0, 0), .FillReports = false},
                 *m_active, *m_idle, &m_sink);
  EXPECT_EQ(m_users->FindUser("quiet"), nullptr);
  EXPECT_NE(m_users->FindUser("busy"), nullptr);
  EXPECT_EQ(m_sink.Grouped, std::vector<std::string>{"Recent"});
  // With FillReports off, the purge still drops quiet and groups busy's alert, but it leaves both
  // reports empty.
  EXPECT_EQ(m_active->Count(), 0);
  EXPECT_EQ(m_idle->Count(), 0);
}

TEST_F(UsersPurge, IsActiveReadsTheGapOfTheRefresh) {
  Fold(*m_users, {.Source = "a", .Initiated = At(10, 0, 0)}, 3600);
  // The session was folded with a gap of 3600, but the refresh passes 60. At 10:02 the hit is 120
  // seconds old, so the user is idle: the refresh's gap decides.
  m_users->Purge({.CutoffSeconds = 0, .Gap = 60, .Now = At(10, 2, 0)}, *m_active, *m_idle, nullptr);
  EXPECT_EQ(Names(*m_idle), std::vector<std::string>{"a"});
}

// ---------------------------------------------------------------------------

class UsersFile : public testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreClasses();
    // Loading builds objects by class name, so the classes must be registered before any load.
    AdvFactory().RegisterAll(ActivityClasses());
    m_file = vexatest::MakeTempFolder("users") + "/" + kUsersFileName;
  }
  std::string m_file;
};

TEST_F(UsersFile, RoundTripsUsersSessionsAndSites) {
  auto users = AdvNew<TUsers>();
  // A blocked hit should come back as a failed site entry.
  Fold(*users, {.Source = "u101",
                .Destination = "a.com",
                .Initiated = At(10, 0, 0),
                .Status = kStatusBlocked,
                .Address = 0xC0A80001});
  Fold(*users, {.Source = "u101",
                .Destination = "b.com",
                .Initiated = At(13, 0, 0),
                .Protocol = kProtocolFileTransfer});
  Fold(*users, {.Source = "u202", .Initiated = At(11, 0, 0)});
  SaveUsersFile(*users, m_file);

  auto loaded = AdvNew<TUsers>();
  EXPECT_EQ(LoadUsersFile(*loaded, m_file), "");
  ASSERT_EQ(loaded->Count(), 2);
  // The lookup uses "U101" and "A.COM" to show that the loaded names still match with case
  // ignored.
  TUser* user = loaded->FindUser("U101");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Hits(), 2);
  EXPECT_EQ(user->IP(), 0xC0A80001u);
  EXPECT_EQ(user->Destination(), "b.com");
  EXPECT_EQ(user->Protocol(), kProtocolFileTransfer);
  EXPECT_EQ(user->Accessed(), At(13, 0, 0));
  ASSERT_EQ(user->Sessions().Count(), 2);
  const TSiteEntry* site = user->Sessions().GetSession(0)->Sites().FindSite("A.COM");
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->Failed());
  EXPECT_EQ(user->Sessions().GetSession(1)->Start(), SecondsAt(13, 0, 0));
  // Folding goes on into the loaded sessions.
  TSession* session = user->Sessions().AddHit(*MakeHit({.Initiated = At(13, 2, 0)}));
  // The 13:02 hit lies 120 seconds after the loaded 13:00 session, so it joins that session
  // instead of opening a third.
  EXPECT_EQ(session, user->Sessions().GetSession(1));
}

// The same binary form written a field at a time by one thread: a large
// table takes the two-thread path only with the plain writer.
class TOneThreadWriter : public TAdvWriter {
  ADV_CLASS(TOneThreadWriter)
};
// Passing this class's ClassInfo to SaveToFile makes the save take the one-thread path.
ADV_CLASS_IMPL(TOneThreadWriter, TAdvWriter)

// A table large enough to be written by two threads gives the bytes the
// one-thread walk gives, and loads back whole.
TEST_F(UsersFile, ALargeTableWrittenByTwoThreadsHasTheOneThreadBytes) {
  auto users = AdvNew<TUsers>();
  // The count passes the parallel threshold by three whole runs plus 17, so the split ends in a
  // partial run.
  const int count = TUsers::kParallelSaveFrom + 3 * int(TUsers::kSaveRun) + 17;
  for (int i = 0; i < count; ++i) {
    const std::string name = "user" + std::to_string(i);
    // 97 distinct hosts spread over many users, so many of them share destination texts.
    const std::string site = "site" + std::to_string(i % 97) + ".example";
    Fold(*users, {.Source = name, .Destination = site, .Initiated = At(10, i % 60, 0)});
    // Every third user gets a second hit at 12:00, long after its 10 o'clock hit, and so has two
    // sessions (user3 is checked below).
    if (i % 3 == 0)
      Fold(*users, {.Source = name, .Destination = "x.example", .Initiated = At(12, 0, 0)});
  }
  const std::string plain = m_file + ".plain";
  SaveUsersFile(*users, m_file);
  users->SaveToFile(plain, &TOneThreadWriter::ClassInfo);
  const std::string bytes = vexatest::ReadFileText(m_file);
  // A file this large rules out a table too small to have used the parallel path.
  ASSERT_GT(bytes.size(), 100000u);
  // EXPECT_TRUE on the comparison keeps gtest from printing both large strings when they differ.
  EXPECT_TRUE(bytes == vexatest::ReadFileText(plain));

  auto loaded = AdvNew<TUsers>();
  EXPECT_EQ(LoadUsersFile(*loaded, m_file), "");
  EXPECT_EQ(loaded->Count(), count);
  ASSERT_NE(loaded->FindUser("user3"), nullptr);
  EXPECT_EQ(loaded->FindUser("user3")->Sessions().Count(), 2);
}

TEST_F(UsersFile, DamagedFileIsKeptAsideAndChangesNothing) {
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "u101", .Initiated = At(10, 0, 0)});
  SaveUsersFile(*users, m_file);
  std::string bytes = vexatest::ReadFileText(m_file);
  // Cutting the file to two thirds leaves a load that must fail partway through.
  vexatest::WriteFileText(m_file, bytes.substr(0, bytes.size() * 2 / 3));

  auto live = AdvNew<TUsers>();
  Fold(*live, {.Source = "running", .Initiated = At(10, 0, 0)});
  // The failed load returns a message, leaves the live table as it was, and moves the file aside
  // under ".bad" with its bytes unchanged.
  const std::string error = LoadUsersFile(*live, m_file);
  EXPECT_NE(error, "");
  EXPECT_EQ(live->Count(), 1);
  EXPECT_NE(live->FindUser("running"), nullptr);
  EXPECT_FALSE(FileExists(m_file));
  EXPECT_EQ(vexatest::ReadFileText(m_file + ".bad"), bytes.substr(0, bytes.size() * 2 / 3));

  // A missing file is no error and changes nothing either.
  EXPECT_EQ(LoadUsersFile(*live, m_file), "");
  // After the move no file is left at the path, and the second load is a quiet no-op.
  EXPECT_EQ(live->Count(), 1);
}

TEST_F(UsersFile, LoadedUserReplacesTheLiveTable) {
  auto saved = AdvNew<TUsers>();
  Fold(*saved, {.Source = "stored", .Initiated = At(10, 0, 0)});
  SaveUsersFile(*saved, m_file);
  auto live = AdvNew<TUsers>();
  Fold(*live, {.Source = "old", .Initiated = At(10, 0, 0)});
  EXPECT_EQ(LoadUsersFile(*live, m_file), "");
  // A count of 1 with "stored" present shows that the live user "old" was replaced, not merged in.
  EXPECT_EQ(live->Count(), 1);
  EXPECT_NE(live->FindUser("stored"), nullptr);
}

// A user writes its tagged bytes in pieces of its own; they are the bytes
// the writer makes of Define value by value, with or without alerts.
TEST(Users, WriteTheSameBytesAsTheirFieldsWouldGive) {
  // whole calls the user's own Save; otherwise the base TAdvPersistent::Save writes the fields
  // through Define.
  const auto bytesOf = [](TUser& user, bool whole) {
    return activitytest::TaggedBytes([&](TAdvFiler& filer) {
      if (whole)
        user.Save(filer);
      else
        user.TAdvPersistent::Save(filer);
    });
  };
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "quiet", .Destination = "a.example.com", .Initiated = At(9, 0, 0)});
  for (int i = 0; i < 3; ++i)
    Fold(*users, {.Source = "busy",
                  .Destination = i == 2 ? "a-rather-long-host-name.example.org" : "b.example.com",
                  .Initiated = At(9 + i, 0, 0),
                  .Size = uint32_t(500 + i),
                  .Address = 0x0A000001});
  TUser* busy = users->FindUser("busy");
  busy->Alerts().Add(MakeAlert("Gaming", At(10, 0, 0), "busy").Detach());
  busy->Sessions().GetSession(1)->AddAlert(MakeAlert("Chat", At(10, 0, 0), "busy").Get());
  for (const char* name : {"quiet", "busy"}) {
    SCOPED_TRACE(name);
    TUser* user = users->FindUser(name);
    const std::vector<uint8_t> bytes = bytesOf(*user, true);
    EXPECT_EQ(bytes, bytesOf(*user, false));
    // More than 60 bytes rules out two matching but trivially short outputs.
    EXPECT_GT(bytes.size(), 60u);
  }
}

// A user as a file may hold it, with nil where the sessions are.
class TStoredUser : public TAdvPersistent {
  ADV_CLASS(TStoredUser)
  std::string PersistedClassName() const override { return "TUser"; }
  // The fields are written under TUser's class name, so a TUser reads this stream as its own, with
  // null objects for Sessions and Alerts.
  void Define(TAdvFiler& filer) override {
    std::string name = "stored", destination = "a.example.com";
    uint32_t ip = 0x0A000002;
    int32_t hits = 4;
    int64_t size = 900;
    uint8_t protocol = kProtocolWeb;
    double accessed = At(9, 30, 0);
    TAdvObject* none = nullptr;
    filer.Field("Name").DefineString(name);
    filer.Field("IP").DefineCardinal(ip);
    filer.Field("Hits").DefineInteger(hits);
    filer.Field("Size").DefineInteger64(size);
    filer.Field("Destination").DefineString(destination);
    filer.Field("Protocol").DefineEnumerated(protocol);
    filer.Field("Sessions").DefineObject(none);
    filer.Field("Alerts").DefineObject(none);
    filer.Field("Accessed").DefineReal(accessed);
  }
};
ADV_CLASS_IMPL(TStoredUser, TAdvPersistent)

// A stored nil where a user's sessions are leaves its list empty (and the
// fields after it are read as stored); sessions it held are gone.
TEST(Users, ANilSessionListReadsAsEmpty) {
  RegisterCoreClasses();
  AdvFactory().RegisterAll(ActivityClasses());
  // An in-memory stream with 4096 bytes of room holds the stored user.
  auto stream = AdvNew<TAdvMemory>(4096);
  AdvNew<TStoredUser>()->SaveToStream(*stream);
  auto users = AdvNew<TUsers>();
  Fold(*users, {.Source = "stored", .Initiated = At(8, 0, 0)});
  TUser* user = users->FindUser("stored");
  ASSERT_EQ(user->Sessions().Count(), 1);
  // The stream is rewound so the load starts at the user just written.
  stream->SetPosition(0);
  user->LoadFromStream(*stream);
  // The load replaces the existing user's state: its one session is gone, and the hits and access
  // time are the stored ones.
  EXPECT_EQ(user->Sessions().Count(), 0);
  EXPECT_EQ(user->Hits(), 4);
  EXPECT_EQ(user->Accessed(), At(9, 30, 0));
}

}  // namespace
