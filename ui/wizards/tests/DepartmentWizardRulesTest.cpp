// The department wizard's rules on fixed users and groups: the page order,
// the messages that keep a page, the server check's reloads, the group and
// user steps, the assignment loop with its conflicts, and that the given
// departments table is never written.
#include <QtTest>

#include "app/Vexas.h"
#include "classify/Aliases.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/DepartmentWizardRules.h"
#include "ui/wizards/ListedAccounts.h"

namespace {

using Names = std::vector<std::string>;
using Page = TDepartmentPage;

// The static's initializer runs RegisterVexaClasses once per process, whichever test builds the
// first World.
void Registered() {
  static const bool registered = (RegisterVexaClasses(), true);
  (void)registered;
}

// sales and finance share dave; it has no members.
TListedAccounts Office() {
  // Domain "CORP". The group list comes out alphabetical (finance, it, sales), which the tests
  // rely on when they toggle by index.
  return TListedAccounts(
      {{"sales", {"anna.berg", "bob", "dave"}}, {"finance", {"carl", "dave"}}, {"it", {}}}, "CORP");
}

// The Departments initializer registers the classes before the first AdvNew. The rules are built
// on the first Rules() call with the address of Source, so a test may set up Source, Departments
// and UserNames beforehand and change Source's fields afterwards.
struct World {
  World() : Departments((Registered(), AdvNew<TDepartments>())), UserNames(AdvNew<TAliases>()) {}

  TDepartmentWizardRules& Rules() {
    if (!m_rules)
      m_rules = std::make_unique<TDepartmentWizardRules>(&Source, *Departments, *UserNames);
    return *m_rules;
  }

  // Ticks the named entries of a selection.
  static void Tick(TStringSelection& selection, const Names& names) {
    // Only unticked matching entries are toggled, so ticking a name twice leaves it ticked and
    // names the selection does not offer are ignored.
    for (const std::string& name : names)
      for (size_t i = 0; i < selection.Entries().size(); ++i)
        if (selection.Entries()[i].Name == name && !selection.Entries()[i].Checked)
          selection.Toggle(int(i));
  }

  // Welcome to the user step with these groups and users ticked.
  TDepartmentMove ToUsers(const Names& groups, const Names& users) {
    TDepartmentWizardRules& rules = Rules();
    // A welcome step that leads anywhere but the server page is reported as staying on Welcome,
    // with a message, so Stays() is true for the caller.
    if (rules.WelcomeNext().Page != Page::DomainController) return {Page::Welcome, "unavailable"};
    if (TDepartmentMove move = rules.ServerNext(); move.Stays()) return move;
    Tick(rules.Groups(), groups);
    if (TDepartmentMove move = rules.GroupsNext(); move.Stays()) return move;
    Tick(rules.Users(), users);
    return rules.UsersNext();
  }

  // Returns "(none)" for a missing department, which tells it apart from a department that exists
  // with no patterns (an empty list).
  static Names Patterns(TDepartments& table, const std::string& department) {
    const int index = table.IndexOfAlias(department);
    Names out;
    if (index < 0) return {"(none)"};
    for (int i = 0; i < table.Alias(index)->Count(); ++i)
      out.push_back(table.Alias(index)->GetItem(i));
    return out;
  }

  TListedAccounts Source = Office();
  TAdvRef<TDepartments> Departments;
  TAdvRef<TAliases> UserNames;

 private:
  std::unique_ptr<TDepartmentWizardRules> m_rules;
};

}  // namespace

// Each slot builds its own World, so no test sees another's rules, source or tables.
class DepartmentWizardRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // A directory group of 50 000 members fills, ticks, inverts and keeps the
  // user list in one go; names differing only in case are one user.
  void ALargeGroupFillsTheUserList() {
    Names members;
    for (int i = 0; i < 50000; ++i) members.push_back("user" + std::to_string(i));
    World w;
    w.Source = TListedAccounts({{"staff", members}, {"it", {"USER7", "admin"}}}, "CORP");
    TDepartmentWizardRules& rules = w.Rules();
    rules.WelcomeNext();
    rules.ServerNext();
    World::Tick(rules.Groups(), {"staff", "it"});
    QCOMPARE(rules.GroupsNext().Page, Page::Users);
    TStringSelection& users = rules.Users();
    // 50000 members plus admin: "USER7" from it merges with "user7", otherwise the count would be
    // 50002.
    QCOMPARE(users.Entries().size(), size_t(50001));
    QCOMPARE(users.Entries().front().Name, std::string("admin"));
    // Names are in string order, so "user9999" sorts after "user49999" and is last.
    QCOMPARE(users.Entries().back().Name, std::string("user9999"));
    users.SelectAll();
    QCOMPARE(users.Included().size(), size_t(50001));
    QVERIFY(users.Excluded().empty());
    // After SelectAll, toggling entry 0 unticks admin.
    users.Toggle(0);  // admin
    // Ticked users stay ticked when the groups step runs again.
    QCOMPARE(rules.GroupsNext().Page, Page::Users);
    QCOMPARE(users.Included().size(), size_t(50000));
    QCOMPARE(users.Excluded(), Names{"admin"});
    // Invert swaps ticked and unticked, leaving admin as the only ticked user.
    users.Invert();
    QCOMPARE(users.Included(), Names{"admin"});
    QVERIFY(users.Entries().front().Checked && !users.Entries().back().Checked);
    users.ClearSelection();
    QVERIFY(users.Included().empty());
    QCOMPARE(users.Excluded().size(), size_t(50001));
  }

  void UsersOfOneGroupAreFiledUnderItsDepartment() {
    World w;
    w.Departments->FindOrAddAlias("Board")->Add("ceo");
    const TDepartmentMove move = w.ToUsers({"sales"}, {"anna.berg", "bob"});
    QCOMPARE(int(move.Page), int(Page::Completing));
    TDepartments& work = w.Rules().WorkCopy();
    // Patterns are filed with the domain prefix, giving "CORP\\" before each ticked user.
    QCOMPARE(w.Patterns(work, "sales"), (Names{"CORP\\anna.berg", "CORP\\bob"}));
    QCOMPARE(w.Patterns(work, "Board"), (Names{"ceo"}));  // what the table had stays
    // The table itself is untouched until the caller takes the work copy.
    QCOMPARE(w.Departments->Count(), 1);
    QCOMPARE(w.Patterns(*w.Departments, "Board"), (Names{"ceo"}));
  }

  void TheUserListOffersTheMembersOfTheTickedGroups() {
    World w;
    TDepartmentWizardRules& rules = w.Rules();
    QCOMPARE(rules.DomainText, std::string("CORP\\"));
    rules.WelcomeNext();
    QVERIFY(!rules.ServerNext().Stays());
    QCOMPARE(rules.Groups().Entries().size(), size_t(3));
    World::Tick(rules.Groups(), {"finance", "sales"});
    QVERIFY(!rules.GroupsNext().Stays());
    Names offered;
    for (const auto& entry : rules.Users().Entries()) {
      offered.push_back(entry.Name);
      QVERIFY(!entry.Checked);  // nothing is ticked for the user
    }
    // dave, a member of two groups, is offered once, and the list is sorted.
    QCOMPARE(offered, (Names{"anna.berg", "bob", "carl", "dave"}));
    // dave was found in both groups, in list order.
    const auto& entries = rules.UserGroups();
    const auto dave = std::find_if(entries.begin(), entries.end(),
                                   [](const auto& e) { return e.User == "dave"; });
    QVERIFY(dave != entries.end());
    QCOMPARE(dave->Groups, (Names{"finance", "sales"}));

    // Back to the groups: users ticked before stay ticked while still members.
    World::Tick(rules.Users(), {"bob", "carl"});
    World::Tick(rules.Groups(), {"it"});
    // Entry 0 is finance because the group list is alphabetical, so the ticked groups become it
    // and sales.
    rules.Groups().Toggle(0);  // finance off
    QVERIFY(!rules.GroupsNext().Stays());
    // carl belongs only to finance, so his tick goes when finance is dropped. bob is still a sales
    // member and stays ticked.
    QCOMPARE(rules.Users().Included(), (Names{"bob"}));
    QCOMPARE(rules.Users().Excluded(), (Names{"anna.berg", "dave"}));
  }

  void AUserOfTwoGroupsStopsAtTheConflictPage_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // With "new, no name" the blank name leaves dave unfiled, the same result as "ignore". The
    // name " Auditors " is expected to be filed without its spaces.
    QTest::addColumn<QString>("department");  // where dave ends up; empty: nowhere
    QTest::newRow("ignore") << int(TConflictChoice::Ignore) << 0 << ""
                            << "";
    QTest::newRow("first group") << int(TConflictChoice::AvailableGroup) << 0 << ""
                                 << "finance";
    QTest::newRow("second group") << int(TConflictChoice::AvailableGroup) << 1 << ""
                                  << "sales";
    QTest::newRow("existing") << int(TConflictChoice::ExistingDepartment) << 0 << ""
                              << "Board";
    QTest::newRow("new") << int(TConflictChoice::NewDepartment) << 0 << " Auditors "
                         << "Auditors";
    QTest::newRow("new, no name") << int(TConflictChoice::NewDepartment) << 0 << "  "
                                  << "";
  }
  void AUserOfTwoGroupsStopsAtTheConflictPage() {
    QFETCH(int, choice);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, department);
    World w;
    w.Departments->AddAlias("Board");
    QCOMPARE(int(w.ToUsers({"sales", "finance"}, {"anna.berg", "carl", "dave", "bob"}).Page),
             int(Page::Conflict));
    TDepartmentWizardRules& rules = w.Rules();
    QCOMPARE(rules.ConflictUser(), std::string("dave"));
    QCOMPARE(rules.ConflictGroups(), (Names{"finance", "sales"}));
    // The departments offered are the table's Board plus the two groups, sorted.
    QCOMPARE(rules.DepartmentNames(), (Names{"Board", "finance", "sales"}));
    QCOMPARE(int(rules.Choice), int(TConflictChoice::AvailableGroup));  // the preset
    rules.Choice = TConflictChoice(choice);
    // One index serves both lists: the group choice reads GroupIndex, the existing-department
    // choice reads DepartmentIndex.
    rules.GroupIndex = rules.DepartmentIndex = index;
    rules.NewDepartment = name.toStdString();
    // The loop goes on after the conflict: bob, later in the list, is filed.
    QCOMPARE(int(rules.ConflictNext().Page), int(Page::Completing));
    TDepartments& work = rules.WorkCopy();
    work.Reindex();
    QCOMPARE(w.Patterns(work, "finance"),
             department == "finance" ? (Names{"CORP\\carl", "CORP\\dave"}) : (Names{"CORP\\carl"}));
    QCOMPARE(w.Patterns(work, "sales"), department == "sales"
                                            ? (Names{"CORP\\dave", "CORP\\anna.berg", "CORP\\bob"})
                                            : (Names{"CORP\\anna.berg", "CORP\\bob"}));
    // For Board or the new Auditors, the department must exist in the work copy; sales is already
    // checked above.
    if (!department.isEmpty() && department != "sales")
      QVERIFY(w.Patterns(work, department.toStdString()) != Names{"(none)"});
    if (department.isEmpty())
      QVERIFY(!work.IsKnown("CORP\\dave"));
    else
      QCOMPARE(work.Lookup("CORP\\dave"), department.toStdString());
  }

  void AUserTheDepartmentsKnowIsSkipped() {
    World w;
    // dave is already matched by Board's pattern, so no conflict page appears and dave stays where
    // the table put him.
    w.Departments->FindOrAddAlias("Board")->Add("CORP\\dave");
    // dave is in two groups but known: no conflict page.
    QCOMPARE(int(w.ToUsers({"sales", "finance"}, {"dave", "carl"}).Page), int(Page::Completing));
    TDepartments& work = w.Rules().WorkCopy();
    QCOMPARE(w.Patterns(work, "Board"), (Names{"CORP\\dave"}));
    QCOMPARE(w.Patterns(work, "finance"), (Names{"CORP\\carl"}));
    // sales exists but is empty: none of its members were ticked besides dave, who was skipped.
    QCOMPARE(w.Patterns(work, "sales"), Names{});
  }

  void TheDomainPrefixAndTheUserAliasesNameTheUser_data() {
    QTest::addColumn<bool>("addDomain");
    QTest::addColumn<QString>("anna");
    QTest::addColumn<QString>("bob");
    QTest::newRow("with the domain") << true << "Anna Berg"
                                     << "CORP\\bob";
    QTest::newRow("without") << false << "anna.berg"
                             << "Bobby";
  }
  // A user alias whose pattern equals what would be filed replaces it with the alias name. With
  // the domain added, "CORP\\anna.berg" becomes "Anna Berg" and bob stays "CORP\\bob". Without it,
  // bare "bob" becomes "Bobby" and anna.berg stays as she is.
  void TheDomainPrefixAndTheUserAliasesNameTheUser() {
    QFETCH(bool, addDomain);
    QFETCH(QString, anna);
    QFETCH(QString, bob);
    World w;
    w.UserNames->FindOrAddAlias("Anna Berg")->Add("CORP\\anna.berg");
    w.UserNames->FindOrAddAlias("Bobby")->Add("bob");
    w.UserNames->Reindex();
    w.Rules().AddDomain = addDomain;
    QCOMPARE(int(w.ToUsers({"sales"}, {"anna.berg", "bob"}).Page), int(Page::Completing));
    QCOMPARE(w.Patterns(w.Rules().WorkCopy(), "sales"),
             (Names{anna.toStdString(), bob.toStdString()}));
  }

  void MessagesKeepTheirPage() {
    World w;
    TDepartmentWizardRules& rules = w.Rules();
    // The server step works without a welcome step first.
    QVERIFY(!rules.ServerNext().Stays());
    TDepartmentMove move = rules.GroupsNext();
    QCOMPARE(int(move.Page), int(Page::Groups));
    QCOMPARE(move.Message, std::string("You must select at least one group."));
    World::Tick(rules.Groups(), {"it"});
    move = rules.GroupsNext();
    // it has no members, so ticking only it keeps the groups page with kNoUsers.
    QCOMPARE(int(move.Page), int(Page::Groups));
    QCOMPARE(move.Message, std::string(TDepartmentWizardRules::kNoUsers));
    World::Tick(rules.Groups(), {"sales"});
    QVERIFY(!rules.GroupsNext().Stays());
    move = rules.UsersNext();
    QCOMPARE(int(move.Page), int(Page::Users));
    QCOMPARE(move.Message, std::string("You must select at least one user."));
  }

  void TheServerIsReadAgainOnlyWhenItChangedOrFailed() {
    World w;
    TDepartmentWizardRules& rules = w.Rules();
    // A failed read counts as a load, keeps the server page, and adds a note to kNoGroups.
    w.Source.FailLoads = true;
    TDepartmentMove move = rules.ServerNext();
    QCOMPARE(int(move.Page), int(Page::DomainController));
    QCOMPARE(move.Message,
             std::string(TDepartmentWizardRules::kNoGroups) + "\n\nThe lists were not read.");
    w.Source.FailLoads = false;
    QVERIFY(!rules.ServerNext().Stays());  // the same server, read again
    QCOMPARE(w.Source.Loads, 2);
    World::Tick(rules.Groups(), {"sales"});
    QVERIFY(!rules.GroupsNext().Stays());
    // The same server after a successful read is not read again, so the group ticks survive.
    QVERIFY(!rules.ServerNext().Stays());  // unchanged: the ticks stay
    QCOMPARE(w.Source.Loads, 2);
    QCOMPARE(rules.Groups().Included(), (Names{"sales"}));
    rules.EnterServer = true;
    QCOMPARE(rules.ServerText, std::string("\\\\server"));
    // Entering a server reads afresh and clears both the group ticks and the user list.
    QVERIFY(!rules.ServerNext().Stays());  // another server: read afresh
    QCOMPARE(w.Source.Loads, 3);
    QVERIFY(rules.Groups().Included().empty());
    QVERIFY(rules.Users().Entries().empty());
  }

  void BadNamesFromTheSourceCostNothingElse() {
    World w;
    w.Source = TListedAccounts({{"  ", {"anna.berg"}}, {"sales", {"x[oops", "bob"}}}, "CORP");
    w.Rules().AddDomain = false;
    QVERIFY(!w.Rules().ServerNext().Stays());
    // Of the blank group and sales, only sales is offered.
    QCOMPARE(w.Rules().Groups().Entries().size(), size_t(1));  // the blank group is not offered
    // A name that cannot be a pattern is refused and named; bob is filed.
    QCOMPARE(int(w.ToUsers({"sales"}, {"x[oops", "bob"}).Page), int(Page::Completing));
    QCOMPARE(w.Patterns(w.Rules().WorkCopy(), "sales"), (Names{"bob"}));
    QCOMPARE(w.Rules().Refused().size(), size_t(1));
    // The refusal names the bad user first, in quotes.
    QVERIFY(QString::fromStdString(w.Rules().Refused()[0]).startsWith("'x["));
  }

  void WithoutASourceTheWizardIsUnavailable() {
    World w;
    TDepartmentWizardRules none(nullptr, *w.Departments, *w.UserNames);
    QCOMPARE(int(none.WelcomeNext().Page), int(Page::Unavailable));
    QVERIFY(!none.UnavailableReason().empty());
    // With no source, Back from Completing returns to the unavailable page, and from there to
    // Welcome.
    QCOMPARE(int(none.Back(Page::Completing)), int(Page::Unavailable));
    QCOMPARE(int(none.Back(Page::Unavailable)), int(Page::Welcome));
    w.Source.Usable = false;
    w.Source.Reason = "The account source was switched off.";
    QCOMPARE(int(w.Rules().WelcomeNext().Page), int(Page::Unavailable));
    QCOMPARE(w.Rules().UnavailableReason(), std::string("The account source was switched off."));
    w.Source.Usable = true;
    // With a usable source, Back from Completing or Conflict returns to the user step.
    QCOMPARE(int(w.Rules().Back(Page::Completing)), int(Page::Users));
    QCOMPARE(int(w.Rules().Back(Page::Conflict)), int(Page::Users));
    QCOMPARE(int(w.Rules().Back(Page::Users)), int(Page::Groups));
    QCOMPARE(int(w.Rules().Back(Page::Groups)), int(Page::DomainController));
  }

  void FinishKeepsTheEntriesOfTickedUsersOnly() {
    World w;
    QCOMPARE(int(w.ToUsers({"finance"}, {"carl"}).Page), int(Page::Completing));
    TDepartmentWizardRules& rules = w.Rules();
    // Before Finish both finance members, carl and dave, have entries, though only carl is ticked.
    QCOMPARE(rules.UserGroups().size(), size_t(2));
    rules.Finish();
    QCOMPARE(rules.UserGroups().size(), size_t(1));
    QCOMPARE(rules.UserGroups().front().User, std::string("carl"));
    QCOMPARE(w.Patterns(rules.WorkCopy(), "finance"), (Names{"CORP\\carl"}));
  }
};

WIDGET_TEST(DepartmentWizardRulesTest)
#include "DepartmentWizardRulesTest.moc"
