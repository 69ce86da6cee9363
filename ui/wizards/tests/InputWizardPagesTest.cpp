// The input wizard's rules without a window: the page order of every
// branch, what Finish writes into the copy, what Cancel leaves, the folder
// and interval checks, the format rule and the selection lists.
#include <QtTest>

#include "alerts/EngineSettings.h"
#include "core/AdvPaths.h"
#include "monitor/HitFilters.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/InputWizardPages.h"
#include "ui/wizards/tests/InputWizardWorld.h"

// Class records for the test loaders; TBetaLoader derives from TAlphaLoader, so a Beta loader can
// be cast to TAlphaLoader to read Setting, and FileFormats offers only Alpha and Beta of the
// three.
ADV_CLASS_IMPL(TAlphaLoader, TLoader)
ADV_CLASS_IMPL(TBetaLoader, TAlphaLoader)
ADV_CLASS_IMPL(TNoFilesLoader, TLoader)

namespace {

using P = TInputPage;

// Each test builds its own world, so inputs, prompts and page state never carry over between
// cases.
struct TPagesWorld : TInputWizardWorld {
  TInputWizardPages::TChoices Choices() {
    TInputWizardPages::TChoices choices;
    // Formats come from the registered loader classes; Profiles and Departments are fixed lists
    // for the selection pages.
    choices.Formats = TInputWizardPages::FileFormats(App.Engine().LoaderClasses());
    choices.Profiles = {"Games", "Advertising"};
    choices.Departments = {"Sales"};
    return choices;
  }
  // Pages is built before Logs, as members are initialised in declaration order, so it cannot use
  // the folder; Begin receives it instead.
  TInputWizardPages Pages{Inputs(), App.Engine().LoaderClasses(), Prompts, Choices()};
  std::string Logs = vexatest::MakeTempFolder("logs") + "/";
};

// Returns the first filter of the input whose class casts to T, or null when there is none, which
// lets a check show that a filter was left out.
template <class T>
T* FilterOf(TMonitorFolder& input) {
  for (int i = 0; i < input.Filters().Count(); ++i)
    if (auto* filter = AdvCast<T>(input.Filters().Filter(i))) return filter;
  return nullptr;
}

// Walks Next until Completing, returning the pages passed.
std::vector<P> WalkToEnd(TInputWizardPages& pages) {
  // The start page is included; the loop also ends when Next refuses, so a failed check leaves the
  // refusing page last and current.
  std::vector<P> seen{pages.Page()};
  while (pages.Page() != P::Completing && pages.Next()) seen.push_back(pages.Page());
  return seen;
}

}  // namespace

class InputWizardPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void ANewInputStartsWithTheDefaults() {
    TPagesWorld w;
    w.Pages.Begin(nullptr, w.Logs, "Beta");
    QCOMPARE(w.Pages.Choices().Formats, (std::vector<std::string>{"Alpha", "Beta"}));
    QCOMPARE(w.Pages.Format(), std::string("Beta"));
    // A new input includes failed hits, asks for no filters and has an interval of 1 second.
    QVERIFY(w.Pages.IncludeFailed);
    QVERIFY(!w.Pages.FilterYes);
    QVERIFY(!w.Pages.ByProtocols && !w.Pages.ByProfiles && !w.Pages.ByDepartments);
    QCOMPARE(w.Pages.Interval, std::string("1"));
    QCOMPARE(w.Pages.Folder, w.Logs);
    QCOMPARE(w.Pages.Input().Loader()->Name(), std::string("Beta"));
    // A setting naming no file loader falls back to the first.
    TPagesWorld other;
    other.Pages.Begin(nullptr, other.Logs, "Gamma");
    QCOMPARE(other.Pages.Format(), std::string("Alpha"));
  }

  // Each case sets the four answers and the expected path; switched-on lists add their pages in
  // the order Protocols, Profiles, Departments, between AdditionalFilters and Completing.
  void PageOrderOfEveryBranch() {
    struct TCase {
      const char* Name;
      bool Yes, Protocols, Profiles, Departments;
      std::vector<P> Pages;
    };
    const TCase cases[] = {
        {"no",
         false,
         false,
         false,
         false,
         {P::Welcome, P::Folder, P::Advanced, P::Filters, P::Completing}},
        {"all",
         true,
         true,
         true,
         true,
         {P::Welcome, P::Folder, P::Advanced, P::Filters, P::AdditionalFilters, P::Protocols,
          P::Profiles, P::Departments, P::Completing}},
        {"protocols and departments",
         true,
         true,
         false,
         true,
         {P::Welcome, P::Folder, P::Advanced, P::Filters, P::AdditionalFilters, P::Protocols,
          P::Departments, P::Completing}},
        {"profiles",
         true,
         false,
         true,
         false,
         {P::Welcome, P::Folder, P::Advanced, P::Filters, P::AdditionalFilters, P::Profiles,
          P::Completing}},
        {"departments",
         true,
         false,
         false,
         true,
         {P::Welcome, P::Folder, P::Advanced, P::Filters, P::AdditionalFilters, P::Departments,
          P::Completing}},
    };
    for (const TCase& c : cases) {
      TPagesWorld w;
      w.Pages.Begin(nullptr, w.Logs, "Alpha");
      w.Pages.FilterYes = c.Yes;
      w.Pages.ByProtocols = c.Protocols;
      w.Pages.ByProfiles = c.Profiles;
      w.Pages.ByDepartments = c.Departments;
      QVERIFY2(WalkToEnd(w.Pages) == c.Pages, c.Name);
      // Back retraces the same pages.
      std::vector<P> back{w.Pages.Page()};
      while (w.Pages.Back()) back.push_back(w.Pages.Page());
      std::reverse(back.begin(), back.end());
      QVERIFY2(back == c.Pages, c.Name);
      // No branch stops for a prompt, not even on a list page where nothing was ticked.
      QVERIFY2(w.Prompts.Asked.empty(), c.Name);
    }
  }

  // FilterYes with none of the three lists switched on: Next refuses on AdditionalFilters with an
  // Inform, so the walk stops there.
  void AdditionalFiltersNeedsOneSwitch() {
    TPagesWorld w;
    w.Pages.Begin(nullptr, w.Logs, "Alpha");
    w.Pages.FilterYes = true;
    WalkToEnd(w.Pages);
    QCOMPARE(w.Pages.Page(), P::AdditionalFilters);
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: You must select at least one filter"));
  }

  // The cases cover a folder used by no input, a missing folder declined and then accepted at the
  // Confirm, the exact folder of an existing input, and a folder inside it without recursion,
  // which informs but still moves on.
  void FolderChecksFollowTheConsole() {
    TPagesWorld w;
    // taken becomes an existing input's folder, with a subfolder inner created inside it.
    const std::string taken = vexatest::MakeTempFolder("taken") + "/";
    ForceFolders(taken + "inner");
    w.AddInput(taken);
    struct TCase {
      std::string Folder;
      bool Recurse;
      std::vector<TPrompts::TAnswer> Answers;
      bool Moves;
      std::string Said;
    };
    const std::string missing = w.Logs + "none/";
    const TCase cases[] = {
        {w.Logs, true, {}, true, ""},
        {missing,
         true,
         {TPrompts::TAnswer::No},
         false,
         "Confirm: Input Wizard: The specified folder does not exist.  Are you sure you want to "
         "continue?"},
        {missing, true, {TPrompts::TAnswer::Yes}, true, "Confirm"},
        {taken, true, {}, false, "Error: Input Wizard: Input '" + taken + "' exists already"},
        {taken + "inner/", false, {}, true, "Inform: Input Wizard: Folder '" + taken + "inner/"},
    };
    for (const TCase& c : cases) {
      w.Prompts.Asked.clear();
      // Every case restarts from Welcome and steps to Folder, so each check runs on a fresh page
      // state.
      w.Pages.Begin(nullptr, w.Logs, "Alpha");
      w.Pages.Next();
      w.Pages.Folder = c.Folder;
      w.Pages.Recurse = c.Recurse;
      // Answers are queued for the Confirm prompt; an empty list means no Confirm is expected.
      w.Prompts.Answers.assign(c.Answers.begin(), c.Answers.end());
      QCOMPARE(w.Pages.Next(), c.Moves);
      QCOMPARE(w.Pages.Page(), c.Moves ? P::Advanced : P::Folder);
      if (c.Said.empty())
        QVERIFY(w.Prompts.Asked.empty());
      else
        QVERIFY2(w.Prompts.Asked.size() == 1 && w.Prompts.Asked[0].rfind(c.Said, 0) == 0,
                 c.Said.c_str());
    }
    // Editing an input does not clash with its own folder.
    w.Prompts.Asked.clear();
    // Input(0) is the input whose folder is taken.
    w.Pages.Begin(w.Inputs().Input(0), w.Logs, "Alpha");
    w.Pages.Next();
    QVERIFY(w.Pages.Next());
    QVERIFY(w.Prompts.Asked.empty());
  }

  void IntervalIsRoundedAndChecked() {
    struct TCase {
      const char* Text;
      int64_t Ms;
    };
    // Seconds become milliseconds: 0.0004 rounds to 0 and 0.0016 to 2; 0.0025 gives 2 and 0.0035
    // gives 4, so halves go to the even millisecond; a negative gives 0, unreadable or empty text
    // -1, and 1e12 seconds -2.
    const TCase cases[] = {{"0.0004", 0}, {"0.0016", 2}, {"2", 2000}, {"-1", 0},    {"0.0025", 2},
                           {"0.0035", 4}, {"1.5", 1500}, {"abc", -1}, {"1e12", -2}, {"", -1}};
    for (const TCase& c : cases)
      QVERIFY2(TInputWizardPages::IntervalMilliseconds(c.Text) == c.Ms, c.Text);
    QCOMPARE(TInputWizardPages::IntervalText(1500), std::string("1.5"));

    TPagesWorld w;
    w.Pages.Begin(nullptr, w.Logs, "Alpha");
    // Two Next steps reach Advanced, where the interval is checked.
    w.Pages.Next();
    w.Pages.Next();
    w.Pages.Interval = "0.0004";
    // 0.0004 becomes 0 ms and is refused as too small; x then becomes -1 and is refused as not a
    // number.
    QVERIFY(!w.Pages.Next());
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Input Wizard: The interval specified is too small."));
    w.Pages.Interval = "x";
    QVERIFY(!w.Pages.Next());
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Error: Input Wizard: 'x' is not a valid number."));
    w.Pages.Interval = "0.0016";
    // 0.0016 rounds to 2 ms, which passes and reaches the copy as Timer 2 after Finish.
    QVERIFY(w.Pages.Next());
    WalkToEnd(w.Pages);
    w.Pages.Finish();
    QCOMPARE(w.Pages.Input().Timer(), 2u);
  }

  void FinishWritesTheCopyAndCancelLeavesTheInput() {
    TPagesWorld w;
    TMonitorFolder* live = w.AddInput(w.Logs);
    static_cast<TAlphaLoader*>(live->Loader())->Setting = 7;
    // Editing live: an empty folder argument keeps the input's own folder, which the summary below
    // shows as Logs.
    w.Pages.Begin(live, "", "Alpha");
    w.Pages.Mask = "*.log";
    w.Pages.Recurse = false;
    w.Pages.Interval = "2.5";
    w.Pages.Ignore = w.Pages.IgnoreModifiedTime = w.Pages.Resolve = true;
    w.Pages.IncludeFailed = false;
    w.Pages.FilterYes = w.Pages.ByProtocols = w.Pages.ByProfiles = true;
    // Five steps: Folder, Advanced, Filters, AdditionalFilters, Protocols.
    for (int i = 0; i < 5; ++i) QVERIFY(w.Pages.Next());
    QCOMPARE(w.Pages.Page(), P::Protocols);
    // Nothing selected yet: the protocol list was loaded all unselected.
    QCOMPARE(w.Pages.Protocols().Selection().Caption(w.App.Engine().Settings()),
             std::string("Selected 0 of 11"));
    // Entry 0 is Domain Name Lookup, the one protocol the summary and the filter name below.
    w.Pages.Protocols().Toggle(0);
    w.Pages.Next();
    QCOMPARE(w.Pages.Page(), P::Profiles);
    w.Pages.Profiles().SelectAll();  // passes everything: not kept
    w.Pages.Next();
    // Enabled is set on Completing; the summary does not show it, but Finish still writes it.
    w.Pages.Enabled = false;
    // Excluding failed hits, resolving and the protocols show in the summary; the mask, interval
    // and ignore answers do not.
    QCOMPARE(w.Pages.Summary(), "<b>Folder:</b> " + w.Logs +
                                    "<br><br><b>Exclude failed hits.</b><br><br><b>Resolve "
                                    "IP's.</b><br><br><b>Protocols:</b> Domain Name Lookup.");

    // Cancel: the live input saw nothing of it.
    QCOMPARE(live->Folder().Mask(), std::string("*"));
    QCOMPARE(live->Filters().Count(), 0);
    QVERIFY(live->Enabled());

    w.Pages.Finish();
    TMonitorFolder& copy = w.Pages.Input();
    QCOMPARE(copy.Folder().Mask(), std::string("*.log"));
    QVERIFY(!copy.Folder().Recurse());
    QCOMPARE(copy.Timer(), 2500u);
    QVERIFY(copy.Ignore() && copy.IgnoreModifiedTime() && copy.Resolve() && !copy.Enabled());
    // Two filters: the success filter, enabled because failed hits are excluded, and the protocol
    // filter; the profile filter that would pass everything is left out.
    QCOMPARE(copy.Filters().Count(), 2);
    QVERIFY(FilterOf<TSuccessFilter>(copy)->Enabled());
    QVERIFY(!FilterOf<TProfileFilter>(copy));
    TProtocolFilter* protocols = FilterOf<TProtocolFilter>(copy);
    QCOMPARE(protocols->IncludesText(), std::string("Domain Name Lookup"));
    // The protocol filter includes the one ticked entry and excludes the other 10 of 11.
    QCOMPARE(protocols->Excludes().Count(), 10);
    // The same format keeps the loader's own settings.
    QCOMPARE(static_cast<TAlphaLoader*>(copy.Loader())->Setting, 7);
    // Finish wrote the copy only; live still has no filters.
    QCOMPARE(live->Filters().Count(), 0);
  }

  void ReopeningRestoresTheAnswers() {
    TPagesWorld w;
    TMonitorFolder* onlyFailed = w.AddInput(w.Logs);
    // An enabled success filter alone means failed hits are excluded but no further filters, as it
    // is not one of the three lists.
    onlyFailed->Filters().Add(AdvNew<TSuccessFilter>().Detach());
    onlyFailed->Filters().Filter(0)->SetEnabled(true);
    w.Pages.Begin(onlyFailed, "", "Alpha");
    QVERIFY(!w.Pages.FilterYes);
    QVERIFY(!w.Pages.IncludeFailed);

    TPagesWorld v;
    TMonitorFolder* byProtocol = v.AddInput(v.Logs);
    auto filter = AdvNew<TProtocolFilter>();
    filter->SetEnabled(true);
    filter->Includes().Add("Web");
    // Gone is not among the 11 known protocols; it is added to the offered list, making 12, and
    // stays ticked with Web.
    filter->Includes().Add("Gone");
    byProtocol->Filters().Add(filter.Detach());
    v.Pages.Begin(byProtocol, "", "Alpha");
    QVERIFY(v.Pages.FilterYes && v.Pages.ByProtocols && !v.Pages.ByProfiles);
    // A kept name that no longer exists is still offered, checked.
    QCOMPARE(v.Pages.Protocols().IncludedText(), std::string("Gone, Web"));
    QCOMPARE(v.Pages.Protocols().Selection().Caption(v.App.Engine().Settings()),
             std::string("Selected 2 of 12"));
  }

  void ChoosingAnotherFormatReplacesTheLoader() {
    TPagesWorld w;
    TMonitorFolder* live = w.AddInput(w.Logs);
    static_cast<TAlphaLoader*>(live->Loader())->Setting = 7;
    w.Pages.Begin(live, "", "Alpha");
    // Names match without regard to case: alpha is the current format, so the loader and its
    // Setting 7 are kept.
    w.Pages.SetFormat("alpha");
    QCOMPARE(static_cast<TAlphaLoader*>(w.Pages.Input().Loader())->Setting, 7);
    // Another format brings a new loader with default settings, while live keeps its Alpha loader.
    w.Pages.SetFormat("Beta");
    QCOMPARE(w.Pages.Input().Loader()->Name(), std::string("Beta"));
    QCOMPARE(static_cast<TAlphaLoader*>(w.Pages.Input().Loader())->Setting, 0);
    QCOMPARE(live->Loader()->Name(), std::string("Alpha"));
  }

  void SelectionButtons() {
    auto filter = AdvNew<TProtocolFilter>();
    // The frame works on the filter it was given: LoadFilter reads its includes and excludes as
    // ticked and unticked entries, and StoreFilter writes them back.
    TCategorySelection frame(filter.Get());
    filter->SetEnabled(false);
    filter->Includes().Add("Web");
    filter->Excludes().Add("Mail");
    filter->Excludes().Add("News");
    frame.LoadFilter({});
    frame.InvertSelection();  // disabled: nothing happens
    QCOMPARE(frame.IncludedText(), std::string("Web"));
    filter->SetEnabled(true);
    // Enabled, Invert swaps ticked and unticked: Web moves to the excludes, Mail and News to the
    // includes.
    frame.InvertSelection();
    frame.StoreFilter();
    QCOMPARE(filter->IncludesText(), std::string("Mail, News"));
    QCOMPARE(filter->ExcludesText(), std::string("Web"));
    // Clear unticks all three entries and SelectAll ticks all three again.
    frame.ClearSelection();
    QVERIFY(frame.Selection().Included().empty());
    frame.SelectAll();
    QCOMPARE(frame.Selection().Included().size(), size_t(3));
  }
};

WIDGET_TEST(InputWizardPagesTest)
#include "InputWizardPagesTest.moc"
