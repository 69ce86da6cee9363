// The summary's rules without a window: the rows, footers, sorting and bars
// of the four detail lists, the pages and the way between them, on a real
// engine filled as the engine fills itself.
#include <QtTest>

#include "documents/MarkupText.h"
#include "ui/summary/DetailLists.h"
#include "ui/summary/SummaryPages.h"
#include "ui/summary/tests/SummaryWorld.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// The list refreshed with its own columns, sorted by `column` (ascending
// when `direction` is 1, -1 descending, 0 the list's default).
struct TShown {
  // Filled by MakeColumns with the list's own headers and default sort.
  TAdvRef<TZuzColumns> Columns = AdvNew<TZuzColumns>();
  explicit TShown(TDetailList& list, int column = -1, int direction = 0) {
    list.MakeColumns(*Columns);
    if (column >= 0) {
      // Clears every direction MakeColumns set, so the chosen column is the only one carrying a
      // direction into Refresh.
      for (int i = 0; i < Columns->Count(); ++i) Columns->Column(i)->SetDirection(0);
      Columns->Column(column)->SetDirection(direction);
    }
    list.Refresh(*Columns);
  }
  // Each header followed by "|", so six columns give six bars, the last one trailing.
  QString Headers() const {
    std::string out;
    for (int i = 0; i < Columns->Count(); ++i) out += Columns->Column(i)->Header + "|";
    return QString::fromStdString(out);
  }
  QString Footers() const {
    std::string out;
    for (int i = 0; i < Columns->Count(); ++i) out += Columns->Column(i)->Footer + "|";
    return QString::fromStdString(out);
  }
};

// Column `column` of every row, "|"-separated.
QString Cells(const TDetailList& list, int column) {
  std::string out;
  // One row is reused; Row overwrites its captions for each index.
  TDetailRow row;
  for (int i = 0; i < list.Count(); ++i) {
    list.Row(i, row);
    out += row.Captions[size_t(column)] + "|";
  }
  return QString::fromStdString(out);
}

// ann: 3 hits in two sessions (www.a.com twice, AT&T once, failed);
// bob: 1 large hit, idle.
struct TFilled : TSummaryWorld {
  // Bytes, so sizes read like "5,600 B" in the expected strings.
  TFilled() {
    Settings().SetSizeUnit(kSizeBytes);
    // ann's hit 200 minutes ago forms one session and her two recent hits another; bob's lone hit
    // 90 minutes ago makes him idle.
    Hit("ann", "www.a.com", 200, 100);
    Hit("ann", "www.a.com", 2, 200);
    Hit("ann", "AT&T <x>", 1, 300, true);
    Hit("bob", "www.b.com", 90, 5000);
  }
};

}  // namespace

class SummaryRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void UsersShowTheirFiguresLinksAndTotals() {
    TFilled w;
    TUserList users(w.Settings());
    users.SetLinks(true);
    users.Fill(w.Engine().Users(), AdvNow());
    TShown shown(users);
    QCOMPARE(shown.Headers(),
             QString("User / Sender|Sessions|Elapsed (H:M:S)|Hits|Size (B)|Activity|"));
    // Worked totals: 2 users; 2 + 1 = 3 sessions; 1 minute elapsed, from ann's hit 2 minutes ago
    // to her hit 1 minute ago, while single-hit sessions add nothing; 4 hits; 100 + 200 + 300 +
    // 5000 = 5,600 B; only ann counts as active.
    QCOMPARE(shown.Footers(), QString("Total: 2|3|00:01:00|4|5,600 B|Active: 1|"));
    QCOMPARE(Cells(users, TUserList::kName),
             QString("<b><a ann>ann</a></b>|<b><a bob>bob</a></b>|"));
    QCOMPARE(Cells(users, TUserList::kSessions), QString("2|1|"));
    // The activity column shows the latest site with mark-up escaped, and the idle user "Idle".
    QCOMPARE(Cells(users, TUserList::kActivity), QString("AT&amp;T &lt;x&gt;|Idle|"));
    // Outside the summary window names are plain text.
    users.SetLinks(false);
    QCOMPARE(Cells(users, TUserList::kName), QString("ann|bob|"));
  }

  void SortingByAColumnAndItsBars() {
    TFilled w;
    TUserList users(w.Settings());
    users.Fill(w.Engine().Users(), AdvNow());
    TDetailRow row;
    // Without bars every row has none.
    TShown(users, TUserList::kSize, -1);
    users.Row(0, row);
    QCOMPARE(row.Bar, -1.0);
    w.Settings().SetShowBars(true);
    TShown(users, TUserList::kSize, -1);
    QCOMPARE(Cells(users, TUserList::kName), QString("bob|ann|"));
    users.Row(0, row);
    QCOMPARE(row.Bar, 1.0);
    users.Row(1, row);
    // Sorted by size descending, bob's 5000 bytes set the full bar and ann's 100 + 200 + 300 = 600
    // bytes give 600 / 5000.
    QCOMPARE(row.Bar, 600.0 / 5000.0);
    // Sorted by hits the bars measure hits, whatever the order.
    TShown(users, TUserList::kHits, 1);
    // Ascending by hits bob's single hit comes first, and ann's three hits, the most, set the full
    // bar on row 1.
    QCOMPARE(Cells(users, TUserList::kName), QString("bob|ann|"));
    users.Row(1, row);
    QCOMPARE(row.Bar, 1.0);
    TShown(users, TUserList::kSessions, -1);
    users.Row(0, row);
    QCOMPARE(Cells(users, TUserList::kName), QString("ann|bob|"));
    QCOMPARE(row.Bar, 1.0);
  }

  void UnitsChangeCaptionsAndValues() {
    TFilled w;
    TUserList users(w.Settings());
    users.Fill(w.Engine().Users(), AdvNow());
    // The unit changes after Fill, yet headers and footers follow it, so the unit is read when the
    // list refreshes.
    w.Settings().SetSizeUnit(kSizeMegabytes);
    TShown shown(users);
    QVERIFY(shown.Headers().contains("|Size (MB)|"));
    // 5,600 bytes are shown with two decimals as 0.01 MB.
    QVERIFY(shown.Footers().contains("|0.01 MB|"));
  }

  void SessionsSitesAndHitsOfAUser() {
    TFilled w;
    TUser* ann = w.Engine().Users().FindUser("ann");
    TSessionList sessions(w.Settings());
    sessions.SetLinks(true);
    sessions.Fill(ann->Sessions());
    TShown shownSessions(sessions);
    QCOMPARE(sessions.Count(), 2);
    // Latest first; the start is a link named by its second.
    const TSession* latest = sessions.Session(0);
    // The latest session holds ann's hits from 2 and 1 minutes ago.
    QCOMPARE(latest->Hits(), 2);
    QVERIFY(Cells(sessions, 0)
                .startsWith(QString::fromStdString("<a " + std::to_string(latest->Start()) + ">")));
    // Two sessions, three hits and 100 + 200 + 300 = 600 B.
    QCOMPARE(shownSessions.Footers(), QString("Total: 2|3|00:01:00|3|600 B|"));

    TSiteList sites(w.Settings());
    sites.Fill(latest->Sites());
    TShown shownSites(sites, TSiteList::kName, 1);
    QCOMPARE(Cells(sites, TSiteList::kName), QString("AT&amp;T &lt;x&gt;|www.a.com|"));
    // The latest session's two sites, two hits and 300 + 200 = 500 B.
    QCOMPARE(shownSites.Footers(), QString("Total: 2|2|500 B||"));
    TDetailRow row;
    sites.Row(0, row);
    QVERIFY(row.Failed);
    // A failed row's image is the protocol image plus kDetailFailedImage.
    QCOMPARE(row.Image, kDetailProtocolImage + kProtocolWeb + kDetailFailedImage);
    sites.Row(1, row);
    QVERIFY(!row.Failed);
    QCOMPARE(row.Image, kDetailProtocolImage + kProtocolWeb);
    // The report generator's view of the list decodes what the mark-up
    // escaped: the site reads as it came.
    QCOMPARE(MarkupToPlainText(sites.Caption(0, TSiteList::kName)), std::string("AT&T <x>"));
    QCOMPARE(sites.ColumnInfo(TSiteList::kSize).Header, std::string("Size (B)"));
    // FindPrefix searches from the given row, wraps to the top, and returns -1 when no row
    // matches.
    QCOMPARE(sites.FindPrefix("www", 0), 1);
    QCOMPARE(sites.FindPrefix("AT", 1), 0);   // wraps
    QCOMPARE(sites.FindPrefix("at", 0), -1);  // exact case
  }

  void HitsSortByAnyColumn() {
    TFilled w;
    THitList hits(w.Settings());
    THitReport& report = hits.Report();
    report.Clear();
    // BeginFill, Add, Close and then Filled: the list reads the report only once it is closed and
    // Filled is called.
    report.BeginFill(3);
    for (const auto& [site, size] :
         {std::pair{"b.com", 300}, std::pair{"c.com", 100}, std::pair{"a.com", 200}}) {
      auto hit = AdvNew<TVexaHit>();
      hit->Clear();
      hit->SetDestination(site);
      hit->Data().SourceSize = uint32_t(size);
      // Initiated `size` minutes ago, so b.com is the oldest (300 minutes), a.com 200 and c.com
      // 100; this gives the initiated order b, a, c.
      hit->SetInitiated(AdvNow() - size / 1440.0);
      report.Add(*hit);
    }
    report.Close();
    hits.Filled();
    TShown(hits, THitList::kSite, 1);
    QCOMPARE(Cells(hits, THitList::kSite), QString("a.com|b.com|c.com|"));
    TShown(hits, THitList::kSize, -1);
    QCOMPARE(Cells(hits, THitList::kSite), QString("b.com|a.com|c.com|"));
    TShown shown(hits, THitList::kInitiated, 1);  // earliest first
    QCOMPARE(Cells(hits, THitList::kSite), QString("b.com|a.com|c.com|"));
    // Three hits totalling 300 + 100 + 200 = 600 B; the other columns have no totals.
    QCOMPARE(shown.Footers(), QString("Total: 3|||600 B||"));
  }

  void PagesGoDownAndUp() {
    TFilled w;
    TSummaryPages pages(w.Settings());
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Users);
    QCOMPARE(pages.Header(), std::string("Users"));
    QVERIFY(!pages.CanUp());
    QVERIFY(pages.CanDown(w.Engine()));
    // With no row selected Down fails and the users page offers no recipient.
    QVERIFY(!pages.Down(w.Engine(), -1));  // nothing selected
    QCOMPARE(pages.EmailRecipient(), std::string());

    // Each OpenUser or Down is followed by Rebuild before the page's list and header are read.
    QVERIFY(pages.OpenUser(w.Engine(), "ANN"));  // the user's own spelling is kept
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Sessions);
    QCOMPARE(pages.Header(), std::string("User: ann"));
    QCOMPARE(pages.EmailRecipient(), std::string("ann"));
    QCOMPARE(pages.List().Count(), 2);
    QVERIFY(pages.CanUp());

    TShown(pages.List(), TSessionList::kStart, 1);  // the latest first
    QVERIFY(pages.Down(w.Engine(), 0));
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Sites);
    QVERIFY(QString::fromStdString(pages.Header()).startsWith("User: ann, Session: "));
    // The e-mail header is the plain header followed by two carriage returns.
    QCOMPARE(pages.EmailHeader(), pages.Header() + "\r\r");
    QVERIFY(!pages.CanDown(w.Engine()));
    QCOMPARE(pages.List().Count(), 2);

    // Up needs no Rebuild to change the page; from users it returns false.
    QVERIFY(pages.Up());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Sessions);
    QVERIFY(pages.Up());
    QVERIFY(!pages.Up());
    QVERIFY(!pages.OpenUser(w.Engine(), "nobody"));
  }

  void PagesFallBackWhenTheirEntryVanishes() {
    TFilled w;
    TSummaryPages pages(w.Settings());
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.OpenUser(w.Engine(), "bob"));
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Down(w.Engine(), 0));
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Sites);
    // With the opened user gone, Rebuild falls back to an empty users page, without a selection,
    // instead of failing.
    w.Engine().Reset();  // every user goes
    pages.Rebuild(w.Engine(), AdvNow());
    QVERIFY(pages.Page() == TSummaryPages::TPage::Users);
    QCOMPARE(pages.List().Count(), 0);
    QVERIFY(!pages.CanDown(w.Engine()));
    QCOMPARE(pages.HeaderMarkup(), std::string("<b>Users</b>"));
  }

  void HeaderMarkupEscapesTheUserName() {
    TSummaryWorld w;
    w.Hit("AT&T <boss>", "x.com", 1);
    TSummaryPages pages(w.Settings());
    QVERIFY(pages.OpenUser(w.Engine(), "AT&T <boss>"));
    pages.Rebuild(w.Engine(), AdvNow());
    // The markup header escapes the name and bolds it; Header keeps it plain.
    QCOMPARE(pages.HeaderMarkup(), std::string("User: <b>AT&amp;T &lt;boss&gt;</b>"));
    QCOMPARE(pages.Header(), std::string("User: AT&T <boss>"));
  }

  void SiteShortNames() {
    const std::pair<const char*, const char*> cases[] = {
        {"www.example.com", "example"}, {"FTP.gnu.org", "gnu"}, {"www.solo", "solo"},
        {"web.example.com", ""},        {"wwwx.a.com", ""},     {"www", ""},
    };
    for (const auto& [name, shortName] : cases)
      QCOMPARE(SiteShortName(name), std::string(shortName));
  }

  void QuickProfileCandidates() {
    using TList = std::vector<std::string>;
    QCOMPARE(SiteProfileKeywords("www.casino.com"), (TList{"casino", "www.casino.com"}));
    QCOMPARE(SiteProfileKeywords("casino.com"), (TList{"", "casino.com"}));
    struct TCase {
      const char* Destination;
      const char* Resource;
      int Protocol;
      TList Keywords;
    };
    // The four keywords are short name, destination, resource and destination plus resource; with
    // protocols 1 and 9 the last one is empty.
    const TCase cases[] = {
        {"www.poker.net",
         "/table?id=1",
         0,
         {"poker", "www.poker.net", "/table?id=1", "www.poker.net/table?id=1"}},
        {"Ftp.gnu.org", "/pub/", 3, {"gnu", "Ftp.gnu.org", "/pub/", "Ftp.gnu.org/pub/"}},
        {"boss@example.org", "Re: lunch", 1, {"", "boss@example.org", "Re: lunch", ""}},
        {"alt.games", "poker night", 9, {"", "alt.games", "poker night", ""}},
        {"secure.bank.com", "/", 6, {"", "secure.bank.com", "/", "secure.bank.com/"}},
    };
    for (const TCase& c : cases)
      QCOMPARE(HitProfileKeywords(c.Destination, c.Resource, c.Protocol), c.Keywords);
  }
};

WIDGET_TEST(SummaryRulesTest)
#include "SummaryRulesTest.moc"
