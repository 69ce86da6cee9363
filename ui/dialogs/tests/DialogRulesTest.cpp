// The detail dialogs' rules without a window: the manager's bookkeeping,
// the entry each family shows as the engine changes, the issue texts and
// links, the "Email to:" list, the private report file, the e-mail headers
// and the hourly figures of the users chart.
#include <sys/stat.h>

#include <QtTest>
#include <filesystem>

#include "classify/Aliases.h"
#include "monitor/VexaIssues.h"
#include "testing/TestFiles.h"
#include "ui/dialogs/DetailManager.h"
#include "ui/dialogs/DetailRules.h"
#include "ui/dialogs/ViewExport.h"
#include "ui/dialogs/ViewMail.h"
#include "ui/summary/DetailLists.h"
#include "ui/summary/tests/SummaryWorld.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// A dialog that records what the manager asks of it; one told to vanish
// closes itself (through the manager) when refreshed, as a dialog whose
// entries are gone does.
class TFakeDialog : public TDetailWindow {
 public:
  TFakeDialog(TDetailManager*& manager, std::string name, std::vector<std::string>& log)
      : m_manager(manager), Name(std::move(name)), m_log(log) {}
  std::string DialogName() const override { return Name; }
  void ShowDetail(int index) override {
    Index = index;
    m_log.push_back("show " + Name + " " + std::to_string(index));
  }
  void RefreshDetail() override {
    m_log.push_back("refresh " + Name);
    if (Vanish) m_manager->Closed(*this);
  }
  bool IsDetailVisible() const override { return Visible; }
  void DestroyDetail() override {
    m_log.push_back("destroy " + Name);
    delete this;
  }

  TDetailManager*& m_manager;
  std::string Name;
  int Index = -2;
  bool Visible = true;
  bool Vanish = false;

 private:
  std::vector<std::string>& m_log;
};

struct TManagerWorld {
  std::vector<std::string> Log;
  std::vector<std::unique_ptr<TFakeDialog>> Closed;  // forgotten dialogs, freed at the end
  TDetailManager* Self = nullptr;
  TDetailManager Manager{[this](TDetailKind, const std::string& name) -> TDetailWindow* {
    return new TFakeDialog(Self, name, Log);
  }};
  TManagerWorld() { Self = &Manager; }
  ~TManagerWorld() { Manager.CloseAll(); }
  TFakeDialog& Show(TDetailKind kind, const std::string& name, int index) {
    return static_cast<TFakeDialog&>(Manager.ShowDetail(kind, name, index));
  }
  void Close(TFakeDialog& dialog) {
    Manager.Closed(dialog);
    Closed.emplace_back(&dialog);
  }
};

int64_t Mode(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? int64_t(info.st_mode & 0777) : -1;
}

}  // namespace

class DialogRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void ManagerKeepsOneDialogPerFamilyAndName() {
    TManagerWorld w;
    TFakeDialog& chat = w.Show(TDetailKind::Alerts, "Chat", 2);
    QCOMPARE(&w.Show(TDetailKind::Alerts, "CHAT", -1), &chat);
    QCOMPARE(chat.Index, -1);
    // Another family with the same name is another dialog.
    QVERIFY(&w.Show(TDetailKind::Users, "Chat", 0) != &chat);
    QCOMPARE(int(w.Manager.Dialogs(TDetailKind::Alerts).size()), 1);
    // Closed and asked again: a fresh one at the index asked for.
    w.Close(chat);
    QVERIFY(!w.Manager.Find(TDetailKind::Alerts, "chat"));
    TFakeDialog& fresh = w.Show(TDetailKind::Alerts, "chat", 3);
    QVERIFY(&fresh != &chat);
    QCOMPARE(fresh.Index, 3);
  }

  void ManagerForgetsByIdentityNotByName() {
    TManagerWorld w;
    TFakeDialog& first = w.Show(TDetailKind::Users, "Active Users", 0);
    TFakeDialog& second = w.Show(TDetailKind::Users, "Idle Users", 0);
    // The idle user became active: its dialog renames itself.
    second.Name = "Active Users";
    w.Close(second);
    QCOMPARE(w.Manager.Find(TDetailKind::Users, "Active Users"), &first);
    QCOMPARE(int(w.Manager.Dialogs(TDetailKind::Users).size()), 1);
    // A dialog the manager does not hold is an error.
    TFakeDialog stranger(w.Self, "Stranger", w.Log);
    try {
      w.Manager.Closed(stranger);
      QFAIL("no error");
    } catch (const EAdvanced& error) {
      QCOMPARE(error.BareMessage(), std::string("Unable to close detail Stranger."));
      QCOMPARE(error.Operation(), std::string("Close"));
    }
  }

  void RefreshSurvivesDialogsClosingThemselves() {
    TManagerWorld w;
    TFakeDialog& a = w.Show(TDetailKind::Alerts, "A", 0);
    TFakeDialog& b = w.Show(TDetailKind::Alerts, "B", 0);
    TFakeDialog& c = w.Show(TDetailKind::Alerts, "C", 0);
    w.Show(TDetailKind::Issues, "Input Issues", 0).Visible = false;
    a.Vanish = c.Vanish = true;
    w.Log.clear();
    w.Manager.RefreshAll();
    QCOMPARE(w.Log, (std::vector<std::string>{"refresh C", "refresh B", "refresh A"}));
    QCOMPARE(w.Manager.Dialogs(TDetailKind::Alerts), (std::vector<TDetailWindow*>{&b}));
    w.Closed.emplace_back(&a);
    w.Closed.emplace_back(&c);
    w.Log.clear();
    w.Manager.CloseAll();
    QCOMPARE(w.Log, (std::vector<std::string>{"destroy B", "destroy Input Issues"}));
  }

  void AddressChoicesOfferTheAliasMailPatterns() {
    TSummaryWorld w;
    TAlias* alias = w.Engine().UserNames().FindOrAddAlias("ann");
    alias->Add("ANN-PC");
    alias->Add("ann@example.com");
    alias->Add("10.0.0.*");
    QCOMPARE(EmailAddressChoices(w.Engine(), "Ann"),
             (std::vector<std::string>{"Ann", "ann@example.com"}));
    QCOMPARE(EmailAddressChoices(w.Engine(), "bob"), (std::vector<std::string>{"bob"}));
    QCOMPARE(EmailAddressChoices(w.Engine(), ""), (std::vector<std::string>{""}));
  }

  void ReportsGoToPrivateFilesThatAreDeleted() {
    const std::string folder = vexatest::MakeTempFolder("private-reports");
    std::string path;
    {
      TPrivateReportFile first(folder), second(folder);
      QVERIFY(!first.Path().empty());
      QVERIFY(first.Path() != second.Path());
      QCOMPARE(Mode(first.Path()), int64_t(0600));
      path = first.Path();
    }
    QVERIFY(!std::filesystem::exists(path));
    // The text of a list, its escaped data read back as it came.
    TSummaryWorld w;
    w.Hit("ann", "AT&T", 1);
    TSiteList sites(w.Settings());
    sites.Fill(w.Engine().Users().FindUser("ann")->LatestSession()->Sites());
    auto columns = AdvNew<TZuzColumns>();
    sites.MakeColumns(*columns);
    sites.Refresh(*columns);
    const std::string text = ViewReportText("\rHeader & more\r", sites, folder);
    QVERIFY2(text.find("\rHeader & more\r") == 0, text.c_str());
    QVERIFY2(text.find(" AT&T ") != std::string::npos, text.c_str());
    QVERIFY(text.find("&amp;") == std::string::npos);
    QVERIFY(std::filesystem::is_empty(folder));
    QCOMPARE(ViewReportText("x", sites, folder + "/missing"), std::string(kNoExportedText));
  }

  void UsersDialogFollowsItsUserBetweenTheLists() {
    TSummaryWorld w;
    w.Hit("ann", "a.com", 1);
    w.Hit("bob", "b.com", 3);
    w.Hit("cy", "c.com", 60);
    w.RefreshEngine();
    TUsersDetail rules;
    rules.Position = {"Active Users", 1};
    TUser* shown = rules.Resolve(w.Engine());
    QVERIFY(shown);
    const std::string name = shown->Name();
    QCOMPARE(TUsersDetail::Title(*shown), MarkupEscape(name));
    // Ten minutes later everyone is idle; the dialog goes with its user.
    w.Clock.SetUtcMilliseconds(w.Clock.UtcMilliseconds() + 10 * 60 * 1000);
    w.RefreshEngine();
    QCOMPARE(rules.Resolve(w.Engine())->Name(), name);
    QCOMPARE(rules.Position.Name, std::string("Idle Users"));
    QCOMPARE(rules.Count(w.Engine()), 3);
    // Next and Previous wrap.
    rules.Position.Index = 2;
    rules.Next(w.Engine());
    QCOMPARE(rules.Position.Index, 0);
    rules.Previous(w.Engine());
    QCOMPARE(rules.Position.Index, 2);
    // An index past the end falls back into range; no users closes it.
    rules.Position.Index = 9;
    QVERIFY(rules.Resolve(w.Engine()));
    QCOMPARE(rules.Position.Index, 2);
    w.Engine().Reset();
    w.RefreshEngine();
    QVERIFY(!rules.Resolve(w.Engine()));
    QCOMPARE(LocationText(0, 3), std::string("[1 of 3]"));
  }

  void AlertsDialogKeepsItsAlertAndWraps() {
    TSummaryWorld w;
    TUser* ann = w.Hit("ann", "a.com", 1);
    TAlert* first = w.AddAlert(ann, "Chat", kPriorityHigh);
    TAlert* second = w.AddAlert(w.Hit("bob", "b.com", 2), "Chat", kPriorityLow);
    w.RefreshEngine();
    TAlertsDetail rules;
    rules.Position = {"chat", -1};
    TAlert* shown = rules.Resolve(w.Engine());
    QVERIFY(shown == first || shown == second);
    const int at = rules.Position.Index;
    rules.Next(w.Engine());
    QCOMPARE(rules.Position.Index, (at + 1) % 2);
    QVERIFY(rules.Resolve(w.Engine()) != shown);
    rules.Next(w.Engine());  // from the last to the first
    QCOMPARE(rules.Resolve(w.Engine()), shown);
    rules.Previous(w.Engine());
    rules.Previous(w.Engine());
    QCOMPARE(rules.Resolve(w.Engine()), shown);
    // A dismissed alert leaves the index in range; an empty group closes.
    w.Engine().DismissAlert(*shown);
    w.RefreshEngine();
    QVERIFY(rules.Resolve(w.Engine()));
    QCOMPARE(rules.Position.Index, 0);
    w.Engine().DismissGroup("Chat");
    w.RefreshEngine();
    QVERIFY(!rules.Resolve(w.Engine()));
    QCOMPARE(TAlertsDetail::Title("R&D <x>"), std::string("Alerts of R&amp;D &lt;x&gt;"));
  }

  void IssueTextsAndLinks() {
    TSummaryWorld w;
    TMonitorFolder* input = w.AddFailingInput("logs & more");
    w.RefreshEngine();
    TIssuesDetail rules;
    rules.Position = {"Input Issues", -1};
    TVexaIssue* issue = rules.Resolve(w.Engine());
    QVERIFY(issue);
    QVERIFY(!TIssuesDetail::IsNoInputs(w.Engine(), *issue));
    const std::string folder = issue->Title();
    const std::string description = TIssuesDetail::Description(*issue);
    // The folder of a missing-folder issue is a link named by the folder,
    // escaped like every text from the inputs.
    if (issue->Style() == kIssueInput) {
      const std::string escaped = MarkupEscape(folder);
      QVERIFY2(description.find("<a " + escaped + ">" + escaped + "</a>") != std::string::npos,
               description.c_str());
      QVERIFY(TIssuesDetail::LinkAction(*issue, folder) == TIssuesDetail::TLinkAction::OpenFolder);
    }
    QVERIFY(description.find("<a btnEmail>email</a>") != std::string::npos);
    QVERIFY(TIssuesDetail::LinkAction(*issue, "btnDismiss") == TIssuesDetail::TLinkAction::Button);
    QVERIFY(TIssuesDetail::LinkAction(*issue, "/etc") == TIssuesDetail::TLinkAction::Ignore);
    QCOMPARE(TIssuesDetail::LinkAction(*issue, "file:///etc/passwd"),
             TIssuesDetail::TLinkAction::Ignore);
    const std::string body = TIssuesDetail::SupportBody(*issue, w.Engine(), w.Settings());
    QVERIFY2(body.find("\r\nInput: " + folder + "\r\nAlerted: ") == 0, body.c_str());
    QVERIFY(body.find("\r\nLoader: ") != std::string::npos);
    QCOMPARE(TIssuesDetail::SupportSubject("1.0"), std::string("Vexa 2.2 1.0 Input Issues"));
    // Without an enabled input the engine lists its "No Inputs" issue.
    input->SetEnabled(false);
    w.QuietInput->SetEnabled(false);
    w.RefreshEngine();
    TIssuesDetail none;
    none.Position = {"Input Issues", -1};
    TVexaIssue* noInputs = none.Resolve(w.Engine());
    QVERIFY(noInputs && TIssuesDetail::IsNoInputs(w.Engine(), *noInputs));
    const std::string text = TIssuesDetail::Description(*noInputs);
    QVERIFY(text.find("<a btnAddInput>here</a>") != std::string::npos);
    QVERIFY(text.find("<a btnResume>here</a>") != std::string::npos);
  }

  void EmailHeadersOfUsersAndAlerts() {
    TSummaryWorld w;
    w.Settings().SetDurationUnit(0);
    TUser* ann = w.Hit("ann", "a.com", 3);
    w.Hit("ann", "a.com", 1);
    const std::optional<std::string> user = UserEmailHeader(*ann, w.Settings());
    QVERIFY(user);
    QVERIFY2(user->find("\rUser: ann [0.0.0.0]\rStarted: ") == 0, user->c_str());
    QVERIFY2(user->find("\rElapsed: 00:02:00") != std::string::npos, user->c_str());
    TAlert* alert = w.AddAlert(ann, "Chat", kPriorityHigh);
    const std::optional<std::string> header = AlertEmailHeader(*alert, w.Engine(), w.Settings());
    QVERIFY(header && header->find("\rAlert: Chat\rUser: ann\rStarted: ") == 0);
    alert->SetUser("gone");
    QVERIFY(!AlertEmailHeader(*alert, w.Engine(), w.Settings()));
  }

  void HourlyHitsSpreadSessionsOverTheirHours() {
    TSummaryWorld w;  // now is 12:00
    // ann: 10:30 to 10:42 (5 hits), and 11:30 (1 hit).
    for (int minutesAgo : {90, 90, 86, 82, 78, 30}) w.Hit("ann", "a.com", minutesAgo);
    // bob: 10:50 to 11:10, 8 hits, half of the time in each hour.
    for (int minutesAgo : {70, 67, 64, 61, 58, 55, 52, 50}) w.Hit("bob", "b.com", minutesAgo);
    const int64_t now = DateTimeSeconds(AdvNow());
    const THourlyHits ann = HourlyHits(*w.Engine().Users().FindUser("ann"), 0, now);
    QCOMPARE(ann.FirstHour, now / 3600 - 2);
    QCOMPARE(ann.Hits, (std::vector<double>{5, 1, 0}));
    QCOMPARE(ann.Largest(), 5.0);
    const THourlyHits bob = HourlyHits(*w.Engine().Users().FindUser("bob"), 0, now);
    QCOMPARE(bob.Hits, (std::vector<double>{4, 4, 0}));
    // The retention boundary cuts the hours before it.
    QCOMPARE(HourlyHits(*w.Engine().Users().FindUser("ann"), now - 60, now).Hits,
             (std::vector<double>{1, 0}));
    QCOMPARE(HourLabel(45356 * 24 + 13), std::string("05/03 13:00"));  // 2024-03-05
  }
};

WIDGET_TEST(DialogRulesTest)
#include "DialogRulesTest.moc"
