/*
 * Tests TUserAccounts against passwd- and group-format files written by Machine into a temporary
 * folder, and finally against the system database. They check which accounts count as normal
 * users, which groups are offered and in what order their members come, that a group line far
 * longer than usual is read whole, that a failed Load empties every list, which server names are
 * accepted, how login.defs limits are parsed and how a domain is taken from an account name.
 */
#include "platform/UserAccounts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/SystemInfo.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using Names = std::vector<std::string>;

// A machine with system accounts, personal groups, a directory-style user
// (a large id) and a member that no passwd entry has.
constexpr const char* kPasswd =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
    "anna.berg:x:1001:1001:Anna Berg:/home/anna.berg:/bin/bash\n"
    "bob:x:1002:2000:Bob:/home/bob:/bin/bash\n"
    "carl:x:1003:1003:Carl:/home/carl:/bin/bash\n"
    "dora:x:1668601104:2001:Dora:/home/dora:/bin/bash\n";
// Of these groups the tests expect only sales, finance and it to be offered; sales (2000) and
// finance (2001) are also the primary groups of bob and dora.
constexpr const char* kGroup =
    "root:x:0:\n"
    "sudo:x:27:anna.berg\n"
    "anna.berg:x:1001:\n"
    "sales:x:2000:carl,daemon\n"
    "finance:x:2001:\n"
    "it:x:2002:ghost,carl\n"
    "carl:x:1003:carl\n"
    "nogroup:x:65534:\n";

// The folder path ends in "/" so file names are appended directly; each Machine gets its own
// temporary folder.
struct Machine {
  Machine() : Folder(vexatest::MakeTempFolder("accounts") + "/") {
    vexatest::WriteFileText(Folder + "passwd", kPasswd);
    vexatest::WriteFileText(Folder + "group", kGroup);
  }
  // Returns a new object each call, with empty lists until Load is called.
  platform::TUserAccounts Accounts() const {
    return platform::TUserAccounts(Folder + "passwd", Folder + "group");
  }
  std::string Folder;
};

// Members appends to the vector it is given, so this helper starts from an empty one to get just
// the group's members.
Names MembersOf(const platform::TUserAccounts& accounts, const std::string& group) {
  Names names;
  accounts.Members(group, names);
  return names;
}

TEST(UserAccounts, ListsNormalUsersAndTheGroupsOfPeople) {
  Machine machine;
  platform::TUserAccounts accounts = machine.Accounts();
  accounts.SetServer("*");
  ASSERT_TRUE(accounts.Load()) << accounts.Error();
  // Users keep passwd order; root and daemon fall below the limit of 1000 and nobody is left out,
  // while dora's large id still counts.
  EXPECT_EQ(accounts.Users(), (Names{"anna.berg", "bob", "carl", "dora"}));
  // System groups, personal groups and nogroup are left out; all are local.
  EXPECT_EQ(accounts.LocalGroups(), (Names{"sales", "finance", "it"}));
  EXPECT_TRUE(accounts.GlobalGroups().empty());
}

TEST(UserAccounts, MembersAreTheListedNamesThenThePrimaryMembers) {
  Machine machine;
  platform::TUserAccounts accounts = machine.Accounts();
  ASSERT_TRUE(accounts.Load());
  // The listed name carl comes first, then bob, whose primary group id 2000 is sales.
  EXPECT_EQ(MembersOf(accounts, "sales"), (Names{"carl", "bob"}));  // daemon is a system account
  // Group names are matched without regard to case.
  EXPECT_EQ(MembersOf(accounts, "SALES"), (Names{"carl", "bob"}));
  EXPECT_EQ(MembersOf(accounts, "finance"), (Names{"dora"}));
  EXPECT_EQ(MembersOf(accounts, "it"), (Names{"ghost", "carl"}));  // not in passwd: kept
  // anna.berg is listed in sudo, but a group that is not offered yields no members.
  EXPECT_TRUE(MembersOf(accounts, "sudo").empty());                // not offered
  EXPECT_TRUE(MembersOf(accounts, "unknown").empty());
  Names into{"first"};
  accounts.Members("finance", into);
  EXPECT_EQ(into, (Names{"first", "dora"}));
}

TEST(UserAccounts, AGroupLongerThanTheFirstBufferIsReadWhole) {
  Machine machine;
  std::string members;
  // The line holds 6000 names: 10·1 + 90·2 + 900·3 + 5000·4 = 22890 digits, plus 36000 letters and
  // 5999 commas, 64889 characters in all.
  for (int i = 0; i < 6000; ++i) members += (i ? ",member" : "member") + std::to_string(i);
  vexatest::WriteFileText(machine.Folder + "group", "big:x:3000:" + members + "\nit:x:2002:\n");
  platform::TUserAccounts accounts = machine.Accounts();
  ASSERT_TRUE(accounts.Load()) << accounts.Error();
  // big (id 3000) is offered, and it stays offered with no members at all.
  EXPECT_EQ(accounts.LocalGroups(), (Names{"big", "it"}));
  const Names big = MembersOf(accounts, "big");
  ASSERT_EQ(big.size(), 6000u);
  EXPECT_EQ(big.back(), "member5999");
}

TEST(UserAccounts, AnUnreadableDatabaseLeavesEveryListEmpty) {
  Machine machine;
  platform::TUserAccounts accounts = machine.Accounts();
  ASSERT_TRUE(accounts.Load());
  // The group file is removed after a successful load, so the lists filled by that load must not
  // survive the failing one.
  std::remove((machine.Folder + "group").c_str());
  EXPECT_FALSE(accounts.Load());
  EXPECT_TRUE(accounts.Users().empty());
  EXPECT_TRUE(accounts.LocalGroups().empty());
  EXPECT_TRUE(MembersOf(accounts, "sales").empty());
  // The error names the file that could not be read.
  EXPECT_NE(accounts.Error().find(machine.Folder + "group"), std::string::npos) << accounts.Error();

  // A missing passwd file fails the same way, with its path in the error.
  platform::TUserAccounts noUsers(machine.Folder + "missing", machine.Folder + "group");
  EXPECT_FALSE(noUsers.Load());
  EXPECT_NE(noUsers.Error().find("missing"), std::string::npos);
}

TEST(UserAccounts, OnlyThisMachineCanBeRead) {
  Machine machine;
  platform::TUserAccounts accounts = machine.Accounts();
  const std::string host = platform::ComputerName();
  // An empty name, "*", "\\localhost" and this machine's name, with or without the leading
  // backslashes, are all accepted and reported back as the bare host name.
  for (std::string server :
       {std::string(), std::string("*"), std::string("\\\\localhost"), "\\\\" + host, host}) {
    accounts.SetServer(server);
    EXPECT_TRUE(accounts.Load()) << server;
    EXPECT_EQ(accounts.Server(), host) << server;
  }
  // Another machine's name is kept as given, but Load refuses it and leaves the lists empty.
  accounts.SetServer("\\\\server");
  EXPECT_EQ(accounts.Server(), "\\\\server");
  EXPECT_FALSE(accounts.Load());
  EXPECT_TRUE(accounts.LocalGroups().empty());
  EXPECT_TRUE(accounts.Users().empty());
  EXPECT_NE(accounts.Error().find("Only this machine's"), std::string::npos) << accounts.Error();
}

TEST(UserAccounts, LimitsComeFromLoginDefs) {
  const std::string folder = vexatest::MakeTempFolder("logindefs") + "/";
  vexatest::WriteFileText(folder + "login.defs",
                          "# UID_MIN 7\n"
                          "UID_MIN\t\t  500\n"
                          "UID_MAX 60000\n"
                          "GID_MIN twelve\n"
                          "GID_MINIMUM 9\n");
  // The commented line is skipped, tabs and spaces both separate key from value, "twelve" is not a
  // number and GID_MINIMUM is a different key, so only UID_MIN takes effect.
  const platform::TAccountLimits limits = platform::ReadAccountLimits(folder + "login.defs");
  EXPECT_EQ(limits.UidMin, 500u);
  EXPECT_EQ(limits.GidMin, 1000u);  // said badly: the default
  const platform::TAccountLimits none = platform::ReadAccountLimits(folder + "missing");
  EXPECT_EQ(none.UidMin, 1000u);
  EXPECT_EQ(none.GidMin, 1000u);

  Machine machine;
  // With both limits zero, root (0) and daemon (1) count as normal users.
  platform::TUserAccounts low(machine.Folder + "passwd", machine.Folder + "group", {0, 0});
  ASSERT_TRUE(low.Load());
  EXPECT_EQ(low.Users().front(), "root");
  // Seven passwd entries, less nobody, leave six.
  EXPECT_EQ(low.Users().size(), 6u);  // nobody is never a normal account
}

TEST(UserAccounts, TheDomainOfAnAccountName) {
  EXPECT_EQ(platform::TUserAccounts::DomainOfAccount("CORP\\jsmith"), "CORP");
  // For name@domain the domain is the first label of the part after "@".
  EXPECT_EQ(platform::TUserAccounts::DomainOfAccount("jsmith@corp.example.com"), "corp");
  EXPECT_EQ(platform::TUserAccounts::DomainOfAccount("jsmith"), "");
}

TEST(UserAccounts, TheSystemDatabaseIsReadable) {
  platform::TUserAccounts accounts;
  accounts.SetServer("*");
  ASSERT_TRUE(accounts.Load()) << accounts.Error();
  // On the real system root is never among the normal users.
  EXPECT_EQ(std::count(accounts.Users().begin(), accounts.Users().end(), "root"), 0);
  EXPECT_TRUE(accounts.Available());
  EXPECT_FALSE(accounts.Domain().empty());
}

}  // namespace
