// The summary window on the offscreen platform: its pages through links,
// Down and Up, the bar toggle, the header sort, e-mail and export of the
// shown page, the site row menu, and the layout it stores.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QtTest>
#include <filesystem>

#include "testing/TestFiles.h"
#include "ui/summary/DetailView.h"
#include "ui/summary/SummaryWindow.h"
#include "ui/summary/tests/SummaryWorld.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// ann has hits 30 and 1 minutes ago (100 + 300 B), bob one 5 minutes ago (5000 B).
struct TOpenSummary : TSummaryWorld {
  std::unique_ptr<TfrmSummary> Form;

  TOpenSummary() {
    Settings().SetSizeUnit(kSizeBytes);
    Hit("ann", "www.a.com", 30, 100);
    Hit("ann", "AT&T", 1, 300);
    Hit("bob", "www.b.com", 5, 5000);
    Form = std::make_unique<TfrmSummary>(App, Prompts, AddressPrompt());
    // E-mail reports go to a temporary folder so that EmailsTheShownPage can check that none is
    // left behind.
    Form->Mailer().SetReportFolder(vexatest::MakeTempFolder("reports"));
    Form->Open();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    // Refreshed after the window is shown, so the link regions and rows match the engine.
    Form->RefreshSummary();
  }
  TDetailView& View() { return *Form->View(); }
  // Clicks the link drawn in the row's first cell.
  void ClickLink(int row) {
    // Repainted first so that LinkRegions lists the regions of the rows drawn now.
    View().viewport()->repaint();
    for (const TZuzLinkRegion& link : View().LinkRegions())
      if (link.Row == row) {
        QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, link.Rect.center());
        return;
      }
    QFAIL("no link drawn in that row");
  }
};

}  // namespace

class SummaryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensOnTheUsersPage() {
    TOpenSummary w;
    QCOMPARE(w.Form->windowTitle(), QString("Vexa 2.2 Summary"));
    QCOMPARE(w.Form->Header()->Caption(), std::string("<b>Users</b>"));
    QCOMPARE(w.View().Count(), 2);
    QCOMPARE(w.View().ItemAt(0).Caption(0), std::string("<b><a ann>ann</a></b>"));
    QVERIFY(!w.Form->UpButton()->isEnabled());
    QVERIFY(w.Form->DownButton()->isEnabled());
    QVERIFY(w.Form->BarsBox()->isVisible());
    // Both users count as active here, as their latest hits are 1 and 5 minutes old.
    QCOMPARE(w.View().Columns().Column(5)->Footer, std::string("Active: 2"));
  }

  void LinksDownAndUpWalkThePages() {
    TOpenSummary w;
    w.ClickLink(1);  // bob
    QVERIFY(w.Form->Pages().Page() == TSummaryPages::TPage::Sessions);
    QCOMPARE(w.Form->Header()->Caption(), std::string("User: <b>bob</b>"));
    QCOMPARE(w.View().Count(), 1);
    // The bar toggle is shown only on the users page.
    QVERIFY(!w.Form->BarsBox()->isVisible());
    w.ClickLink(0);
    QVERIFY(w.Form->Pages().Page() == TSummaryPages::TPage::Sites);
    QCOMPARE(w.View().ItemAt(0).Caption(0), std::string("www.b.com"));
    // Sites are the lowest page, so Down is disabled there.
    QVERIFY(!w.Form->DownButton()->isEnabled());
    w.Form->UpButton()->click();
    w.Form->UpButton()->click();
    QVERIFY(w.Form->Pages().Page() == TSummaryPages::TPage::Users);
    // Down takes the selected row.
    w.View().Select(0);
    w.View().Focus(0);
    w.Form->DownButton()->click();
    QCOMPARE(w.Form->Header()->Caption(), std::string("User: <b>ann</b>"));
  }

  void OpeningForANameSelectsThatUser() {
    TOpenSummary w;
    w.Form->OpenLink("ann");
    // Open with a name goes back from ann's sessions to the users page and selects bob, row 1.
    w.Form->Open("bob");
    QVERIFY(w.Form->Pages().Page() == TSummaryPages::TPage::Users);
    QCOMPARE(w.View().Selected(), 1);
    // The selection follows its user through a new order.
    w.View().Columns().ToggleSort(3);  // hits, ascending
    w.Form->RefreshSummary();
    QCOMPARE(w.View().Selected(), 0);
  }

  void HeaderClicksSortAndBarsFollowTheToggle() {
    TOpenSummary w;
    w.Form->BarsBox()->setChecked(true);
    QVERIFY(w.Settings().ShowBars());
    w.View().OnColumnClick(4);  // size, ascending
    // Ascending by size ann's 100 + 300 = 400 B come first and bob's 5000 B set the full bar on
    // row 1.
    QCOMPARE(w.View().ItemAt(0).Caption(0), std::string("<b><a ann>ann</a></b>"));
    QCOMPARE(w.View().ItemAt(1).Bar, 1.0);
    w.View().OnColumnClick(4);  // descending
    QCOMPARE(w.View().ItemAt(0).Caption(0), std::string("<b><a bob>bob</a></b>"));
    // Descending, ann's 400 B give 400 / 5000 of bob's bar.
    QCOMPARE(w.View().ItemAt(1).Bar, 400.0 / 5000.0);
    w.Form->BarsBox()->setChecked(false);
    // Unchecking the box clears the bars right away, without another sort.
    QCOMPARE(w.View().ItemAt(0).Bar, -1.0);
  }

  void EmailsTheShownPage() {
    TOpenSummary w;
    QVERIFY(w.Form->EmailPage());
    // On the users page no recipient is offered and the prompt's answer becomes the SendMail
    // target.
    QCOMPARE(w.Asked.back(), std::string("Email to: :  [0]"));
    QCOMPARE(w.App.Commands.back(), std::string("SendMail:boss@example.com"));
    w.Form->OpenLink("ann");
    w.Answer.reset();  // cancelled
    // A cancelled prompt makes EmailPage return false and sends nothing, so the last command is
    // still the earlier one.
    QVERIFY(!w.Form->EmailPage());
    QCOMPARE(w.Asked.back(), std::string("Email to: ann: ann [0]"));
    QCOMPARE(w.App.Commands.back(), std::string("SendMail:boss@example.com"));
    // Nothing of the report is left behind.
    QVERIFY(std::filesystem::is_empty(vexatest::MakeTempFolder("reports")));
  }

  void ExportsThePageAsTextOrWebPage() {
    TOpenSummary w;
    const std::string folder = vexatest::MakeTempFolder("export");
    // The queued prompt text is taken as the export file name; a ".txt" name gives plain text
    // without links.
    w.Prompts.Texts.push_back(folder + "/users.txt");
    w.Form->ExportPage();
    const std::string text = vexatest::ReadFileText(folder + "/users.txt");
    QVERIFY2(text.find("Users") == 0, text.c_str());
    QVERIFY2(text.find(" ann ") != std::string::npos, text.c_str());
    QVERIFY(text.find("<a") == std::string::npos);
    w.Form->OpenLink("ann");
    w.Form->OpenLink(std::to_string(w.Form->Pages().Sessions().Session(0)->Start()));
    w.Prompts.Texts.push_back(folder + "/sites.html");
    w.Form->ExportPage();
    const std::string page = vexatest::ReadFileText(folder + "/sites.html");
    QVERIFY2(page.find("AT&amp;T") != std::string::npos, page.c_str());
    // The HTML export escapes the site once: no "&amp;amp;".
    QVERIFY(page.find("AT&amp;amp;") == std::string::npos);
    // A file that cannot be written is told, and nothing else happens.
    w.Prompts.Texts.push_back("/proc/no/such/place.txt");
    w.Form->ExportPage();
    QVERIFY(w.Prompts.Asked.back().rfind("Error: Vexa 2.2 Summary: ", 0) == 0);
  }

  void SiteMenuBrowsesAndAddsToAliasAndProfile() {
    TOpenSummary w;
    w.Form->OpenLink("bob");
    // The second link is named by the session's start, as the sessions list builds it.
    w.Form->OpenLink(std::to_string(w.Form->Pages().Sessions().Session(0)->Start()));
    TDetailView& view = w.View();
    view.PrepareRowMenu();
    QVERIFY(view.BrowseAction()->isVisible());
    // Browse shows on the sites page but stays disabled until a row is focused.
    QVERIFY(!view.BrowseAction()->isEnabled());  // no row
    view.Select(0);
    view.Focus(0);
    view.PrepareRowMenu();
    QVERIFY(view.BrowseAction()->isEnabled());
    QCOMPARE(view.BrowseAction()->text(), QString("Browse: http://www.b.com"));
    view.AliasAction()->trigger();
    QCOMPARE(w.App.Commands.back(), std::string("ShowQuickAlias:www.b.com"));
    view.ProfileAction()->trigger();
    // The profile command carries the site's short name "b" and the site.
    QCOMPARE(w.App.Commands.back(), std::string("ShowQuickProfile:b:www.b.com"));
    // Sessions have none of the entries; users the alias and the profile.
    w.Form->GoUp();
    view.PrepareRowMenu();
    QVERIFY(!view.BrowseAction()->isVisible() && !view.AliasAction()->isVisible());
    QVERIFY(!view.ProfileAction()->isVisible());
    w.Form->GoUp();
    view.PrepareRowMenu();
    QVERIFY(view.ProfileAction()->isVisible() && !view.ProfileAction()->isEnabled());  // no row
    view.Select(0);
    view.Focus(0);
    view.PrepareRowMenu();
    QVERIFY(!view.BrowseAction()->isVisible());
    view.AliasAction()->trigger();
    QCOMPARE(w.App.Commands.back(), std::string("ShowQuickAlias:ann"));
    view.ProfileAction()->trigger();
    QCOMPARE(w.App.Commands.back(), std::string("ShowQuickProfile:ann"));
  }

  // Changing a column width and closing should persist it under "Summary.Users" and the geometry
  // under "Summary"; a new window without an address prompt reads the width back.
  void ClosingStoresItsLayout() {
    TOpenSummary w;
    w.View().Columns().Column(0)->Width = 222;
    w.Form->close();
    QVERIFY(w.Settings().GridByName("Summary.Users") != nullptr);
    QVERIFY(w.Settings().PositionByName("Summary") != nullptr);
    TfrmSummary again(w.App, w.Prompts, {});
    again.Open();
    QCOMPARE(again.View()->Columns().Column(0)->Width, 222);
  }
};

WIDGET_TEST(SummaryWindowTest)
#include "SummaryWindowTest.moc"
