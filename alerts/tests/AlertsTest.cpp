/*
 * Checks alerts, their lists and their groups through their public calls. MakeAlert builds each
 * alert with a name, priority, time and session, and the tests then merge, format, save and reload
 * those alerts. They look alerts up in TAlerts lists and feed them to TGroups to check ordering,
 * the current alert and dismissal. Saved forms go through an in-memory stream written with
 * TAdvWriter and read back with TAdvReader, and TStoredAlert writes an alert in an older file's
 * layout. Tests that read by class name call alerttest::RegisterAll first.
 */
#include "alerts/Alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/Reports.h"
#include "activity/Users.h"
#include "alerts/tests/AlertFixtures.h"
#include "core/AdvBinaryFilers.h"
#include "core/AdvMemories.h"

namespace {

using alerttest::At;

// Builds a bare alert and sets only its priority, alert time and session; hits, description, user
// and flags stay as the constructor leaves them.
TAdvRef<TAlert> MakeAlert(std::string name, uint8_t priority = kPriorityLow, double alerted = 0,
                          int64_t session = 0) {
  TAdvRef<TAlert> alert = AdvNew<TAlert>(std::move(name));
  alert->SetPriority(priority);
  alert->SetAlerted(alerted);
  alert->SetSession(session);
  return alert;
}

// Returns group names in the groups' own order, so one comparison checks both membership and sort
// order.
std::vector<std::string> GroupNames(const TGroups& groups) {
  std::vector<std::string> names;
  for (int i = 0; i < groups.GroupCount(); ++i) names.push_back(groups.Group(i)->Name());
  return names;
}

// Hits 1..3 and 5..7 are disjoint, so the union has 6 members. Priority and time come from b
// because both are higher, and the dismissed flag is taken from b. Viewed stays false, and a keeps
// its own description.
TEST(Alert, MergeTakesTheLaterTimeTheUnionAndTheHigherPriority) {
  TAdvRef<TAlert> a = MakeAlert("Large", kPriorityMedium, 10.5);
  a->Hits().AddRange(1, 3);
  a->SetDescription("mine");
  TAdvRef<TAlert> b = MakeAlert("Large", kPriorityHigh, 11.0);
  b->Hits().AddRange(5, 7);
  b->SetDismissed(true);
  b->SetViewed(true);
  a->MergeFrom(*b);
  EXPECT_EQ(a->Priority(), kPriorityHigh);
  EXPECT_EQ(a->Alerted(), 11.0);
  EXPECT_EQ(a->Hits().MemberCount(), 6);
  EXPECT_TRUE(a->Dismissed());
  EXPECT_FALSE(a->Viewed());
  EXPECT_EQ(a->Description(), "mine");

  // Merging never lowers a priority, nor an earlier time.
  TAdvRef<TAlert> low = MakeAlert("Large", kPriorityLow, 1.0);
  // The merged alert has a lower priority and an earlier time, and it leaves both values at high
  // and 11.0.
  a->MergeFrom(*low);
  EXPECT_EQ(a->Priority(), kPriorityHigh);
  EXPECT_EQ(a->Alerted(), 11.0);
}

// UserText adds the bracketed address only when the user text is not already that address and the
// IP is nonzero; an IP of zero drops the bracket.
TEST(Alert, UserTextShowsTheAddressOnlyWhenItDiffersFromTheUser) {
  TAdvRef<TAlert> alert = MakeAlert("t");
  alert->SetUser("10.1.2.3");
  alert->SetIP(0x0A010203);
  EXPECT_EQ(alert->UserText(), "10.1.2.3");
  alert->SetUser("u101");
  EXPECT_EQ(alert->UserText(), "u101 [10.1.2.3]");
  alert->SetIP(0);
  EXPECT_EQ(alert->UserText(), "u101");
}

TEST(Alert, StoredFormRoundTripsAndReadsOlderFilesWithoutTheAddress) {
  alerttest::RegisterAll();
  // AddRange(4, 9) gives six members and AddValue(20) a seventh, hence 7. Every stored field
  // except Dismissed is set away from MakeAlert's default, so each one can be seen to survive.
  TAdvRef<TAlert> alert = MakeAlert("Adult", kPriorityHigh, At(9, 30, 0), 3000);
  alert->Hits().AddRange(4, 9);
  alert->Hits().AddValue(20);
  alert->SetDescription("Profiles: adult.");
  alert->SetUser("u7");
  alert->SetViewed(true);
  alert->SetOverall(true);
  alert->SetIP(0xC0A80001);

  // The writer and reader share one memory stream; SetPosition(0) rewinds it between the save and
  // the load.
  TAdvRef<TAdvMemory> memory = AdvNew<TAdvMemory>(4096);
  alert->SaveToStream(*memory, &TAdvWriter::ClassInfo);
  memory->SetPosition(0);
  TAdvRef<TAlert> copy = AdvNew<TAlert>();
  copy->LoadFromStream(*memory, &TAdvReader::ClassInfo);
  EXPECT_EQ(copy->Name(), "Adult");
  EXPECT_EQ(copy->Hits().MemberCount(), 7);
  EXPECT_TRUE(copy->Hits().Contains(20));
  EXPECT_EQ(copy->Description(), "Profiles: adult.");
  EXPECT_EQ(copy->Alerted(), At(9, 30, 0));
  EXPECT_EQ(copy->User(), "u7");
  EXPECT_EQ(copy->Session(), 3000);
  EXPECT_EQ(copy->Priority(), kPriorityHigh);
  EXPECT_FALSE(copy->Dismissed());
  EXPECT_TRUE(copy->Viewed());
  EXPECT_TRUE(copy->Overall());
  EXPECT_EQ(copy->IP(), 0xC0A80001u);
}

// An alert as an older file may hold it, with nil where the hits are.
class TStoredAlert : public TAdvPersistent {
  ADV_CLASS(TStoredAlert)
  std::string PersistedClassName() const override { return "TAlert"; }
  // Writes the fields in a fixed order, with nil in the Hits slot and no IP field.
  // PersistedClassName names the record TAlert, so LoadFromStream into a TAlert accepts it.
  void Define(TAdvFiler& filer) override {
    std::string name = "Adult", description = "Profiles: adult.", user = "u7";
    double alerted = At(9, 30, 0);
    int64_t session = 3000;
    uint8_t priority = kPriorityHigh;
    bool no = false;
    TAdvObject* none = nullptr;
    filer.Field("Name").DefineString(name);
    filer.Field("Hits").DefineObject(none);
    filer.Field("Description").DefineString(description);
    filer.Field("Alerted").DefineReal(alerted);
    filer.Field("User").DefineString(user);
    filer.Field("Session").DefineInteger64(session);
    filer.Field("Priority").DefineEnumerated(priority);
    filer.Field("Dismissed").DefineBoolean(no);
    filer.Field("Viewed").DefineBoolean(no);
    filer.Field("Overall").DefineBoolean(no);
  }
};
ADV_CLASS_IMPL(TStoredAlert, TAdvPersistent)

// Alerts of one trigger hold one copy of its description, also when read
// from a file; a nil where the hits are reads as none.
TEST(Alert, EqualDescriptionsAreSharedAndANilHitSetReadsAsEmpty) {
  alerttest::RegisterAll();
  TAdvRef<TAlert> first = MakeAlert("Adult");
  TAdvRef<TAlert> second = MakeAlert("Adult");
  TAdvRef<TAlert> other = MakeAlert("Chat");
  first->SetDescription("Profiles: adult.");
  other->SetDescription("Profiles: chat.");
  // The second text is built at run time from two pieces, so equal addresses show sharing by
  // content rather than by one literal.
  second->SetDescription(std::string("Profiles: ") + "adult.");
  EXPECT_EQ(&first->Description(), &second->Description());
  EXPECT_NE(&first->Description(), &other->Description());
  // Clearing the second alert's text leaves the first alert's shared copy intact.
  second->SetDescription("");
  EXPECT_EQ(second->Description(), "");
  EXPECT_EQ(first->Description(), "Profiles: adult.");

  TAdvRef<TAdvMemory> memory = AdvNew<TAdvMemory>(4096);
  first->Hits().AddRange(1, 3);
  // Saves the same alert twice into one stream; the two loads then read consecutive records.
  first->SaveToStream(*memory, &TAdvWriter::ClassInfo);
  first->SaveToStream(*memory, &TAdvWriter::ClassInfo);
  memory->SetPosition(0);
  TAdvRef<TAlert> one = AdvNew<TAlert>();
  TAdvRef<TAlert> two = AdvNew<TAlert>();
  one->LoadFromStream(*memory, &TAdvReader::ClassInfo);
  two->LoadFromStream(*memory, &TAdvReader::ClassInfo);
  EXPECT_EQ(two->Description(), "Profiles: adult.");
  // Descriptions read from the stream are shared too: both loaded alerts point at one string.
  EXPECT_EQ(&one->Description(), &two->Description());
  EXPECT_EQ(two->Hits().MemberCount(), 3);

  // An older file's alert with nil for its hits, read into an alert that
  // held some: no hits, and the fields after them read as stored.
  memory = AdvNew<TAdvMemory>(4096);
  // The older-layout record goes into a fresh stream. Since two already holds three hits, a count
  // of 0 shows that a nil slot clears them rather than keeping them.
  AdvNew<TStoredAlert>()->SaveToStream(*memory, &TAdvWriter::ClassInfo);
  memory->SetPosition(0);
  two->LoadFromStream(*memory, &TAdvReader::ClassInfo);
  EXPECT_EQ(two->Hits().Count(), 0);
  EXPECT_EQ(two->User(), "u7");
  EXPECT_EQ(two->Description(), "Profiles: adult.");
}

TEST(AlertList, FindsTheFirstAlertOfANameInCreationOrderThroughChanges) {
  // Short lists are walked, long ones go through the name index: both ways,
  // with the same changes.
  for (const int fillers : {0, TAlerts::kWalkedUpTo}) {
    // With 0 fillers the list stays short enough to be walked; with kWalkedUpTo fillers the named
    // alerts push it past that size, so the name index is used.
    SCOPED_TRACE(fillers);
    TAdvRef<TAlerts> list = AdvNew<TAlerts>();
    // Appends at the end and returns a raw pointer; Detach hands the list the reference, and the
    // list's copy keeps the pointer valid.
    auto add = [&](const std::string& name) {
      TAdvRef<TAlert> alert = MakeAlert(name);
      TAlert* raw = alert.Get();
      list->Insert(list->Count(), alert.Detach());
      return raw;
    };
    for (int i = 0; i < fillers; ++i) add("filler" + std::to_string(i));
    TAlert* first = add("Burst");
    add("Adult");
    TAlert* second = add("burst");
    // Lookup ignores case and returns the earlier of Burst and burst. Fillers sit at 0..fillers-1,
    // then Burst at fillers, Adult at fillers+1 and burst at fillers+2.
    EXPECT_EQ(list->FindAlert("BURST"), first);
    EXPECT_EQ(list->FindAlert("Adult"), list->Alert(fillers + 1));
    EXPECT_EQ(list->FindAlert("none"), nullptr);

    // Appending keeps the first; deleting the first finds the next.
    add("Late");
    // Late was appended at fillers+3.
    EXPECT_EQ(list->IndexByName("late"), fillers + 3);
    // Deleting Burst at index fillers shifts every later alert down by one, so burst becomes the
    // first match and Late moves to fillers+2.
    list->DeleteByIndex(fillers);
    EXPECT_EQ(list->FindAlert("Burst"), second);
    EXPECT_EQ(list->IndexByName("Late"), fillers + 2);
    // An insert ahead of them moves everything after it.
    TAdvRef<TAlert> front = MakeAlert("Late");
    TAlert* frontRaw = front.Get();
    // The new Late goes ahead of the old one, so lookup now returns it.
    list->Insert(fillers, front.Detach());
    EXPECT_EQ(list->FindAlert("late"), frontRaw);
    // After Clear no name is found, so the name index must empty along with the list.
    list->Clear();
    EXPECT_EQ(list->FindAlert("late"), nullptr);
  }
}

// In a sorted list Add places each alert by name: c, a, b is kept as a, b, c. IndexByName ignores
// case and returns -1 when the name is absent.
TEST(AlertList, SortedListsFindByBinarySearch) {
  TAdvRef<TAlerts> list = AdvNew<TAlerts>();
  list->SetSorted(true);
  for (const char* name : {"c", "a", "b"}) list->Add(MakeAlert(name).Detach());
  EXPECT_EQ(list->Alert(0)->Name(), "a");
  EXPECT_EQ(list->IndexByName("B"), 1);
  EXPECT_EQ(list->IndexByName("z"), -1);
}

TEST(AlertList, IsTheClassTheActivityModelMakesItsListsOf) {
  alerttest::RegisterAll();
  // NewActivityAlertList(true) must hand back a TAlerts whose Sorted flag is on.
  TAdvRef<TAdvNamedList> list = NewActivityAlertList(true);
  EXPECT_NE(AdvCast<TAlerts>(list.Get()), nullptr);
  EXPECT_TRUE(list->Sorted());
}

class Groups : public testing::Test {
 protected:
  // Keeps a reference in m_alerts so each alert lives for the whole test, then passes the raw
  // pointer to AddToGroups.
  TAlert* Add(const char* name, uint8_t priority, double alerted, int64_t session,
              bool viewed = false) {
    TAdvRef<TAlert> alert = MakeAlert(name, priority, alerted, session);
    alert->SetViewed(viewed);
    m_alerts.push_back(alert);
    m_groups->AddToGroups(alert.Get());
    return alert.Get();
  }

  TAdvRef<TGroups> m_groups = AdvNew<TGroups>();
  std::vector<TAdvRef<TAlert>> m_alerts;
};

// Groups sort by name ignoring case (adult, Burst, Large), and a group takes its name from its
// first alert. Within Large, session 200 comes before session 100 even though it was added later.
TEST_F(Groups, AreSortedByNameAndHoldTheLaterSessionFirst) {
  TAlert* early = Add("Large", kPriorityLow, 1, 100);
  Add("adult", kPriorityLow, 1, 100);
  TAlert* late = Add("large", kPriorityLow, 1, 200);
  Add("Burst", kPriorityLow, 1, 100);
  EXPECT_EQ(GroupNames(*m_groups), (std::vector<std::string>{"adult", "Burst", "Large"}));
  TGroup* group = m_groups->FindGroup("LARGE");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Count(), 2);
  EXPECT_EQ(group->Alert(0), late);
  EXPECT_EQ(group->Alert(1), early);
}

// A dismissed alert is skipped: it gets no group and does not become the current alert.
TEST_F(Groups, ADismissedAlertIsNotGrouped) {
  TAdvRef<TAlert> alert = MakeAlert("Large");
  alert->SetDismissed(true);
  m_groups->AddToGroups(alert.Get());
  EXPECT_EQ(m_groups->GroupCount(), 0);
  EXPECT_EQ(m_groups->CurrentAlert(), nullptr);
}

// a (medium, time 5) wins over b, which is high but viewed. c (high, 9) then outranks a, and d
// (high, 3) is earlier than c. e ties d at time 3 and does not replace it.
TEST_F(Groups, CurrentAlertIsTheUnreadOfHighestPriorityRaisedFirst) {
  Add("a", kPriorityMedium, 5, 1);
  Add("b", kPriorityHigh, 1, 1, /*viewed=*/true);
  EXPECT_EQ(m_groups->CurrentAlert()->Name(), "a");
  TAlert* later = Add("c", kPriorityHigh, 9, 1);
  EXPECT_EQ(m_groups->CurrentAlert(), later);
  TAlert* earlier = Add("d", kPriorityHigh, 3, 1);
  EXPECT_EQ(m_groups->CurrentAlert(), earlier);
  Add("e", kPriorityHigh, 3, 1);  // equal time: the first added stays
  EXPECT_EQ(m_groups->CurrentAlert(), earlier);
}

TEST_F(Groups, DismissingRemovesTheAlertAndAnEmptiedGroup) {
  // only is the current alert because it is the single high one. Dismissing it marks it, removes
  // the emptied Adult group and clears the current alert.
  TAlert* only = Add("Adult", kPriorityHigh, 1, 1);
  TAlert* one = Add("Large", kPriorityLow, 1, 1);
  Add("Large", kPriorityLow, 1, 2);
  ASSERT_EQ(m_groups->CurrentAlert(), only);
  m_groups->DismissAlert(only);
  EXPECT_TRUE(only->Dismissed());
  EXPECT_EQ(m_groups->FindGroup("Adult"), nullptr);
  // Dismissing the current alert leaves none until the next rebuild.
  EXPECT_EQ(m_groups->CurrentAlert(), nullptr);
  // Removing one of the two Large alerts keeps the group with one. DismissGroup then finds the
  // group ignoring case and marks the last alert dismissed too.
  m_groups->DismissAlert(one);
  EXPECT_EQ(m_groups->FindGroup("Large")->Count(), 1);
  m_groups->DismissGroup("large");
  EXPECT_EQ(m_groups->GroupCount(), 0);
  for (const TAdvRef<TAlert>& alert : m_alerts) EXPECT_TRUE(alert->Dismissed());
}

// RemoveFromGroups on an alert that was never added throws EAlert naming that alert.
TEST_F(Groups, RemovingAnAlertWithoutAGroupRaises) {
  TAdvRef<TAlert> stray = MakeAlert("Nowhere");
  try {
    m_groups->RemoveFromGroups(stray.Get());
    FAIL() << "no error";
  } catch (const EAlert& e) {
    EXPECT_STREQ(e.what(), "(TGroups.Remove): Unable to find the alert 'Nowhere' in the groups");
  }
}

// Between BeginRebuild and EndRebuild, additions are sorted once at the end. Session is i % 5 and
// time is i, so within a session a later-added alert has a later time. The loop checks session
// descending and time ascending, which is the order added.
TEST_F(Groups, ARebuildSortsOnceAndKeepsEqualAlertsInTheOrderAdded) {
  m_groups->BeginRebuild();
  std::vector<TAlert*> added;
  for (int i = 0; i < 200; ++i) {
    TAdvRef<TAlert> alert = MakeAlert(i % 2 ? "Odd" : "Even", kPriorityLow, i, i % 5);
    m_alerts.push_back(alert);
    added.push_back(alert.Get());
    m_groups->AddToGroups(alert.Get());
  }
  m_groups->EndRebuild();
  EXPECT_EQ(GroupNames(*m_groups), (std::vector<std::string>{"Even", "Odd"}));
  TGroup* even = m_groups->FindGroup("Even");
  ASSERT_EQ(even->Count(), 100);
  for (int i = 1; i < even->Count(); ++i) {
    const TAlert* a = even->Alert(i - 1);
    const TAlert* b = even->Alert(i);
    ASSERT_GE(a->Session(), b->Session());
    if (a->Session() == b->Session()) {
      ASSERT_LT(a->Alerted(), b->Alerted());
    }
  }
  // After the rebuild, single additions go to their sorted place again.
  TAlert* newest = Add("Even", kPriorityLow, 1000, 99);
  EXPECT_EQ(even->Alert(0), newest);
}

// The purge cutoff is 5:00, and Old's session at 1:00 falls before it, so Old comes out dismissed.
// The two Large alerts stay in one group.
TEST(GroupSink, PurgeRebuildsTheGroupsFromTheKeptAlerts) {
  alerttest::RegisterAll();
  TAdvRef<TUsers> users = AdvNew<TUsers>();
  auto fold = [&](const char* user, double when) {
    TAdvRef<TVexaHit> hit = alerttest::MakeHit({.User = user, .Initiated = when});
    TUser* u = users->FindForHit(*hit);
    u->Sessions().AddHit(*hit);
    return u;
  };
  TUser* a = fold("alice", At(10, 0, 0));
  TUser* b = fold("bob", At(11, 0, 0));
  auto give = [](TUser* user, const char* name, double alerted) {
    TAdvRef<TAlert> alert = MakeAlert(name, kPriorityLow, alerted, DateTimeSeconds(alerted));
    user->Alerts().Insert(user->Alerts().Count(), alert.Detach());
  };
  give(a, "Large", At(10, 0, 0));
  give(b, "Large", At(11, 0, 0));
  give(b, "Old", At(1, 0, 0));
  TAlert* old = static_cast<TAlert*>(b->Alerts().GetItem(1));
  // Share adds a reference of the test's own, so the alert can still be read however the purge
  // treats b's list.
  TAdvRef<TAlert> holdOld = TAdvRef<TAlert>::Share(old);

  TAdvRef<TGroups> groups = AdvNew<TGroups>();
  TAdvRef<TOnlineUsers> active = AdvNew<TOnlineUsers>();
  TAdvRef<TOfflineUsers> idle = AdvNew<TOfflineUsers>();
  TActivityPurge purge;
  purge.CutoffSeconds = DateTimeSeconds(At(5, 0, 0));
  purge.Now = At(12, 0, 0);
  {
    // The sink lives in its own block, so it is destroyed before the groups are checked.
    TAlertGroupSink sink(*groups);
    users->Purge(purge, *active, *idle, &sink);
  }
  EXPECT_TRUE(holdOld->Dismissed());
  EXPECT_EQ(GroupNames(*groups), (std::vector<std::string>{"Large"}));
  TGroup* large = groups->FindGroup("Large");
  ASSERT_EQ(large->Count(), 2);
  // Two users fire the same trigger: the later session comes first.
  EXPECT_EQ(large->Alert(0)->Session(), DateTimeSeconds(At(11, 0, 0)));
}

}  // namespace

namespace {

// Alerts on a user and on a session are saved in the users file and loaded back. Retain gives the
// user's list its own reference while own keeps another; the session gets its alert through
// AddAlert.
TEST(AlertState, AlertsOfUsersAndSessionsSurviveTheUsersFile) {
  alerttest::RegisterAll();
  const std::string file = vexatest::MakeTempFolder("users") + "/Default.Users";
  TAdvRef<TUsers> users = AdvNew<TUsers>();
  TAdvRef<TVexaHit> hit = alerttest::MakeHit({.User = "u5", .Initiated = At(9, 0, 0)});
  TUser* user = users->FindForHit(*hit);
  TSession* session = user->Sessions().AddHit(*hit);
  TAdvRef<TAlert> own = MakeAlert("Large", kPriorityHigh, At(9, 0, 0), session->Start());
  own->Hits().AddRange(1, 2);
  own->SetIP(0x0A000001);
  user->Alerts().Insert(0, own->Retain());
  TAdvRef<TAlert> timed = MakeAlert("Long", kPriorityLow, At(9, 0, 0), session->Start());
  session->AddAlert(timed.Get());
  SaveUsersFile(*users, file);

  TAdvRef<TUsers> loaded = AdvNew<TUsers>();
  // LoadUsersFile returns an empty string on success.
  ASSERT_EQ(LoadUsersFile(*loaded, file), "");
  TUser* back = loaded->FindUser("u5");
  ASSERT_NE(back, nullptr);
  auto* list = AdvCast<TAlerts>(&back->Alerts());
  ASSERT_NE(list, nullptr);
  // Lookup ignores case: "large" finds the Large alert.
  TAlert* alert = list->FindAlert("large");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Priority(), kPriorityHigh);
  EXPECT_EQ(alert->Hits().MemberCount(), 2);
  EXPECT_EQ(alert->IP(), 0x0A000001u);
  // The session's alert list comes back as a sorted TAlerts.
  auto* sessionList = AdvCast<TAlerts>(&back->Sessions().GetSession(0)->Alerts());
  ASSERT_NE(sessionList, nullptr);
  EXPECT_TRUE(sessionList->Sorted());
  ASSERT_NE(sessionList->FindAlert("Long"), nullptr);
}

}  // namespace
