// The department wizard's window on the offscreen platform, on fixed users
// and groups: walked with its buttons through a conflict to Finish; opened
// from the Departments dock, which takes the result (and brings the open
// wizard to the front on a second request), or cancelled, which changes
// nothing; and the Unavailable page when the source cannot work.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "classify/Aliases.h"
#include "ui/config/AliasDocks.h"
#include "ui/config/DocumentRules.h"
#include "ui/config/tests/AliasWorld.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/DepartmentWizard.h"
#include "ui/wizards/ListedAccounts.h"

namespace {

using Page = TDepartmentPage;

// Fixed accounts: dave is the one user in two groups (sales and finance), which is what brings up
// the Conflict page; it has no members; CORP is the domain the wizard puts before each user, as in
// CORP\dave.
TListedAccounts Office() {
  return TListedAccounts(
      {{"sales", {"anna.berg", "bob", "dave"}}, {"finance", {"carl", "dave"}}, {"it", {}}}, "CORP");
}

// Lists the patterns of the alias called name in their stored order, so a comparison fails on
// order as well as on content.
std::vector<std::string> Patterns(TAliases& table, const std::string& name) {
  std::vector<std::string> out;
  const int index = table.IndexOfAlias(name);
  // A missing alias gives the single entry (none), so a failed check tells it apart from an alias
  // that has no patterns.
  if (index < 0) return {"(none)"};
  for (int i = 0; i < table.Alias(index)->Count(); ++i)
    out.push_back(table.Alias(index)->GetItem(i));
  return out;
}

// From the welcome page to the user list with only `group` ticked, every
// user ticked.
void ToUsers(TwizDepartments& wizard, const std::string& group) {
  // Welcome, then Domain Controller, then Groups, the order the first test checks, with the
  // controller page left at its defaults.
  wizard.Start();
  TAdvWizard* wiz = wizard.Wizard();
  wiz->NextButton()->click();
  wiz->NextButton()->click();
  TStringSelection& groups = wizard.Rules().Groups();
  for (size_t i = 0; i < groups.Entries().size(); ++i)
    if (groups.Entries()[i].Name == group) groups.Toggle(int(i));
  // Next leads to Users; every user of the ticked group is then ticked.
  wiz->NextButton()->click();
  wizard.UserList()->SelectAllButton()->click();
}

}  // namespace

class DepartmentWizardTest : public QObject {
  Q_OBJECT

 private slots:
  void WalksThroughAConflictToFinish() {
    TAliasWorld w;
    TListedAccounts source = Office();
    // Prompts records each message the wizard shows, so a refused Next can be checked by its text
    // in Asked.
    TwizDepartments wizard(&source, w.Engine().Departments(), w.Engine().UserNames(),
                           w.Engine().Settings(), w.Prompts);
    wizard.Start();
    wizard.show();
    TAdvWizard* wiz = wizard.Wizard();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Welcome));
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::DomainController));
    // The page opens on using the domain controller, with the server edit disabled and holding
    // \\server, and the domain box ticked with the source's domain CORP followed by a backslash.
    QVERIFY(wizard.UseControllerButton()->isChecked());
    QVERIFY(!wizard.ServerEdit()->isEnabled());
    QCOMPARE(wizard.ServerEdit()->text(), QStringLiteral("\\\\server"));
    QVERIFY(wizard.AddDomainBox()->isChecked());
    QCOMPARE(wizard.DomainEdit()->text(), QStringLiteral("CORP\\"));
    // Choosing to enter a server enables its edit; choosing the controller again restores the
    // default before going on.
    wizard.EnterServerButton()->click();
    QVERIFY(wizard.ServerEdit()->isEnabled());
    wizard.UseControllerButton()->click();
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Groups));
    wiz->NextButton()->click();  // nothing ticked
    // Next refuses and stays on Groups, with an Inform prompt as the only feedback.
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Groups));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: You must select at least one group."));
    wizard.GroupList()->SelectAllButton()->click();
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Users));
    wiz->NextButton()->click();
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: You must select at least one user."));
    wizard.UserList()->SelectAllButton()->click();
    // dave is in both ticked groups, so Next stops on Conflict for him: the box offers his two
    // groups, the first group and first department are preselected, and the choice starts on
    // AvailableGroup.
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Conflict));
    QCOMPARE(wizard.ConflictUserLabel()->text(), QStringLiteral("dave"));
    QCOMPARE(wizard.ConflictGroupsBox()->count(), 2);
    QCOMPARE(wizard.ConflictGroupsBox()->currentIndex(), 0);
    QCOMPARE(wizard.DepartmentsBox()->currentIndex(), 0);
    QVERIFY(wizard.ChoiceButton(TConflictChoice::AvailableGroup)->isChecked());
    // Typing a new department name switches the choice to NewDepartment without its button being
    // clicked.
    QTest::keyClicks(wizard.NewDepartmentEdit(), QStringLiteral("Auditors"));
    QVERIFY(wizard.ChoiceButton(TConflictChoice::NewDepartment)->isChecked());
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Completing));
    QCOMPARE(wiz->NextButton()->text(), QStringLiteral("Finish"));
    // Finish accepts the dialog; the result puts dave only in Auditors, so sales keeps just its
    // other two users.
    wiz->NextButton()->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(Patterns(wizard.Result(), "Auditors"), std::vector<std::string>{"CORP\\dave"});
    QCOMPARE(Patterns(wizard.Result(), "sales"),
             (std::vector<std::string>{"CORP\\anna.berg", "CORP\\bob"}));
    QCOMPARE(w.Engine().Departments().Count(), 0);  // the caller assigns
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  void TheDepartmentsDockTakesTheResultAndRaisesAnOpenWizard() {
    TAliasWorld w;
    // Board exists before the run and must survive the merge with the wizard's result.
    w.AddAlias(TAliasKind::Departments, "Board", {"ceo"});
    TdckAliases dock(TAliasKind::Departments, nullptr, w.App, w.Prompts);
    int sources = 0;
    // Counted so the second request can be shown not to build another account source.
    dock.MakeAccountSource = [&] {
      ++sources;
      return std::make_unique<TListedAccounts>(Office());
    };
    bool raisedTheSame = false;
    // Runs in place of the modal execution: it drives the pages, asks for the wizard again while
    // it is open, then finishes it.
    dock.ExecuteDepartmentWizard = [&](TwizDepartments& wizard) {
      wizard.show();
      ToUsers(wizard, "sales");
      // With only sales ticked dave has no conflict, so Next leads to Completing and the following
      // click is Finish.
      wizard.Wizard()->NextButton()->click();
      dock.RunCommand("DepartmentWizard");  // a second request
      // The second request must hand back the same open wizard, still visible, rather than a new
      // one.
      raisedTheSame = dock.DepartmentWizard() == &wizard && wizard.isVisible();
      wizard.Wizard()->NextButton()->click();  // Finish
      return wizard.result() == QDialog::Accepted;
    };
    // True here follows from the lambda reporting Accepted.
    QVERIFY(dock.RunCommand("DepartmentWizard"));
    QVERIFY(raisedTheSame);
    QCOMPARE(sources, 1);
    // Once finished, the dock holds no wizard.
    QVERIFY(!dock.DepartmentWizard());
    TDepartments& table = w.Engine().Departments();
    QCOMPARE(Patterns(table, "Board"), std::vector<std::string>{"ceo"});
    // sales now has all three users, dave included, since no other group was ticked to conflict
    // with.
    QCOMPARE(Patterns(table, "sales"),
             (std::vector<std::string>{"CORP\\anna.berg", "CORP\\bob", "CORP\\dave"}));
    // Lookup here ignores case in both the domain and the user name.
    QCOMPARE(table.Lookup("corp\\BOB"), std::string("sales"));  // the index was rebuilt
    // Taking the result marks the document modified and asks the application to refresh its views.
    QVERIFY(dock.Document().Modified());
    QVERIFY(w.App.LastCommandIs("RefreshViews"));
  }

  void CancelLeavesTheDepartmentsAsTheyWere() {
    TAliasWorld w;
    w.AddAlias(TAliasKind::Departments, "Board", {"ceo"});
    TdckAliases dock(TAliasKind::Departments, nullptr, w.App, w.Prompts);
    dock.MakeAccountSource = [] { return std::make_unique<TListedAccounts>(Office()); };
    dock.ExecuteDepartmentWizard = [&](TwizDepartments& wizard) {
      ToUsers(wizard, "finance");
      wizard.Wizard()->NextButton()->click();
      if (wizard.CurrentPage() != Page::Completing) return true;  // fails below
      // Cancel rejects the dialog, so the lambda returns false and the dock applies nothing.
      wizard.Wizard()->CancelButton()->click();
      return wizard.result() == QDialog::Accepted;
    };
    dock.RunCommand("DepartmentWizard");
    QCOMPARE(w.Engine().Departments().Count(), 1);
    QCOMPARE(Patterns(w.Engine().Departments(), "Board"), std::vector<std::string>{"ceo"});
    QVERIFY(!dock.Document().Modified());
  }

  void AnUnusableSourceShowsTheUnavailablePage() {
    TAliasWorld w;
    TListedAccounts source = Office();
    // With the source not usable, Next from Welcome goes to Unavailable instead of Domain
    // Controller.
    source.Usable = false;
    TwizDepartments wizard(&source, w.Engine().Departments(), w.Engine().UserNames(),
                           w.Engine().Settings(), w.Prompts);
    wizard.Start();
    wizard.show();
    TAdvWizard* wiz = wizard.Wizard();
    wiz->NextButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Unavailable));
    QCOMPARE(wizard.Page(Page::Unavailable)->Caption(), std::string("Unavailable"));
    QCOMPARE(wizard.Page(Page::Unavailable)->Text(),
             std::string("Automatic department generation is not available."));
    // Unavailable is a dead end: Next is disabled there, and Back returns to Welcome where it is
    // enabled again.
    QVERIFY(!wiz->NextButton()->isEnabled());
    wiz->BackButton()->click();
    QCOMPARE(int(wizard.CurrentPage()), int(Page::Welcome));
    QVERIFY(wiz->NextButton()->isEnabled());
  }
};

WIDGET_TEST(DepartmentWizardTest)
#include "DepartmentWizardTest.moc"
