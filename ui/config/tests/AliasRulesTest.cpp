// The alias docks' rules without a window: the Unassigned list and its find
// text, the add and delete commands, the alias editor's checks, the quick
// alias and the batch resolver, on a real (unopened) engine.
#include <QtTest>
#include <atomic>
#include <set>
#include <thread>

#include "ui/config/AliasCommands.h"
#include "ui/config/AliasEditor.h"
#include "ui/config/AliasResolver.h"
#include "ui/config/AliasRows.h"
#include "ui/config/AliasUnassigned.h"
#include "ui/config/QuickAlias.h"
#include "ui/config/tests/AliasWorld.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// Joins the rows the list shows now, each followed by "|", so a single comparison checks both
// which rows pass the filter and their order; an empty list gives an empty string.
QString Shown(const TAliasUnassigned& list) {
  std::string out;
  for (int row = 0; row < list.Count(); ++row) out += std::string(list.Text(row)) + "|";
  return QString::fromStdString(out);
}

// Writes each alias as "Name=patterns|" in table order, so a test sees the grouping, the pattern
// order and the alias order in one string.
QString Aliases(const TAliases& table) {
  std::string out;
  for (int i = 0; i < table.Count(); ++i)
    out += table.Alias(i)->Name() + "=" + table.Alias(i)->PatternsText() + "|";
  return QString::fromStdString(out);
}

}  // namespace

class AliasRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Eight users are added and "alice" is covered by the "Alice" alias, so seven are unassigned;
  // the expected order puts the addresses first and sorts names without regard to case ("Bob
  // Smith", "bobby", "ROBERT").
  void UnassignedListsUnknownUsersSortedAndFindsByMaskOrText() {
    TAliasWorld w;
    for (const char* name :
         {"10.1.2.3", "bobby", "10.2.0.1", "Bob Smith", "ROBERT", "alice", "10.1.9.9", "x[bob"})
      w.AddUser(name);
    w.AddAlias(TAliasKind::UserNames, "Alice", {"alice"});
    TAliasUnassigned list;
    list.Rebuild(w.Engine(), TAliasKind::UserNames);
    QCOMPARE(Shown(list), QString("10.1.2.3|10.1.9.9|10.2.0.1|Bob Smith|bobby|ROBERT|x[bob|"));

    // Each case sets the find text, then checks the shown rows and whether the text was taken as a
    // mask; surrounding spaces are trimmed, since "  ob " still matches "bobby", and an empty text
    // shows every row and reports no mask.
    const struct {
      const char* Find;
      const char* Shown;
      bool ByMask;
    } cases[] = {
        {"10.1.*", "10.1.2.3|10.1.9.9|", true},
        {"  ob ", "Bob Smith|bobby|ROBERT|x[bob|", true},  // contained, any case
        {"BOB*", "Bob Smith|bobby|", true},                // a mask (no text holds "BOB*")
        {"[bo", "x[bob|", false},                          // no mask: by text
        {"nobody", "", true},
        {"", "10.1.2.3|10.1.9.9|10.2.0.1|Bob Smith|bobby|ROBERT|x[bob|", false},
    };
    for (const auto& c : cases) {
      list.SetFindText(c.Find);
      QCOMPARE(Shown(list), QString(c.Shown));
      QCOMPARE(list.FindsByMask(), c.ByMask);
    }
    // A rebuild keeps the find text; the direction reverses the rows.
    list.SetFindText("10.1.*");
    // The new user only appears after Rebuild, which keeps the "10.1.*" filter; with descending
    // order the three matches come in reverse, while Total still counts all eight unassigned
    // users, not just the rows shown.
    w.AddUser("10.1.0.7");
    list.Rebuild(w.Engine(), TAliasKind::UserNames);
    list.SetDescending(true);
    QCOMPARE(Shown(list), QString("10.1.9.9|10.1.2.3|10.1.0.7|"));
    QCOMPARE(list.Total(), 8);
  }

  // The department list is built from user alias names, not users: "Front Desk" is listed once
  // although it is also a user name, "Lab" is listed although it holds only a mask, and plain
  // users such as "carol" are not listed.
  void DepartmentsListUserAliasNamesOnceAndSitesListNothing() {
    TAliasWorld w;
    w.AddUser("Front Desk");
    w.AddUser("u101");  // seen before its alias was made
    w.AddUser("carol");
    w.AddAlias(TAliasKind::UserNames, "Front Desk", {"u101"});
    w.AddAlias(TAliasKind::UserNames, "Lab", {"10.9.*"});
    w.AddAlias(TAliasKind::Departments, "Sales", {"carol"});
    TAliasUnassigned list;
    list.Rebuild(w.Engine(), TAliasKind::Departments);
    QCOMPARE(Shown(list), QString("Front Desk|Lab|"));
    // The same list object is rebuilt for site names and comes out empty.
    list.Rebuild(w.Engine(), TAliasKind::SiteNames);
    QCOMPARE(list.Count(), 0);
  }

  // For every alias kind, the list's Known must give the same answer as the table's IsKnown. The
  // texts vary case and trailing spaces, and include addresses, masks, alias names and an empty
  // string.
  void KnownAgreesWithTheTablesOwnRule() {
    TAliasWorld w;
    w.AddAlias(TAliasKind::UserNames, "Lab", {"lab1", "10.1.*"});
    w.AddAlias(TAliasKind::UserNames, "Front Desk", {"u101"});
    w.AddAlias(TAliasKind::UserNames, "Miscellaneous", {"odd"});
    w.AddAlias(TAliasKind::SiteNames, "Servers", {"10.2.*", "mail@corp.example"});
    w.AddAlias(TAliasKind::Departments, "Sales", {"Front Desk", "carol"});
    w.AddAlias(TAliasKind::Departments, "Stock", {"10.*"});  // wildcards name nothing here
    const char* const texts[] = {"lab",
                                 "LAB1",
                                 "Lab1 ",
                                 "10.1.2.3",
                                 "10.2.3.4",
                                 "u101",
                                 "front desk",
                                 "FRONT DESK",
                                 "odd",
                                 "Miscellaneous",
                                 "carol",
                                 "10.9.9.9",
                                 "intranet",
                                 "x@corp.example",
                                 "MAIL@corp.example",
                                 "Sales",
                                 "sales",
                                 "",
                                 "Stock",
                                 "dave"};
    // Begin is called on each table before Known and End after the loop; a failure message names
    // the kind index and the text.
    for (int k = 0; k < kAliasKindCount; ++k) {
      TAliases& table = AliasTable(w.Engine(), TAliasKind(k));
      TAliasUnassigned list;
      list.Begin(table);
      for (const char* text : texts)
        QVERIFY2(list.Known(text) == table.IsKnown(text),
                 (std::to_string(k) + ": " + text).c_str());
      list.End();
    }
  }

  // The arguments are the row count, the focused row (-1 for none), the typed text and a row
  // reader. The search runs after the focus and ignores case: "b" from row 1 gives 2 ("beta"), and
  // from row 2 it wraps past "charlie" and "alpha" to 1 ("Bravo"). The longer "br" keeps row 1
  // because it still matches, and no match gives -1.
  void TypedPrefixJumpsCyclicallyFromTheFocusedRow() {
    const std::vector<std::string> rows = {"alpha", "Bravo", "beta", "charlie"};
    auto text = [&](int row) { return std::string_view(rows[size_t(row)]); };
    QCOMPARE(FindTypedPrefix(4, -1, "b", text), 1);
    QCOMPARE(FindTypedPrefix(4, 1, "b", text), 2);
    QCOMPARE(FindTypedPrefix(4, 2, "b", text), 1);   // wraps round
    QCOMPARE(FindTypedPrefix(4, 1, "br", text), 1);  // a longer text stays
    QCOMPARE(FindTypedPrefix(4, 0, "z", text), -1);
  }

  void AddingToAGroupAsNewGroupsAndAsManyReachTheHostIndex() {
    TAliasWorld w;
    TAliasCommands commands(w.App, w.Prompts, TAliasKind::UserNames);
    w.AddAlias(TAliasKind::UserNames, "Lab", {"lab1"});
    QVERIFY(commands.AddToAlias({"10.1.2.3", "x[a", "lab1"}, 0));
    QCOMPARE(Aliases(commands.Table()), QString("Lab=lab1, 10.1.2.3|"));
    // The host index maps the new pattern to the alias at once, and the app is told to refresh its
    // views.
    QCOMPARE(w.Engine().Hosts().Lookup("10.1.2.3"), std::string("Lab"));
    QVERIFY(w.App.LastCommandIs("RefreshViews"));
    QCOMPARE(w.Prompts.Asked.size(), size_t(1));  // the refused text, told
    QVERIFY(w.Prompts.Asked[0].find("'x[a' cannot be a pattern") != std::string::npos);

    // As a new group: named by the first text's suggestion, holding all.
    TAdvRef<TAlias> proposal = commands.NewGroupProposal({"CORP\\jsmith", "jsmith@corp.example"});
    // The proposal is named after the suggestion for the first text ("Jsmith" from "CORP\\jsmith")
    // and holds every text as a pattern, in order.
    QCOMPARE(proposal->Name(), std::string("Jsmith"));
    QCOMPARE(proposal->PatternsText(), std::string("CORP\\jsmith, jsmith@corp.example"));
    // AddNewAlias returns the index of the alias that holds the patterns: 1 for the new group.
    // "LAB" matches "Lab" in other capitals, so "lab2" is appended there and 0 comes back.
    QCOMPARE(commands.AddNewAlias(*proposal), 1);
    // A new group named like an existing one adds to it, losing nothing.
    auto again = AdvNew<TAlias>("LAB");
    again->Add("lab2");
    QCOMPARE(commands.AddNewAlias(*again), 0);
    QCOMPARE(Aliases(commands.Table()),
             QString("Lab=lab1, 10.1.2.3, lab2|Jsmith=CORP\\jsmith, jsmith@corp.example|"));

    // Many: each text under its own suggestion.
    QVERIFY(commands.AddMultipleNewGroups({"DOM\\ann", "ann@x.example", "DOM\\bo", "[z"}));
    QCOMPARE(Aliases(commands.Table()),
             QString("Lab=lab1, 10.1.2.3, lab2|Jsmith=CORP\\jsmith, jsmith@corp.example|"
                     "Ann=DOM\\ann, ann@x.example|Bo=DOM\\bo|"));
    QCOMPARE(w.Engine().Hosts().Lookup("ann@x.example"), std::string("Ann"));
  }

  // Each delete call asks exactly once. Several rows get the generic question and a single row is
  // named in it. The indexes may come in any order.
  void DeletingAsksOnceWithTheMessageOfTheCount() {
    TAliasWorld w;
    TAliasCommands commands(w.App, w.Prompts, TAliasKind::SiteNames);
    for (const char* name : {"News", "Mail", "Video", "Shop"})
      w.AddAlias(TAliasKind::SiteNames, name, {std::string(name) + ".example"});
    // One answer is queued per call: the first call is refused, so all four rows stay.
    w.Prompts.Answers = {TPrompts::TAnswer::No, TPrompts::TAnswer::Yes, TPrompts::TAnswer::Yes};
    QVERIFY(!commands.DeleteAliases({0, 2, 3}));
    QCOMPARE(commands.Table().Count(), 4);
    QVERIFY(commands.DeleteAliases({3, 0, 2}));
    QCOMPARE(Aliases(commands.Table()), QString("Mail=Mail.example|"));
    QVERIFY(commands.DeleteAliases({0}));
    QCOMPARE(w.Prompts.Asked,
             (std::vector<std::string>{
                 "Confirm: Vexa: Are you sure you want to delete the selected rows?",
                 "Confirm: Vexa: Are you sure you want to delete the selected rows?",
                 "Confirm: Vexa: Are you sure you want to delete 'Mail'?"}));
    // ClearAll on an empty table returns false without a prompt, so Asked stays at three.
    QVERIFY(!commands.ClearAll());  // empty: nothing asked
    QCOMPARE(w.Prompts.Asked.size(), size_t(3));
    // With its alias deleted, "News.example" is no longer mapped, and Lookup returns the text
    // itself.
    QCOMPARE(w.Engine().Hosts().Lookup("News.example"), std::string("News.example"));
  }

  // TAliasRows orders display rows only; AliasIndexes maps rows to table indexes. By name
  // (ascending, any case) the order is Archive, image, web. By patterns descending it is ".zip,
  // .7z", ".html", ".GIF". The table keeps "web" at index 0.
  void RowsSortByNameOrPatternsWithoutReorderingTheTable() {
    TAliasWorld w;
    w.AddAlias(TAliasKind::FileTypes, "web", {".html"});
    w.AddAlias(TAliasKind::FileTypes, "Archive", {".zip", ".7z"});
    w.AddAlias(TAliasKind::FileTypes, "image", {".GIF"});
    TAliases& table = w.Engine().FileTypes();
    TAliasRows rows;
    rows.Rebuild(table, TAliasRows::kName, false);
    QCOMPARE(rows.AliasIndexes({0, 1, 2}), (std::vector<int>{1, 2, 0}));
    rows.Rebuild(table, TAliasRows::kPatterns, true);
    QCOMPARE(rows.AliasIndexes({0, 1, 2}), (std::vector<int>{1, 0, 2}));
    // RowOf is the reverse mapping: alias 0 ("web") sits in row 1 of the patterns order.
    QCOMPARE(rows.RowOf(0), 1);
    QCOMPARE(table.Alias(0)->Name(), std::string("web"));
    // The patterns footer counts patterns across all aliases (1 + 2 + 1 = 4) under the given
    // label; the name footer counts aliases.
    QCOMPARE(AliasPatternsFooter(table, "Items"), std::string("Items: 4"));
    QCOMPARE(AliasNameFooter(table), std::string("Total: 3"));
  }

  // Check returns the first problem as text, or an empty string. The problems are a blank name, a
  // name held by another alias in any case, or the first pattern that cannot be used, with its
  // reason. "SALES" passes because it is the edited alias's own name.
  void AliasEditorChecksTheNameAndEveryPattern() {
    TAliasWorld w;
    w.AddAlias(TAliasKind::UserNames, "Sales", {"u1"});
    w.AddAlias(TAliasKind::UserNames, "Lab", {});
    TAliases& table = w.Engine().UserNames();
    TAliasEditorModel editor(table, *table.Alias(0));
    QCOMPARE(editor.PatternsText, std::string("u1"));
    const struct {
      const char* Name;
      const char* Patterns;
      const char* Message;
    } cases[] = {
        {"  ", "u1", "You must set the name of the Alias."},
        {"lab", "u1", "An Alias with that name already exists."},
        {"SALES", "u1\nx[a\n", "The pattern 'x[a' cannot be used: 'x[a' is an invalid mask at (4)"},
        {"SALES", "u1\n\n u2\r\nu1\n10.1.*", ""},  // same name in other capitals
    };
    for (const auto& c : cases) {
      editor.Name = c.Name;
      editor.PatternsText = c.Patterns;
      QCOMPARE(editor.Check(), std::string(c.Message));
    }
    // Apply splits the patterns on line breaks, "\r\n" included, and drops empty lines and the
    // repeated "u1". It keeps the leading space of " u2", hence "u1,  u2, 10.1.*". The
    // pattern-less "Lab" stays "Lab=".
    editor.Apply();
    QCOMPARE(Aliases(table), QString("SALES=u1,  u2, 10.1.*|Lab=|"));
  }

  // Open suggests a name for the item. Apply adds the alias, renames the running user so only
  // "Jsmith" remains, updates the host index and refreshes the views.
  void QuickAliasSuggestsAndAppliesToTheRunningActivity() {
    TAliasWorld w;
    w.AddUser("CORP\\jsmith");
    w.AddUser("jsmith");
    TQuickAliasModel quick(w.Engine());
    quick.Open("CORP\\jsmith");
    QCOMPARE(quick.As, std::string("Jsmith"));
    QCOMPARE(quick.Check(), std::string());
    quick.Apply(w.App);
    QCOMPARE(Aliases(w.Engine().UserNames()), QString("Jsmith=CORP\\jsmith|"));
    QVERIFY(w.Engine().Users().FindUser("Jsmith"));
    QVERIFY(!w.Engine().Users().FindUser("CORP\\jsmith"));
    QCOMPARE(w.Engine().Hosts().Lookup("CORP\\jsmith"), std::string("Jsmith"));
    QVERIFY(w.App.LastCommandIs("RefreshViews"));

    // Here the suggestion would equal the item, so As stays empty and Check refuses it.
    quick.Open("jsmith");
    QCOMPARE(quick.As, std::string());  // the suggestion is the item itself
    QCOMPARE(quick.Check(), std::string("You must specify an name."));
    // SetTable picks the target table by index, and is called both before and after Open. ".HTML"
    // gets "HTML File", which Lookup then finds for ".html" in lower case.
    quick.SetTable(2);  // file types
    quick.Open(".HTML");
    quick.SetTable(2);
    QCOMPARE(quick.As, std::string("HTML File"));
    quick.Apply(w.App);
    QCOMPARE(w.Engine().FileTypes().Lookup(".html"), std::string("HTML File"));
    // Table 1 has no aliases yet, so Names is empty. An unusable pattern makes Check return a
    // message beginning with its refusal, even with a name given.
    quick.SetTable(1);
    QCOMPARE(quick.Names(), std::vector<std::string>());
    quick.Open("10.[1");
    quick.SetTable(1);
    quick.As = "Servers";
    QVERIFY(quick.Check().find("'10.[1' cannot be a pattern") == 0);
  }

  void ResolverMakesUserAliasesOnTheMainThread() {
    TAliasWorld w;
    for (const char* name : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "printer"}) w.AddUser(name);
    TAliasResolver resolver(w.App);
    resolver.SetThreadCount(2);
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> offMain{true};
    // The lookup notes whether it ever ran on the main thread and returns an empty name for one
    // address. Otherwise it names the host after the address's lowest byte, so two of the three
    // addresses resolve.
    resolver.SetLookup([&](uint32_t address) -> std::string {
      if (std::this_thread::get_id() == main) offMain = false;
      return address == 0x0A000002 ? std::string() : "host" + std::to_string(address & 0xFF);
    });
    std::vector<std::string> statuses;
    bool finished = false;
    resolver.OnStatus = [&](const std::string& text) { statuses.push_back(text); };
    resolver.OnFinished = [&] { finished = true; };
    std::atomic<int> posted{0};
    resolver.OnPosted = [&] { ++posted; };
    QVERIFY(!resolver.Start({"printer", "10.1.2.3:80"}));  // no address: nothing starts
    QCOMPARE(w.App.ProgressTotal, int64_t(0));

    TAliasUnassigned list;
    list.Rebuild(w.Engine(), TAliasKind::UserNames);
    // Of the four unassigned users, only the three addresses count towards progress, and the app
    // is busy while they run.
    QVERIFY(resolver.Start(list.Texts({0, 1, 2, 3})));
    QCOMPARE(w.App.ProgressTotal, int64_t(3));
    QVERIFY(w.App.IsBusy());
    // Poll on the test thread delivers finished lookups and finally OnFinished; the wait gives up
    // after five seconds.
    QVERIFY(QTest::qWaitFor(
        [&] {
          resolver.Poll();
          return finished;
        },
        5000));
    QVERIFY(offMain);
    QVERIFY(posted > 0);
    QCOMPARE(resolver.Applied(), 2);
    std::set<std::string> got(statuses.begin(), statuses.end());
    // Statuses are compared as a set because workers finish in any order. An empty status is
    // expected as well, and the unresolved address yields no "Resolved" line.
    QCOMPARE(got, (std::set<std::string>{"", "Resolved 10.0.0.1 <-> host1.",
                                         "Resolved 10.0.0.3 <-> host3."}));
    QCOMPARE(w.Engine().Hosts().Lookup("10.0.0.3"), std::string("host3"));
    QVERIFY(w.Engine().Users().FindUser("host1"));
    QVERIFY(!w.App.IsBusy());
    QVERIFY(!resolver.Running());
  }

  // Every lookup blocks until release is set, so all forty are still pending when Stop is called.
  void StoppingOrClosingMidBatchDropsTheRestSafely() {
    TAliasWorld w;
    std::vector<std::string> addresses;
    for (int i = 1; i <= 40; ++i) addresses.push_back("10.0.1." + std::to_string(i));
    std::atomic<bool> release{false};
    auto slowLookup = [&](uint32_t address) -> std::string {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return "h" + std::to_string(address & 0xFF);
    };
    {
      TAliasResolver resolver(w.App);
      resolver.SetThreadCount(4);
      resolver.SetLookup(slowLookup);
      bool finished = false;
      resolver.OnFinished = [&] { finished = true; };
      QVERIFY(resolver.Start(addresses));
      // Stop comes before any lookup returns; the workers are released afterwards, and Poll must
      // still reach OnFinished while applying none of their results.
      resolver.Stop();
      release = true;
      QVERIFY(QTest::qWaitFor(
          [&] {
            resolver.Poll();
            return finished;
          },
          5000));
      QCOMPARE(resolver.Applied(), 0);  // stopped: late results are dropped
      QCOMPARE(w.Engine().UserNames().Count(), 0);
    }
    // Closing the window (destroying the resolver) while it runs.
    release = false;
    std::thread releaser;
    {
      TAliasResolver resolver(w.App);
      resolver.SetThreadCount(4);
      resolver.SetLookup(slowLookup);
      QVERIFY(resolver.Start(addresses));
      releaser = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
      });
    }
    // Joining first makes sure release has been set before the final checks.
    releaser.join();
    QVERIFY(!w.App.IsBusy());
    QCOMPARE(w.Engine().UserNames().Count(), 0);
  }
};

WIDGET_TEST(AliasRulesTest)
#include "AliasRulesTest.moc"
