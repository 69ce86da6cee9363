// The status window's rules without a window: the rows and their images,
// the row menu table, the notification icon's picture, the flash phase and
// the row commands, on a real engine filled as the engine fills itself.
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "alerts/Extensions.h"
#include "testing/TestFiles.h"
#include "ui/status/StatusCommands.h"
#include "ui/status/StatusIcons.h"
#include "ui/status/StatusMenu.h"
#include "ui/status/StatusRows.h"
#include "ui/status/tests/StatusWorld.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

constexpr uint32_t kAddress = 0x0A010203;  // 10.1.2.3

// The rows as "<image> <mark-up>" lines (a QString, so that a failure
// shows both texts).
QString Texts(const TVexaList& rows, const TSettings& settings) {
  // Each row becomes one line, in row order: its image index and the mark-up StatusRowText gives
  // with the current ShowAlertIP setting. Comparing the whole text therefore checks the order, the
  // images and the captions together.
  std::string out;
  for (int i = 0; i < rows.Count(); ++i)
    out += std::to_string(rows.Image(i)) + " " +
           StatusRowText(*rows.Node(i), settings.ShowAlertIP(), settings) + "\n";
  return QString::fromStdString(out);
}

// The list passed as current is the one being replaced, and the build carries the headers'
// expanded state over from it. The phase defaults to 1, so unread rows show their first flash step
// unless a test asks for another.
TVexaList Build(TStatusWorld& w, const TVexaList& current, int phase = 1) {
  return BuildStatusRows(current, w.Engine(), w.Settings(), phase);
}

}  // namespace

// Every slot builds its own TStatusWorld, so no engine, settings or command log carries over from
// one case to the next.
class StatusRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // With no issues, alerts or users the list is empty: not even the user headers appear.
  void EmptyEngineListsNothing() {
    TStatusWorld w;
    QCOMPARE(Build(w, TVexaList()).Count(), 0);
  }

  void EveryRowKindWithItsImage() {
    TStatusWorld w;
    w.AddFailingInput("proxy");
    TUser* ann = w.AddUser("ann", kAddress, kProtocolMail);
    TUser* bob = w.AddUser("bob", 0, kProtocolSecureWeb, 1);  // an earlier session
    w.AddUser("cy", 0, kProtocolWeb, 120);                    // idle
    w.AddAlert(ann, "Gaming", kPriorityHigh);
    // The true argument makes bob's Gaming alert already read. It still gets a row, but it never
    // flashes (see the next test).
    w.AddAlert(bob, "Gaming", kPriorityLow, true);
    w.AddAlert(bob, "Chat", kPriorityMedium);
    w.RefreshEngine();
    // The issue row's caption is the issue's title as the engine made it for the failing input, so
    // it is read back from the engine rather than written out.
    const std::string folder = w.Engine().Issues().Issue(0)->Title();
    TVexaList rows = Build(w, TVexaList(), 1);
    // The expected order is the Input Issues header, then the alert groups (Chat before Gaming,
    // although Gaming's first alert was added first), then Active Users and Idle Users. Every
    // expanded header shows image 0.
    QCOMPARE(
        Texts(rows, w.Settings()),
        QString::fromStdString(
            "0 <b>Input Issues</b>\n7 " + folder +
            "\n0 <b>Chat</b>\n15 bob\n0 <b>Gaming</b>\n"
            "19 ann\n10 bob\n0 <b>Active Users</b>\n23 ann\n28 bob\n0 <b>Idle Users</b>\n22 cy\n"));
    // Rows by index: 0 Input Issues, 1 the issue, 2 Chat, 3 bob, 4 Gaming, 5 ann, 6 bob, 7 Active
    // Users, 8 ann, 9 bob, 10 Idle Users, 11 cy. So row 6 has parent 4 and is that header's second
    // child.
    QCOMPARE(rows.Node(1)->Kind, TStatusRowKind::Issue);
    QCOMPARE(rows.ParentIndex(6), 4);
    QCOMPARE(rows.ChildPosition(6), 1);
    QCOMPARE(rows.Parent(9)->Name, std::string("Active Users"));

    // Without "Flash" the phase is never added.
    w.Settings().SetFlash(false);
    QCOMPARE(Build(w, TVexaList(), 3).Node(1)->Image, kIssueImage);

    // Everything collapsed: the headers count what they hide.
    w.Settings().SetFlash(true);
    // Collapsing every row of the old list decides the state of headers that are carried over. The
    // two groups are also stored as not expanded, because the stored state is what decides for an
    // alert group that already existed.
    for (int i = 0; i < rows.Count(); ++i) rows.Node(i)->Expanded = false;
    w.Settings().StoreGroupCollapsed("Chat", false);
    w.Settings().StoreGroupCollapsed("Gaming", false);
    // Addresses are switched on here, but no child rows remain, so none of them appear.
    w.Settings().SetShowAlertIP(true);
    const TVexaList collapsed = Build(w, rows);
    // Alert and issue headers count unread/total. Gaming shows 1/2 because ann's alert is unread
    // and bob's is read. User headers show only how many users they hide.
    QCOMPARE(Texts(collapsed, w.Settings()),
             QString("2 <b>Input Issues</b> (1/1)\n4 <b>Chat</b> (1/1)\n5 <b>Gaming</b> (1/2)\n"
                     "1 <b>Active Users</b> (2)\n1 <b>Idle Users</b> (1)\n"));
  }

  // Between rebuilds only the unread issue and alert rows follow the phase;
  // the stamp tells when a rebuild is due.
  void FlashPhaseMovesUnreadRowsAndTheStampTellsWhenToRebuild() {
    TStatusWorld w;
    w.AddFailingInput("proxy");
    TUser* ann = w.AddUser("ann", kAddress, kProtocolMail);
    TUser* bob = w.AddUser("bob", 0, kProtocolSecureWeb, 1);
    w.AddAlert(ann, "Gaming", kPriorityHigh);
    TAlert* read = w.AddAlert(bob, "Gaming", kPriorityLow, true);
    w.AddAlert(bob, "Chat", kPriorityMedium);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList(), 1);
    // Three rows flash: the issue, ann's Gaming alert and bob's Chat alert. ApplyFlashPhase
    // reports whether it changed any image, so a second call with the same phase returns false.
    QCOMPARE(int(rows.Flashing().size()), 3);
    QVERIFY(ApplyFlashPhase(rows, 3));
    QVERIFY(!ApplyFlashPhase(rows, 3));
    const QString phase3 = Texts(rows, w.Settings());
    // Moving the phase in place must give exactly what a full build at that phase gives.
    QCOMPARE(phase3, Texts(Build(w, TVexaList(), 3), w.Settings()));
    // At phase 3 the issue row shows image 9, against 7 at phase 1: the phase is added to the
    // unread row's image.
    QVERIFY(phase3.contains("\n9 " + QString::fromStdString(w.Engine().Issues().Issue(0)->Title()) +
                            "\n"));
    QVERIFY(phase3.contains("\n10 bob\n"));  // read: never flashes
    QVERIFY(ApplyFlashPhase(rows, 0));       // "Flash" switched off
    QCOMPARE(Texts(rows, w.Settings()), Texts(Build(w, TVexaList(), 0), w.Settings()));

    // A stamp taken after the build stays equal when the engine is refreshed without changes. It
    // differs once an alert turns unread again, and again once the issue is cleared, so either
    // change brings a rebuild.
    const TStatusRowsStamp built = StatusRowsStamp(w.Engine());
    w.RefreshEngine();
    QVERIFY(StatusRowsStamp(w.Engine()) == built);
    read->SetViewed(false);
    QVERIFY(!(StatusRowsStamp(w.Engine()) == built));
    const TStatusRowsStamp unread = StatusRowsStamp(w.Engine());
    w.Engine().Issues().Issue(0)->SetCleared(true);
    QVERIFY(!(StatusRowsStamp(w.Engine()) == unread));
  }

  // A rebuild that takes rows over from the list it replaces must give the
  // list a full build gives, whatever changed in between; and it must take
  // over what did not change (that is what makes it cheap).
  void RebuildTakingRowsOverEqualsAFullBuild() {
    // Each case applies one change between the first build and the rebuild. TakenOver is the least
    // number of user rows the rebuild must reuse from the list it replaces.
    struct TCase {
      const char* Name;
      std::function<void(TStatusWorld&)> Change;
      int TakenOver;  // user rows at least taken over from the list replaced
    };
    // Group 0 is whichever group the engine orders first; its first alert is marked read.
    const auto readFirstAlert = [](TStatusWorld& w) {
      w.Engine().Groups().Group(0)->Alert(0)->SetViewed(true);
    };
    const std::vector<TCase> cases = {
        {"nothing", [](TStatusWorld&) {}, 5},
        {"users turn idle",
         [](TStatusWorld& w) {
           // The clock moves forward by Threshold minus 90 seconds. By the case's own note, cy and
           // dee cross into idle while ann, bob and the idle eve keep their side.
           const int64_t gap = w.Settings().Threshold();
           w.Clock.SetUtcMilliseconds(w.Clock.UtcMilliseconds() + (gap - 90) * 1000);
         },
         3},  // cy and dee move across; ann, bob and the idle eve stay
        {"an alert read", readFirstAlert, 5},
        {"a group collapsed by its stored state",
         [](TStatusWorld& w) { w.Settings().Alerts().ByName("Chat")->GuideHidden = true; }, 5},
        {"a user renamed", [](TStatusWorld& w) { w.Engine().RenameUser("bob", "aaron"); }, 0},
        {"a new user", [](TStatusWorld& w) { w.AddUser("abe", kAddress); }, 0},
    };
    // Every case starts from the same fresh world: one failing input, four active users, the idle
    // eve and three alerts, one of them read.
    for (const TCase& c : cases) {
      TStatusWorld w;
      w.AddFailingInput("proxy");
      TUser* ann = w.AddUser("ann", kAddress, kProtocolMail);
      TUser* bob = w.AddUser("bob", 0, kProtocolSecureWeb, 1);
      w.AddUser("cy", 0, kProtocolWeb, 2);
      w.AddUser("dee", 0, kProtocolWeb, 3);
      w.AddUser("eve", 0, kProtocolWeb, 120);  // idle
      w.AddAlert(ann, "Gaming", kPriorityHigh);
      w.AddAlert(bob, "Chat", kPriorityMedium);
      w.AddAlert(bob, "Chat", kPriorityLow, true);
      w.RefreshEngine();
      TVexaList current = Build(w, TVexaList(), 1);
      const TStatusRowsStamp built = StatusRowsStamp(w.Engine());
      c.Change(w);
      w.RefreshEngine();
      // The copy is taken before current is moved into the rebuild. The reference build starts
      // from the same earlier list, and current can still be inspected afterwards for the rows
      // that were taken out of it.
      const TVexaList copy = current;
      const TVexaList expected = Build(w, copy, 2);
      const TVexaList rebuilt = RebuildStatusRows(
          std::move(current), built, StatusRowsStamp(w.Engine()), w.Engine(), w.Settings(), 2);
      // Beyond equal texts and equal flashing sets, every row must be of the same kind and point
      // at the same alert and user objects as the full build's row.
      QVERIFY2(Texts(rebuilt, w.Settings()) == Texts(expected, w.Settings()), c.Name);
      QCOMPARE(rebuilt.Flashing(), expected.Flashing());
      int takenOver = 0;
      for (int i = 0; i < rebuilt.Count(); ++i) {
        const TVexaListNode& row = *rebuilt.Node(i);
        QVERIFY2(row.Kind == expected.Node(i)->Kind &&
                     row.Alert.Get() == expected.Node(i)->Alert.Get() &&
                     row.User.Get() == expected.Node(i)->User.Get(),
                 c.Name);
      }
      // A row taken over leaves an empty one behind.
      for (int i = 0; i < current.Count(); ++i)
        if (copy.Node(i)->Kind == TStatusRowKind::User && !current.Node(i)->User) ++takenOver;
      QVERIFY2(takenOver >= c.TakenOver, c.Name);
      // The rename and new-user cases require exactly zero rows taken over, not merely at least
      // zero.
      if (c.TakenOver == 0) QCOMPARE(takenOver, 0);
    }
  }

  // With ShowIdle off, the new Idle Users header starts collapsed and hides cy, while Active Users
  // follows its own setting and starts expanded. The result is three rows: Active Users, ann, Idle
  // Users.
  void ExpandedStateIsCarriedAndSettingsApplyToNewHeaders() {
    TStatusWorld w;
    w.AddUser("ann");
    w.AddUser("cy", 0, kProtocolWeb, 120);
    w.Settings().SetShowIdle(false);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    // "Idle Users" is new: its setting decides; "Active Users" likewise.
    QCOMPARE(rows.Count(), 3);
    QVERIFY(!rows.Node(2)->Expanded);
    rows.Node(0)->Expanded = false;
    rows.Node(2)->Expanded = true;
    // After flipping both headers in the old list, the rebuild keeps those states. The rows become
    // Active Users, Idle Users, cy, so row 1 is now the expanded Idle Users header.
    rows = Build(w, rows);
    QCOMPARE(rows.Count(), 3);
    QVERIFY(!rows.Node(0)->Expanded);
    QVERIFY(rows.Node(1)->Expanded);
  }

  // A group that first appears is shown expanded whatever state was stored for its name.
  void NewAlertGroupShowsExpandedDespiteAStoredCollapse() {
    TStatusWorld w;
    TUser* ann = w.AddUser("ann");
    w.AddAlert(ann, "Chat", kPriorityLow);
    w.Settings().StoreGroupCollapsed("Chat", false);  // from an earlier session
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    QVERIFY(rows.Node(0)->Expanded);
    QCOMPARE(rows.Node(1)->Name, std::string("ann"));
    // From the next refresh on, the stored state applies.
    rows = Build(w, rows);
    QVERIFY(!rows.Node(0)->Expanded);
    // Collapsed with an unread low-priority alert, the header's image is the unread-group image
    // offset by that priority.
    QCOMPARE(rows.Node(0)->Image, kGroupUnreadImage + kPriorityLow);
  }

  // Both alerts are already read, so the collapsed header shows the plain collapsed image and
  // counts 0 unread of 2.
  void CollapsedGroupWithEverythingReadShowsImageOneAndNoUnread() {
    TStatusWorld w;
    TUser* ann = w.AddUser("ann");
    w.AddAlert(ann, "Chat", kPriorityHigh, true);
    w.AddAlert(w.AddUser("bob"), "Chat", kPriorityLow, true);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    w.Settings().StoreGroupCollapsed("Chat", false);
    rows = Build(w, rows);
    QCOMPARE(rows.Node(0)->Image, kCollapsedImage);
    QCOMPARE(StatusRowText(*rows.Node(0), false, w.Settings()), std::string("<b>Chat</b> (0/2)"));
  }

  void RowTextsEscapeNamesAndAddTheAddressOnlyWhenItDiffers() {
    TStatusWorld w;
    w.Settings().SetShowAlertIP(true);
    TUser* own = w.AddUser("10.1.2.3", kAddress);
    w.AddUser("u<1>&co", kAddress);
    w.AddAlert(own, "<i>R&D</i>", kPriorityLow);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList(), 0);
    QCOMPARE(Texts(rows, w.Settings()),
             QString("0 <b>&lt;i&gt;R&amp;D&lt;/i&gt;</b>\n10 10.1.2.3\n0 <b>Active Users</b>\n"
                     "22 10.1.2.3\n22 u&lt;1&gt;&amp;co [10.1.2.3]\n"));
    // The collapsed state is stored under the group's raw name, and the header with its count
    // stays escaped.
    w.Settings().StoreGroupCollapsed("<i>R&D</i>", false);
    rows = Build(w, rows);
    QCOMPARE(StatusRowText(*rows.Node(0), true, w.Settings()),
             std::string("<b>&lt;i&gt;R&amp;D&lt;/i&gt;</b> (1/1)"));
  }

  // With the only input disabled, the engine reports the "No Inputs" issue. The "AT&T" trigger
  // exists but is disabled, so the group's entry offers to enable it.
  void RowMenuTable() {
    TStatusWorld w;
    w.QuietInput->SetEnabled(false);
    w.AddTrigger("AT&T", false);
    TUser* ann = w.AddUser("ann");
    TAlert* alert = w.AddAlert(ann, "AT&T", kPriorityLow);
    w.RefreshEngine();  // no inputs: the "No Inputs" issue
    const TVexaList rows = Build(w, TVexaList());
    // Rows: Input Issues, No Inputs, AT&T, ann (alert), Active Users, ann.
    QCOMPARE(rows.Count(), 6);
    // In the expected captions && stands for one literal ampersand, as Qt menus need. Row -1
    // stands for no selected row, where only Display's state is checked as disabled.
    struct TCase {
      int Row;
      std::string Dismiss, Resume, MarkRead, Trigger;  // "" hidden; "-" prefix: disabled
      bool Alias;
    } cases[] = {
        {0, "Dismiss: Input Issues", "Resume: Input Issues", "Mark Input Issues as read", "",
         false},
        {1, "Dismiss Input Issues", "Resume All", "Mark as read", "", false},
        {2, "Dismiss: AT&&T", "", "Mark AT&&T as read", "Enable Trigger", false},
        {3, "Dismiss: ann", "", "Mark as read", "", true},
        {4, "-Dismiss", "", "-Mark as read", "", false},
        {5, "-Dismiss", "", "-Mark as read", "", true},
        {-1, "-Dismiss", "", "-Mark as read", "", false},
    };
    // Turns an entry into comparable text: empty when hidden, otherwise its caption, with a "-"
    // prefix when disabled.
    auto show = [](const TMenuEntry& e) {
      return !e.Visible ? std::string() : (e.Enabled ? "" : "-") + e.Caption;
    };
    for (const TCase& c : cases) {
      const TRowMenu menu = RowMenuFor(rows.Node(c.Row), w.Engine().Triggers());
      QCOMPARE(show(menu.Dismiss), c.Dismiss);
      QCOMPARE(show(menu.Resume), c.Resume);
      QCOMPARE(show(menu.MarkRead), c.MarkRead);
      QCOMPARE(show(menu.Trigger), c.Trigger);
      QCOMPARE(menu.AddToAlias.Enabled, c.Alias);
      QCOMPARE(menu.Display.Enabled, c.Row >= 0);
    }
    // The enabled lower-case "at&t" trigger also matches the AT&T group, which turns its entry
    // into "Disable Trigger".
    w.AddTrigger("at&t", true);
    QCOMPARE(RowMenuFor(rows.Node(2), w.Engine().Triggers()).Trigger.Caption,
             std::string("Disable Trigger"));
    // No rebuild comes before the check, which shows the alert row reads the viewed state from the
    // alert itself. The cleared issue, by contrast, needs Build before its MarkRead entry turns
    // disabled.
    alert->SetViewed(true);  // the alert row reads the alert itself
    QVERIFY(!RowMenuFor(rows.Node(3), w.Engine().Triggers()).MarkRead.Enabled);
    w.Engine().Issues().Issue(0)->SetCleared(true);
    QVERIFY(!RowMenuFor(Build(w, rows).Node(1), w.Engine().Triggers()).MarkRead.Enabled);
    // While suspended the caption is "&Unsuspend" whatever caption is given; otherwise the given
    // caption comes back unchanged.
    QCOMPARE(SuspendCaption("", true), std::string("&Unsuspend"));
    QCOMPARE(SuspendCaption("&Suspend", false), std::string("&Suspend"));
    QCOMPARE(MainMenuSuspendImage(true), 8);
    QCOMPARE(TrayMenuSuspendImage(false), 4);
  }

  // The phase cycles 1, 2, 3, 0. While suspended it holds at kSuspendedPhase, and once unsuspended
  // in this sequence the next advance gives 3.
  void NotificationImageAndFlashPhase() {
    TStatusWorld w;
    TFlashPhase phase;
    QCOMPARE(phase.Advance(false), 1);
    QCOMPARE(phase.Advance(false), 2);
    QCOMPARE(phase.Advance(false), 3);
    QCOMPARE(phase.Advance(false), 0);
    QCOMPARE(phase.Advance(true), kSuspendedPhase);
    QCOMPARE(phase.Advance(true), kSuspendedPhase);
    QCOMPARE(phase.Advance(false), 3);

    // A quiet engine shows the quiet icon. With unread issues the issue icon plus the phase wins
    // over the alerts, and a false first argument gives the quiet icon even then.
    QCOMPARE(NotificationImageIndex(true, w.Engine(), 1), kIconQuiet);
    TUser* ann = w.AddUser("ann");
    w.AddAlert(ann, "Chat", kPriorityMedium);
    w.AddAlert(ann, "Gaming", kPriorityLow);
    w.AddFailingInput("proxy");
    w.RefreshEngine();
    QCOMPARE(NotificationImageIndex(true, w.Engine(), 3), kIconIssue + 3);
    QCOMPARE(NotificationImageIndex(false, w.Engine(), 3), kIconQuiet);
    QCOMPARE(LatestAlertTarget(w.Engine()).Kind, TLatestAlertTarget::TKind::Issues);
    // Once the issue is cleared the alert icon takes over, offset by four per priority step plus
    // the phase. The target is the Chat alert at position 0.
    w.Engine().Issues().Issue(0)->SetCleared(true);  // read: the alert speaks now
    QCOMPARE(NotificationImageIndex(true, w.Engine(), 2), kIconAlert + 4 * kPriorityMedium + 2);
    const TLatestAlertTarget target = LatestAlertTarget(w.Engine());
    QCOMPARE(target.Kind, TLatestAlertTarget::TKind::Alert);
    QCOMPARE(target.Group, std::string("Chat"));
    QCOMPARE(target.Position, 0);
    // The current alert dismissed: nothing to point at until the next rebuild.
    w.Engine().DismissAlert(*w.Engine().Groups().CurrentAlert());
    QCOMPARE(NotificationImageIndex(true, w.Engine(), 2), kIconQuiet);
    QCOMPARE(LatestAlertTarget(w.Engine()).Kind, TLatestAlertTarget::TKind::Nothing);
  }

  // Row references are taken as when the menu opened. bob's alert is then dismissed behind them,
  // so commands on bobRef must send nothing, while those on annRef still act.
  void CommandsActOnTheCapturedRowAndNothingWhenItVanished() {
    TStatusWorld w;
    TUser* ann = w.AddUser("ann");
    TUser* bob = w.AddUser("bob");
    TAlert* first = w.AddAlert(ann, "Chat", kPriorityLow);
    w.AddAlert(bob, "Chat", kPriorityLow);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    TStatusCommands commands(w.App, w.Prompts);
    // The menu opened on ann's alert (row 1 or 2, by session order).
    const int annRow = rows.Node(1)->Name == "ann" ? 1 : 2;
    const TStatusRowRef annRef = TStatusRowRef::Of(rows, annRow);
    const TStatusRowRef bobRef = TStatusRowRef::Of(rows, 3 - annRow);
    // Refreshes reorder nothing here, but bob's alert is dismissed elsewhere.
    w.Engine().DismissAlert(*bobRef.Alert);
    w.App.Commands.clear();
    commands.MarkRead(bobRef);
    commands.Dismiss(bobRef);
    QVERIFY(w.App.Commands.empty());
    commands.MarkRead(annRef);
    QVERIFY(first->Viewed());
    commands.Display(annRef);
    // Display names the section, the group and the alert's position in it.
    QCOMPARE(w.App.Commands.back(), std::string("ShowDetails:Alerts:Chat:0"));
    // Dismissing the last alert removes the group.
    commands.Dismiss(annRef);
    QVERIFY(first->Dismissed());
    // Dismissing the group's last alert ends with a view refresh, and the next build no longer has
    // a Chat header.
    QVERIFY(w.App.LastCommandIs("RefreshViews"));
    rows = Build(w, rows);
    QCOMPARE(rows.IndexOfHeader(TStatusRowKind::AlertHeader, "Chat"), -1);
  }

  // Neither test relies on the order of the two issue rows; bRow looks b's row up by its folder
  // name.
  void IssueCommands() {
    TStatusWorld w;
    TMonitorFolder* a = w.AddFailingInput("a");
    TMonitorFolder* b = w.AddFailingInput("b");
    w.AddUser("ann");
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    TStatusCommands commands(w.App, w.Prompts);
    // Mark as read on the header marks every issue, also when they are the
    // last rows (here followed only by the users).
    commands.MarkRead(TStatusRowRef::Of(rows, 0));
    QCOMPARE(w.Engine().Issues().CountToShow(), 0);
    rows = Build(w, rows);
    QCOMPARE(rows.Node(1)->Image, kIssueImage);
    QCOMPARE(rows.Node(1)->Unread, 0);
    // Dismiss on an issue row clears that input's issue alone.
    const int bRow = rows.Node(1)->Name == b->Folder().Name() ? 1 : 2;
    commands.Dismiss(TStatusRowRef::Of(rows, bRow));
    QVERIFY(!b->IssueState().Active);
    QVERIFY(a->IssueState().Active);
    // Resume on an issue row: issues cleared, enabled and started.
    a->SetEnabled(false);
    rows = Build(w, rows);
    commands.Resume(TStatusRowRef::Of(rows, 1));
    QVERIFY(a->Enabled());
    QTRY_VERIFY(a->Running());
    a->Stop();
    // Resume on the header enables every input through the application.
    w.AddFailingInput("c");
    w.RefreshEngine();
    rows = Build(w, rows);
    // Resume on the header goes through the application as a single SetAllInputsEnabled command
    // rather than input by input.
    commands.Resume(TStatusRowRef::Of(rows, 0));
    QVERIFY(std::find(w.App.Commands.begin(), w.App.Commands.end(), "SetAllInputsEnabled:true") !=
            w.App.Commands.end());
    // Dismiss All clears every issue and dismisses every group.
    w.AddAlert(w.Engine().Users().FindUser("ann"), "Chat", kPriorityHigh);
    w.RefreshEngine();
    rows = Build(w, rows);
    // Dismiss All removes every issue and every group and then refreshes the views.
    commands.DismissAll(rows);
    QCOMPARE(w.Engine().Issues().Count(), 0);
    QCOMPARE(w.Engine().Groups().GroupCount(), 0);
    QVERIFY(w.App.LastCommandIs("RefreshViews"));
  }

  // Rows are Chat, ann, Gaming, ann, Active Users, ann. Row 0 is the Chat group and row 5 ann's
  // user row.
  void MainMenuAndTriggerCommands() {
    TStatusWorld w;
    TTrigger* one = w.AddTrigger("Chat", true);
    TTrigger* two = w.AddTrigger("CHAT", true);
    TUser* ann = w.AddUser("ann");
    w.AddAlert(ann, "Chat", kPriorityLow);
    w.AddAlert(ann, "Gaming", kPriorityLow);
    w.RefreshEngine();
    TVexaList rows = Build(w, TVexaList());
    TStatusCommands commands(w.App, w.Prompts);
    // One call disables both "Chat" and "CHAT", so trigger names match regardless of case. A
    // repeat returns false because nothing changed.
    QVERIFY(commands.SetTriggerEnabled(TStatusRowRef::Of(rows, 0), false));
    QVERIFY(!one->Enabled() && !two->Enabled());
    QVERIFY(!commands.SetTriggerEnabled(TStatusRowRef::Of(rows, 0), false));
    // Reset asks first; No changes nothing.
    w.Prompts.Answers = {TPrompts::TAnswer::No, TPrompts::TAnswer::Yes};
    QVERIFY(!commands.Reset());
    QVERIFY(!w.App.LastCommandIs("ResetActivity"));
    QVERIFY(commands.Reset());
    QVERIFY(w.App.LastCommandIs("ResetActivity"));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Confirm: Vexa: Are you sure you want to clear the accumulated "
                         "summaries and alerts?"));
    commands.Summary(TStatusRowRef::Of(rows, 5));
    QVERIFY(w.App.LastCommandIs("ShowSummaryFor:ann"));
    // An empty reference asks for the general summary instead of one user's.
    commands.Summary(TStatusRowRef());
    QVERIFY(w.App.LastCommandIs("ShowSummary"));
    commands.Display(TStatusRowRef::Of(rows, 5));
    QVERIFY(w.App.LastCommandIs("ShowDetails:Users:Active Users:0"));
    // Row 1 is ann's alert row; adding to an alias uses the user behind the alert.
    commands.AddToAlias(TStatusRowRef::Of(rows, 1));
    QVERIFY(w.App.LastCommandIs("ShowQuickAlias:ann"));
    commands.MarkAllRead();
    for (int g = 0; g < w.Engine().Groups().GroupCount(); ++g)
      for (int i = 0; i < w.Engine().Groups().Group(g)->Count(); ++i)
        QVERIFY(w.Engine().Groups().Group(g)->Alert(i)->Viewed());
  }

  // The script writes its argument count and arguments to a temporary file and then renames it.
  // The polling loop therefore never reads a half-written result.
  void ExtensionsRunWithTheRowNameAsOneArgument() {
    TStatusWorld w;
    const std::string folder = vexatest::MakeTempFolder("ext");
    const std::string script = folder + "/record";
    vexatest::WriteScript(
        script, "printf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
    w.App.Extensions().Add(AdvNew<TExecutableExtension>("Record", script + " %1").Detach());
    w.AddUser("Dan O'Brien; rm -rf ~");
    w.RefreshEngine();
    const TVexaList rows = Build(w, TVexaList());
    TStatusCommands commands(w.App, w.Prompts);
    // A header row has no name to pass, so nothing runs and the call returns false.
    QVERIFY(!commands.RunExtension(TStatusRowRef::Of(rows, 0), 0));  // a header: nothing
    QVERIFY(commands.RunExtension(TStatusRowRef::Of(rows, 1), 0));
    // The extension runs on its own, so the test waits up to 1000 steps of 5 ms for the output
    // file.
    for (int i = 0; i < 1000 && !std::filesystem::exists(script + ".out"); ++i) QTest::qWait(5);
    // The user name, with its quote, semicolon and spaces, must arrive as exactly one argument,
    // unchanged.
    QCOMPARE(vexatest::ReadFileText(script + ".out"), std::string("1\nDan O'Brien; rm -rf ~\n"));
  }
};

WIDGET_TEST(StatusRulesTest)
#include "StatusRulesTest.moc"
