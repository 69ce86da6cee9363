// The trigger wizard's rules without a window: the page order of every kind,
// the messages that keep a page, what each page writes back, what the
// completing page clears, and that only Finish reaches the live trigger.
#include <QtTest>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "app/Vexas.h"
#include "monitor/HitFilters.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/TriggerWizardRules.h"

namespace {

void Registered() {
  // The static is initialised once per process, so RegisterVexaClasses runs a single time however
  // often this is called.
  static const bool registered = (RegisterVexaClasses(), true);
  (void)registered;
}

// Walks Next from the Trigger Type page to Completing; the pages visited.
std::vector<int> WalkForward(const TTriggerWizardRules& rules) {
  // Starts at Trigger Type, follows Next until Completing, and stops where Next keeps the page, so
  // that page ends the list; the cap of 20 ends a walk that never reaches Completing.
  std::vector<int> pages{kWizPageTriggerType};
  while (pages.back() != kWizPageCompleting && pages.size() < 20) {
    const TWizardMove move = rules.Next(pages.back());
    if (move.Stays()) break;
    pages.push_back(move.Page);
  }
  return pages;
}

// Gives every ticked condition of the current template a value, as its page
// would, so that Next passes it.
void GiveValues(TTriggerWizardRules& rules) {
  // Values go into the current template, so this must run after ChooseKind and the ticks; a tick
  // set later gets no value.
  TTrigger& trigger = rules.Current();
  if (rules.Ticked(kWizPageSize)) trigger.SetTotalSize(1024);
  if (rules.Ticked(kWizPageUserNames)) trigger.Users().Add("ann");
  if (rules.Ticked(kWizPageDepartments)) trigger.Filter().Includes().Add("Sales");
  THitTrigger* hit = rules.HitLike();
  // When HitLike gives nullptr, the hit-only conditions below get no value.
  if (!hit) return;
  if (rules.Ticked(kWizPageSiteNames)) hit->Sites().Add("news");
  if (rules.Ticked(kWizPageFileTypes)) hit->Files().Add("Video");
  if (rules.Ticked(kWizPageProfiles)) hit->Profiles().Includes().Add("Games");
  if (rules.Ticked(kWizPageProtocols)) hit->Protocols().Add("Web");
  if (rules.Ticked(kWizPageKeywords)) hit->Keywords().Add("poker");
  // For Ports, turning on the source port counts as a value.
  if (rules.Ticked(kWizPagePorts)) hit->Ports().SourcePort = true;
}

std::vector<int> WalkBack(const TTriggerWizardRules& rules) {
  // There is no Stays check because Back is expected to move every time; the cap of 20 stops a
  // walk that never reaches Welcome.
  std::vector<int> pages{kWizPageCompleting};
  while (pages.back() != kWizPageWelcome && pages.size() < 20)
    pages.push_back(rules.Back(pages.back()).Page);
  return pages;
}

}  // namespace

class TriggerWizardRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Class registration has to come before every slot, and initTestCase runs once before all of
  // them.
  void initTestCase() { Registered(); }

  // Each kind with its ticks: the pages Next visits, and Back retraces them.
  void PageOrderOfEveryKind() {
    struct TCase {
      int Kind;
      std::vector<int> Ticks;
      bool Notify;
      std::vector<int> Pages;
    };
    // Notify adds Email after Properties. Session and Cumulative both pass through the Session
    // page, while Time Range goes through its own page and then the Single Hit one.
    const TCase cases[] = {
        {kWizardSingleHit,
         {kWizPageUserNames, kWizPagePorts},
         false,
         {kWizPageTriggerType, kWizPageSingleHit, kWizPageUserNames, kWizPagePorts,
          kWizPageProperties, kWizPageCompleting}},
        {kWizardSingleHit,
         {kWizPageSize, kWizPageSiteNames, kWizPageFileTypes, kWizPageDepartments, kWizPageProfiles,
          kWizPageProtocols, kWizPageKeywords},
         true,
         {kWizPageTriggerType, kWizPageSingleHit, kWizPageSize, kWizPageSiteNames,
          kWizPageFileTypes, kWizPageDepartments, kWizPageProfiles, kWizPageProtocols,
          kWizPageKeywords, kWizPageProperties, kWizPageEmail, kWizPageCompleting}},
        {kWizardSession,
         {kWizPageTime, kWizPageDepartments},
         false,
         {kWizPageTriggerType, kWizPageSession, kWizPageTime, kWizPageDepartments,
          kWizPageProperties, kWizPageCompleting}},
        {kWizardCumulative,
         {kWizPageSize, kWizPageTime, kWizPageUserNames},
         true,
         {kWizPageTriggerType, kWizPageSession, kWizPageSize, kWizPageTime, kWizPageUserNames,
          kWizPageProperties, kWizPageEmail, kWizPageCompleting}},
        {kWizardTimeRange,
         {kWizPageKeywords},
         false,
         {kWizPageTriggerType, kWizPageTimeRange, kWizPageSingleHit, kWizPageKeywords,
          kWizPageProperties, kWizPageCompleting}},
    };
    // Each case gets fresh rules. The ticks come before GiveValues so that their values exist, and
    // Notify is set on the current template before the walk.
    for (const TCase& c : cases) {
      TTriggerWizardRules rules;
      rules.ChooseKind(c.Kind);
      for (int page : c.Ticks) rules.SetTicked(page, true);
      GiveValues(rules);
      rules.Current().SetNotify(c.Notify);
      QCOMPARE(WalkForward(rules), c.Pages);
      std::vector<int> back(c.Pages.rbegin(), c.Pages.rend());
      // The expected Back walk is the forward one reversed, plus Welcome; for the first case that
      // is Completing, Properties, Ports, User Names, Single Hit, Trigger Type, Welcome.
      back.push_back(kWizPageWelcome);
      QCOMPARE(WalkBack(rules), back);
    }
  }

  void ConditionPagesWithNothingTickedKeepThePage() {
    TTriggerWizardRules rules;
    // Without ChooseKind the rules still answer for the Single Hit page, which stays put with this
    // message when nothing is ticked.
    QCOMPARE(rules.Next(kWizPageSingleHit).Message,
             std::string("You must select at least one checkbox."));
    // Staying shows as a move whose Page is the page that was asked about.
    QCOMPARE(rules.Next(kWizPageSingleHit).Page, int(kWizPageSingleHit));
    rules.ChooseKind(kWizardSession);
    rules.SetTicked(kWizPageUserNames, true);  // a filter alone is no condition
    // The Session page asks for Size or Time specifically.
    QCOMPARE(rules.Next(kWizPageSession).Message,
             std::string("You must select Size or Time or both."));
  }

  // A ticked condition whose value is empty keeps its page, for every kind
  // that offers it; with a value, or unticked, it lets Next go on.
  void TickedEmptyConditionKeepsItsPage() {
    const struct {
      int Kind;
      int Page;
      const char* Message;
    } cases[] = {
        {kWizardSingleHit, kWizPageSize, TTriggerWizardRules::kNoSize},
        {kWizardSingleHit, kWizPageUserNames, TTriggerWizardRules::kNoUserNames},
        {kWizardSingleHit, kWizPageSiteNames, TTriggerWizardRules::kNoSiteNames},
        {kWizardSingleHit, kWizPageFileTypes, TTriggerWizardRules::kNoFileTypes},
        {kWizardSingleHit, kWizPageDepartments, TTriggerWizardRules::kNoDepartments},
        {kWizardSingleHit, kWizPageProfiles, TTriggerWizardRules::kNoProfiles},
        {kWizardSingleHit, kWizPageProtocols, TTriggerWizardRules::kNoProtocols},
        {kWizardTimeRange, kWizPageKeywords, TTriggerWizardRules::kNoKeywords},
        {kWizardTimeRange, kWizPagePorts, TTriggerWizardRules::kNoPorts},
        {kWizardSession, kWizPageSize, TTriggerWizardRules::kNoSize},
        {kWizardCumulative, kWizPageUserNames, TTriggerWizardRules::kNoUserNames},
        {kWizardSession, kWizPageDepartments, TTriggerWizardRules::kNoDepartments},
    };
    for (const auto& c : cases) {
      TTriggerWizardRules rules;
      rules.ChooseKind(c.Kind);
      // An unticked condition never counts as empty, whatever its value.
      QCOMPARE(rules.EmptyCondition(c.Page), std::string());
      rules.SetTicked(c.Page, true);
      const TWizardMove stay = rules.Next(c.Page);
      QCOMPARE(stay.Page, c.Page);
      QCOMPARE(stay.Message, std::string(c.Message));
      GiveValues(rules);
      QVERIFY(!rules.Next(c.Page).Stays());
      // With only this page ticked and Notify off, Properties follows a filled condition; for
      // Single Hit with Size, for example, Next(Size) gives Properties.
      QCOMPARE(rules.Next(c.Page).Page, int(kWizPageProperties));
    }
    // Unticking every name on the page empties the value again.
    TTriggerWizardRules rules;
    rules.SetTicked(kWizPageProtocols, true);
    // Default rules with Protocols ticked: toggling the first protocol and storing fills the
    // condition, and clearing the selection and storing empties it again.
    rules.OpenSelection(kWizPageProtocols, ProtocolNames());
    rules.Selection(kWizPageProtocols)->Toggle(0);
    rules.StoreSelection(kWizPageProtocols);
    QVERIFY(!rules.Next(kWizPageProtocols).Stays());
    rules.Selection(kWizPageProtocols)->ClearSelection();
    rules.StoreSelection(kWizPageProtocols);
    QCOMPARE(rules.Next(kWizPageProtocols).Message, std::string(TTriggerWizardRules::kNoProtocols));
    // Back is always open, so the condition can be unticked.
    QVERIFY(!rules.Back(kWizPageProtocols).Stays());
  }

  // Departments, Profiles and Protocols go through the category frames:
  // the offered names show unticked, a name the trigger keeps that is no
  // longer offered stays ticked, and the unticked departments go back as
  // Excludes, which the department condition needs to test anything.
  void CategoryPagesGoThroughTheFilterFrames() {
    auto live = AdvNew<THitTrigger>();
    live->Filter().Includes().Add("Sales");
    live->Profiles().Includes().Add("Closed shop");
    live->Profiles().SetEnabled(true);
    TTriggerWizardRules rules;
    rules.LoadTrigger(*live);
    const std::vector<std::string> departments = {"Sales", "Support", "Miscellaneous"};
    // Sales, Support and Miscellaneous are offered and the trigger keeps Sales, so Sales shows
    // included and the other two excluded, listed by name so that Miscellaneous comes before
    // Support.
    rules.OpenSelection(kWizPageDepartments, departments);
    TCategorySelection& frame = *rules.Category(kWizPageDepartments);
    QVERIFY(frame.Filter().Enabled());
    QCOMPARE(frame.Selection().Included(), std::vector<std::string>{"Sales"});
    QCOMPARE(frame.Selection().Excluded(), (std::vector<std::string>{"Miscellaneous", "Support"}));
    // Storing writes both lists into the template's filter as comma-separated text.
    rules.StoreSelection(kWizPageDepartments);
    QCOMPARE(rules.Current().Filter().IncludesText(), std::string("Sales"));
    QCOMPARE(rules.Current().Filter().ExcludesText(), std::string("Miscellaneous, Support"));

    rules.OpenSelection(kWizPageProfiles, {"Games", "Miscellaneous"});
    TStringSelection& profiles = *rules.Selection(kWizPageProfiles);
    // Closed shop is kept though it is not offered, so the list grows to three with it first and
    // ticked; index 1 is then Games.
    QCOMPARE(profiles.Entries().size(), size_t(3));
    QCOMPARE(profiles.Entries()[0].Name, std::string("Closed shop"));
    QVERIFY(profiles.Entries()[0].Checked);
    profiles.Toggle(1);  // Games
    rules.StoreSelection(kWizPageProfiles);
    // Storing joins the ticked names and keeps the profile filter on.
    QCOMPARE(rules.HitTemplate().Profiles().IncludesText(), std::string("Closed shop, Games"));
    QVERIFY(rules.HitTemplate().Profiles().Enabled());

    rules.SetTicked(kWizPageProtocols, true);
    rules.OpenSelection(kWizPageProtocols, ProtocolNames());
    QCOMPARE(rules.Selection(kWizPageProtocols)->Entries().size(), size_t(11));
    rules.Selection(kWizPageProtocols)->Toggle(10);  // Web, last by name
    rules.StoreSelection(kWizPageProtocols);
    QCOMPARE(rules.HitTemplate().Protocols().Count(), 1);
    QCOMPARE(rules.HitTemplate().Protocols().GetItem(0), std::string("Web"));
    // Reopening reads back from the template, so Web shows as included again.
    rules.OpenSelection(kWizPageProtocols, ProtocolNames());
    QCOMPARE(rules.Selection(kWizPageProtocols)->Included(), std::vector<std::string>{"Web"});

    // Only Finish reaches the live trigger.
    QCOMPARE(live->Filter().Excludes().Count(), 0);
    rules.Complete();
    rules.Finish(*live);
    // Finish copies the template's department Excludes and its protocol into the live trigger,
    // which held neither before.
    QCOMPARE(live->Filter().ExcludesText(), std::string("Miscellaneous, Support"));
    QCOMPARE(live->Protocols().GetItem(0), std::string("Web"));
  }

  void SwitchingKindsLeavesNoTick() {
    TTriggerWizardRules rules;
    // Ticks set under the default kind do not survive a change of kind, even when the same kind is
    // chosen again.
    rules.SetTicked(kWizPageSize, true);
    rules.SetTicked(kWizPageKeywords, true);
    rules.ChooseKind(kWizardSession);
    rules.ChooseKind(kWizardSingleHit);
    for (const TConditionRow& row : rules.Rows()) QVERIFY(!row.Ticked);
    QVERIFY(rules.Next(kWizPageSingleHit).Stays());
    rules.ChooseKind(kWizardCumulative);
    // Session and Cumulative share SessionTemplate: choosing Cumulative turns Overall on and names
    // the trigger, and choosing Session turns Overall off.
    QVERIFY(rules.SessionTemplate().Overall());
    QCOMPARE(rules.Current().Name(), std::string("New Cumulative Trigger"));
    rules.ChooseKind(kWizardSession);
    QVERIFY(!rules.SessionTemplate().Overall());
  }

  void SizePageStoresBytesAndRefusesBadFields() {
    TTriggerWizardRules rules;
    rules.SetTicked(kWizPageSize, true);
    TSizeForm form = rules.OpenSize();
    // A fresh size form is in megabytes with all three fields off; field 2 is the total.
    QCOMPARE(form.Metric, uint8_t(kMetricMegabytes));
    QVERIFY(!form.On[0] && !form.On[1] && !form.On[2]);
    form.On[2] = true;
    form.Text[2] = "5";
    QCOMPARE(rules.StoreSize(form), std::string());
    // 5 MB is 5 × 1024 × 1024 = 5242880 bytes; fields left off store 0, so Incoming is 0.
    QCOMPARE(rules.Current().TotalSize(), int64_t(5242880));
    QCOMPARE(rules.Current().IncomingSize(), int64_t(0));
    // Complete's summary states the size in megabytes.
    QVERIFY(QString::fromStdString(rules.Complete()).contains("Total size greater than 5 MB."));
    QCOMPARE(rules.OpenSize().Text[2], std::string("5"));

    // Checked in order incoming, outgoing, total; nothing is stored.
    const struct {
      std::array<bool, 3> On;
      std::array<std::string, 3> Text;
      const char* Message;
    } bad[] = {
        {{true, true, false}, {"abc", "0", ""}, "The incoming size entered is not valid."},
        {{false, true, true}, {"", "-2", "x"}, "The outgoing size entered is not valid."},
        {{false, false, true}, {"", "", ""}, "The total size entered is not valid."},
        {{false, false, true}, {"", "", "1e300"}, "The total size entered is not valid."},
    };
    // The first bad field stops the check: in the first row the outgoing 0 is never looked at, and
    // in the second -2 fails before x. An empty total and 1e300 are refused too, and TotalSize
    // keeps 5242880 after each row.
    for (const auto& b : bad) {
      TSizeForm f;
      f.Metric = kMetricKilobytes;
      f.On = b.On;
      f.Text = b.Text;
      QCOMPARE(rules.StoreSize(f), std::string(b.Message));
      QCOMPARE(rules.Current().TotalSize(), int64_t(5242880));
    }
    TSizeForm half;
    half.Metric = kMetricKilobytes;
    half.On = {true, false, false};
    half.Text = {"0.5", "", ""};
    // 0.5 KB is 0.5 × 1024 = 512 bytes; the total is off this time, so TotalSize drops back to 0.
    QCOMPARE(rules.StoreSize(half), std::string());
    QCOMPARE(rules.Current().IncomingSize(), int64_t(512));
    QCOMPARE(rules.Current().TotalSize(), int64_t(0));
  }

  void TimePage() {
    const struct {
      const char* Text;
      bool Valid;
      int64_t Seconds;
    } cases[] = {{"00:00:00", true, 0},  {"01:30:15", true, 5415}, {" 1:30:  ", true, 5400},
                 {"12:05", true, 43500}, {"1:75:00", false, 0},    {"ab:cd", false, 0},
                 {"", false, 0},         {"1:2:3:4", false, 0}};
    // Worked values: 01:30:15 is 3600 + 1800 + 15 = 5415. With two fields they are hours and
    // minutes, so 12:05 is 43200 + 300 = 43500. The spaces and the empty seconds in " 1:30:  "
    // still give 5400, while 75 minutes or four fields are refused.
    for (const auto& c : cases) {
      TTriggerWizardRules rules;
      rules.ChooseKind(kWizardSession);
      rules.SessionTemplate().SetTime(77);
      const std::string message = rules.StoreTime(c.Text);
      QCOMPARE(message.empty(), c.Valid);
      // A refused text leaves the stored 77 seconds alone.
      QCOMPARE(rules.SessionTemplate().Time(), c.Valid ? c.Seconds : int64_t(77));
      if (!c.Valid) QCOMPARE(message, std::string("The time entered is not valid."));
    }
    TTriggerWizardRules rules;
    rules.SessionTemplate().SetTime(5415);
    // The time is shown back zero-padded as hours, minutes and seconds.
    QCOMPARE(rules.OpenTime(), std::string("01:30:15"));
  }

  void TimeRangePage() {
    const struct {
      const char* Sliding;
      uint8_t Unit;
      int32_t Seconds;
    } cases[] = {{"1.5", 2, 5400}, {"0.5", 0, 0}, {"10", 1, 600}, {"x", 1, 0}, {"-3", 2, 0}};
    // Units 0, 1 and 2 scale the number as seconds, minutes and hours: 1.5 hours is 5400 and 10
    // minutes is 600, while half a second, "x" and -3 all end at 0.
    for (const auto& c : cases) {
      TTriggerWizardRules rules;
      rules.ChooseKind(kWizardTimeRange);
      TTimeRangeForm form = rules.OpenTimeRange();
      form.Sliding = c.Sliding;
      form.SlidingUnit = c.Unit;
      rules.StoreTimeRange(form);
      QCOMPARE(rules.TimeRangeTemplate().SlidingTime(), c.Seconds);
    }
    TTriggerWizardRules rules;
    rules.ChooseKind(kWizardTimeRange);
    const struct {
      int32_t Seconds;
      uint8_t Unit;
      const char* Text;
    } shown[] = {{5400, 2, "1.5"}, {59, 0, "59"}, {90, 1, "1.5"}, {3600, 2, "1"}};
    // Opening picks the unit to display: 59 stays in seconds, 90 becomes 1.5 minutes, and 5400 and
    // 3600 become 1.5 and 1 hours.
    for (const auto& s : shown) {
      rules.TimeRangeTemplate().SetSlidingTime(s.Seconds);
      QCOMPARE(rules.OpenTimeRange().SlidingUnit, s.Unit);
      QCOMPARE(rules.OpenTimeRange().Sliding, std::string(s.Text));
    }
    TTimeRangeForm form = rules.OpenTimeRange();
    form.Mode = kFixedTimeRange;
    form.FixedStart = 0.25;
    form.FixedEnd = 45000.75;  // a date with a time: only the time is kept
    form.SquelchOn = true;
    form.Squelch = "12";
    rules.StoreTimeRange(form);
    QCOMPARE(rules.TimeRangeTemplate().Mode(), uint8_t(kFixedTimeRange));
    QCOMPARE(rules.TimeRangeTemplate().FixedEnd(), 0.75);
    QCOMPARE(rules.TimeRangeTemplate().HitsSquelch(), 12);
    // With the box off, the next store writes 0 whatever the squelch text still says.
    form.SquelchOn = false;
    rules.StoreTimeRange(form);
    QCOMPARE(rules.TimeRangeTemplate().HitsSquelch(), 0);
  }

  void PortsAndPropertiesPages() {
    TTriggerWizardRules rules;
    TPortsForm ports = rules.OpenPorts();
    // A new ports form shows the full source range, ending at 65535.
    QCOMPARE(ports.SourceEnd, std::string("65535"));
    ports.Destination = true;
    ports.DestinationStart = "x80";
    ports.DestinationEnd = "";
    ports.Source = true;
    ports.SourceStart = "1024";
    ports.SourceEnd = "2048";
    rules.StorePorts(ports);
    const TTriggerPorts& stored = rules.HitTemplate().Ports();
    QVERIFY(stored.DestinationPort && stored.SourcePort);
    // Traced: start "x80" is stored as 0 and the empty end as 65535, while the source range 1024
    // to 2048 is kept as entered.
    QCOMPARE(stored.DestinationPortStart, 0);
    QCOMPARE(stored.DestinationPortEnd, 65535);
    QCOMPARE(stored.SourcePortStart, 1024);
    QCOMPARE(stored.SourcePortEnd, 2048);

    TPropertiesForm props = rules.OpenProperties();
    // A new trigger defaults to adding hits to the alert, with Refire on.
    QCOMPARE(props.NewHitAction, uint8_t(kAddHitsToAlert));
    QVERIFY(props.Refire);
    props.Name = "";  // an empty name is allowed
    props.Priority = kPriorityHigh;
    props.Enabled = false;
    props.NewHitAction = kNewAlertForEachHit;
    rules.StoreProperties(props);
    QCOMPARE(rules.HitTemplate().Name(), std::string());
    QCOMPARE(rules.HitTemplate().Priority(), uint8_t(kPriorityHigh));
    QVERIFY(!rules.HitTemplate().Enabled());
    // Refire was left ticked in the form, yet storing with a new alert for each hit turns it off.
    QVERIFY(!rules.HitTemplate().Refire());
    QCOMPARE(rules.HitTemplate().NewHitAction(), uint8_t(kNewAlertForEachHit));
  }

  void EmailPage() {
    TTriggerWizardRules rules;
    rules.Current().SetName("Games");
    // The new trigger's placeholder recipient gives way to the last ones used.
    TRecipientsForm form = rules.OpenEmail({"a@x.org", "b@x.org"}, {"c@x.org"}, {});
    // The lists are joined with ';' and the subject is made from the trigger's name, Games.
    QCOMPARE(form.To, std::string("a@x.org;b@x.org"));
    QCOMPARE(form.Cc, std::string("c@x.org"));
    QCOMPARE(form.Subject, std::string("Vexa Alert generated - Games"));
    form.To = "boss@x.org; ;ops@x.org";
    form.Subject = "Look";
    rules.StoreEmail(form);
    // Storing splits To on ';', trims the spaces and drops the blank entry, which leaves two
    // recipients.
    QCOMPARE(rules.Current().Tos().Count(), 2);
    QCOMPARE(rules.Current().Tos().GetItem(1), std::string("ops@x.org"));
    const TRecipientsForm again = rules.OpenEmail({"a@x.org"}, {}, {});
    // Once the trigger has recipients of its own, reopening shows them instead of the last-used
    // list passed in.
    QCOMPARE(again.To, std::string("boss@x.org;ops@x.org"));
    QCOMPARE(again.Subject, std::string("Look"));
  }

  // Editing: ticks follow the trigger, the kind is fixed, Cancel leaves the
  // live trigger alone, Finish writes the template's values into it.
  void EditingOnlyFinishReachesTheLiveTrigger() {
    auto live = AdvNew<THitTrigger>();
    live->SetName("Words");
    live->Keywords().Add("poker");
    live->Protocols().Add("Web");
    live->Profiles().Includes().Add("Gambling");
    live->Profiles().SetEnabled(true);
    {
      TTriggerWizardRules rules;
      rules.LoadTrigger(*live);
      // Loading an existing trigger puts the rules in editing mode and ticks the conditions that
      // hold a value.
      QVERIFY(rules.Editing());
      QVERIFY(rules.Ticked(kWizPageKeywords) && rules.Ticked(kWizPageProtocols) &&
              rules.Ticked(kWizPageProfiles));
      QVERIFY(!rules.Ticked(kWizPageSize) && !rules.Ticked(kWizPagePorts));
      // While editing, the kind cannot change: choosing Session leaves Single Hit.
      rules.ChooseKind(kWizardSession);
      QCOMPARE(rules.Kind(), int(kWizardSingleHit));
      rules.StoreList(kWizPageKeywords, {"dice", "poker"});
      rules.Complete();
      // Cancel: the wizard goes away without Finish.
    }
    // The new keyword list was stored and completed but never finished, so the live trigger still
    // holds only poker.
    QCOMPARE(live->Keywords().Count(), 1);

    TTriggerWizardRules rules;
    rules.LoadTrigger(*live);
    rules.SetTicked(kWizPageKeywords, false);
    rules.SetTicked(kWizPageProfiles, false);
    // Finish clears the unticked conditions instead of leaving them as they were.
    rules.Complete();
    rules.Finish(*live);
    QCOMPARE(live->Keywords().Count(), 0);
    QCOMPARE(live->Profiles().Includes().Count(), 0);
    // No profile filter left on that would pass nothing.
    QVERIFY(!live->Profiles().Enabled());
    // The condition left ticked keeps its value, and so does the name.
    QCOMPARE(live->Protocols().GetItem(0), std::string("Web"));
    QCOMPARE(live->Name(), std::string("Words"));
  }

  void EditingEachKindPicksItsTemplate() {
    auto session = AdvNew<TSessionTrigger>();
    session->SetOverall(true);
    session->SetTime(60);
    session->Users().Add("ann");
    TTriggerWizardRules a;
    a.LoadTrigger(*session);
    // A session trigger with Overall on loads as the Cumulative kind, with Time and User Names
    // ticked from its values and Size left off.
    QCOMPARE(a.Kind(), int(kWizardCumulative));
    QVERIFY(a.Ticked(kWizPageTime) && a.Ticked(kWizPageUserNames) && !a.Ticked(kWizPageSize));
    QCOMPARE(a.OpenList(kWizPageUserNames), std::vector<std::string>{"ann"});

    auto range = AdvNew<TTimeRangeTrigger>();
    range->SetHitsSquelch(3);
    range->Ports().SourcePort = true;
    TTriggerWizardRules b;
    b.LoadTrigger(*range);
    QCOMPARE(b.Kind(), int(kWizardTimeRange));
    QVERIFY(b.Ticked(kWizPagePorts));
    // A squelch of 3 shows as the squelch box ticked.
    QCOMPARE(b.OpenTimeRange().SquelchOn, true);
    // For a time range trigger, Back from Single Hit leads to the Time Range page.
    QCOMPARE(b.Back(kWizPageSingleHit).Page, int(kWizPageTimeRange));
  }

  void NewTriggerIsTheTemplate() {
    TTriggerWizardRules rules;
    rules.ChooseKind(kWizardTimeRange);
    TAdvRef<TTrigger> taken = rules.TakeCurrent();
    // TakeCurrent hands over the template object itself, not a copy.
    QCOMPARE(taken.Get(), static_cast<TTrigger*>(&rules.TimeRangeTemplate()));
    QCOMPARE(taken->Name(), std::string("New Time Range Trigger"));
  }
};

WIDGET_TEST(TriggerWizardRulesTest)
#include "TriggerWizardRulesTest.moc"
