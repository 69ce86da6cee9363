// The configuration views' rules without a window: opening, merging,
// replacing and saving documents through scripted prompts, the document's
// name and Modified flag, CSV import and export of profiles, the guides and
// their hidden state across a restart, and the profile editors' rules.
#include <QtTest>

#include "core/AdvPaths.h"
#include "testing/TestFiles.h"
#include "ui/config/DocumentRules.h"
#include "ui/config/ProfileRules.h"
#include "ui/config/TriggerRules.h"
#include "ui/config/tests/ConfigWorld.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

using TAnswer = TPrompts::TAnswer;

// Table is declared before Rules so it is built first; Rules holds it together with the prompts
// and the app's folders. The strings give the document kind, its ".Triggers" extension and the
// "Triggers" folder that Folders().Path reads later.
struct TTriggersDocument : TConfigWorld {
  TTriggersTable Table{Triggers()};
  TDocumentRules Rules{Table, Prompts, App.Folders(), "Triggers", ".Triggers", "Triggers"};
};

// The same pairing for profiles, with the ".Profiles" extension.
struct TProfilesDocument : TConfigWorld {
  TProfilesTable Table{Profiles()};
  TDocumentRules Rules{Table, Prompts, App.Folders(), "Profiles", ".Profiles", "Profiles"};
};

// Puts "|" between texts, never after the last one, so an empty vector gives an empty string.
QString Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? "|" : "") + texts[i];
  return QString::fromStdString(out);
}

// Copies a keyword list's items in order, so Joined can compare them as one string.
std::vector<std::string> Keywords(const TAdvStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i));
  return out;
}

}  // namespace

class ConfigRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Loading into an empty table asks no merge question. It records the file path, shows the bare
  // file name in brackets in the title, and leaves the document unmodified.
  void OpeningIntoAnEmptyTableAsksNothing() {
    TTriggersDocument w;
    const std::string file = w.TriggersFile("a.Triggers", {"Games", "Chat"});
    QVERIFY(w.Rules.Load(file));
    QCOMPARE(Joined(w.TriggerNames()), QString("Games|Chat"));
    QVERIFY(w.Prompts.Asked.empty());
    QCOMPARE(w.Rules.FileName(), file);
    QCOMPARE(w.Rules.Title("Triggers"), std::string("Triggers [a.Triggers]"));
    QVERIFY(!w.Rules.Modified());
  }

  // Each case loads b over a modified document loaded from a. Yes merges, naming the document
  // after both files in b's folder. No replaces it with b. Cancel keeps a and returns false. A
  // change clears Modified; a cancel leaves it set.
  void MergeReplaceAndCancel() {
    struct TCase {
      const char* Name;
      TAnswer Answer;
      bool Changed;
      const char* Triggers;
      const char* Document;  // "<b>" stands for the chosen file's folder
    };
    const TCase cases[] = {
        {"merge", TAnswer::Yes, true, "Games|Chat|News", "<b>a.Triggers+b.Triggers"},
        {"replace", TAnswer::No, true, "News", "<b>b.Triggers"},
        {"cancel", TAnswer::Cancel, false, "Games|Chat", "<a>a.Triggers"},
    };
    for (const TCase& c : cases) {
      TTriggersDocument w;
      const std::string a = w.TriggersFile("a.Triggers", {"Games", "Chat"});
      const std::string other = vexatest::MakeTempFolder("other") + "/";
      const std::string b = w.TriggersFile("b.Triggers", {"News"}, other);
      QVERIFY(w.Rules.Load(a));
      w.Rules.SetModified(true);
      w.Prompts.Answers = {c.Answer};
      QCOMPARE(w.Rules.Load(b), c.Changed);
      QCOMPARE(w.Prompts.Asked.back(), "ConfirmOrCancel: Vexa Configuration: " +
                                           std::string(TTriggersTable::kMergeQuestion));
      QVERIFY2(Joined(w.TriggerNames()) == c.Triggers, c.Name);
      std::string expected = c.Document;
      // The placeholders stand for folders: "<b>" for b's folder, "<a>" for the world's folder.
      if (expected.rfind("<b>", 0) == 0) expected = other + expected.substr(3);
      if (expected.rfind("<a>", 0) == 0) expected = w.Folder + expected.substr(3);
      QCOMPARE(w.Rules.FileName(), expected);
      QCOMPARE(w.Rules.Modified(), !c.Changed);
    }
  }

  // The truncated file fails to load whichever answer is queued. The error names the file, and the
  // table keeps "Games".
  void ABadFileChangesNothingAndSaysWhy() {
    TTriggersDocument w;
    w.AddTrigger("Games");
    const std::string bad = w.Folder + "bad.Triggers";
    vexatest::WriteFileText(bad, "<object name=\"Triggers\" classname=\"TTriggers\"><item name=");
    for (TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
      w.Prompts.Answers = {answer};
      QVERIFY(!w.Rules.Load(bad));
      QVERIFY(w.Prompts.Asked.back().rfind(
                  "Error: Vexa Configuration: No Triggers found in " + bad + ": ", 0) == 0);
      QCOMPARE(Joined(w.TriggerNames()), QString("Games"));
    }
    // A file the user picked is never renamed or rewritten.
    QVERIFY(FileExists(bad));
    QVERIFY(!FileExists(bad + ".bad"));

    // The same for profiles: a triggers file is no profiles file.
    TProfilesDocument p;
    p.AddProfile("News", {"news"});
    p.Prompts.Answers = {TAnswer::No};
    // A triggers file loaded as profiles fails with "No Profiles found", and the existing profile
    // stays.
    QVERIFY(!p.Rules.Load(w.TriggersFile("t.Triggers", {"X"})));
    QVERIFY(p.Prompts.Asked.back().find("No Profiles found in ") != std::string::npos);
    QCOMPARE(p.Profiles().Count(), 1);
    QCOMPARE(p.Profiles().Profile(0)->Name(), std::string("News"));
  }

  // With unsaved changes, Open first asks whether to save them; Cancel stops before any file is
  // picked.
  void OpenAsksToSaveChangesFirst() {
    TTriggersDocument w;
    const std::string a = w.TriggersFile("a.Triggers", {"Games"});
    const std::string b = w.TriggersFile("b.Triggers", {"News"});
    w.AddTrigger("Typed");
    w.Rules.SetModified(true);
    // Cancel: nothing is picked.
    w.Prompts.Answers = {TAnswer::Cancel};
    QVERIFY(!w.Rules.Open());
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("ConfirmOrCancel: Vexa Configuration: Do you want to save your changes?"));
    // Yes: saved to the chosen file, then the next file opened (replacing).
    const std::string saved = w.Folder + "mine";
    // Yes saves first: the first prompted text is the save path, which gains the ".Triggers"
    // extension. The second text picks b, and No replaces the table with it. The remembered folder
    // is the world's folder, and every scripted reply is used.
    w.Prompts.Answers = {TAnswer::Yes, TAnswer::No};
    w.Prompts.Texts = {saved, b};
    QVERIFY(w.Rules.Open());
    QVERIFY(FileExists(saved + ".Triggers"));
    QCOMPARE(Joined(w.TriggerNames()), QString("News"));
    QCOMPARE(w.Rules.FileName(), b);
    QCOMPARE(w.App.Folders().Path("Triggers"), w.Folder);
    QVERIFY(w.Prompts.Unanswered.empty());
    (void)a;
  }

  void SaveAndClear() {
    TTriggersDocument w;
    // An empty table is neither saved nor cleared, and nothing is asked.
    QVERIFY(!w.Rules.Save());  // empty: nothing is asked
    QVERIFY(w.Prompts.Asked.empty());
    QVERIFY(!w.Rules.ClearAll());
    w.AddTrigger("Games");
    w.Rules.SetModified(true);
    const std::string other = vexatest::MakeTempFolder("saved") + "/";
    // Save takes its path from the prompts, clears Modified and remembers the saved file's folder
    // for the next dialog.
    w.Prompts.Texts = {other + "x.Triggers"};
    QVERIFY(w.Rules.Save());
    QVERIFY(!w.Rules.Modified());
    QCOMPARE(w.App.Folders().Path("Triggers"), other);
    // ClearAll asks first: No keeps the trigger, Yes empties the table and forgets the file name.
    w.Prompts.Answers = {TAnswer::No};
    QVERIFY(!w.Rules.ClearAll());
    QCOMPARE(
        w.Prompts.Asked.back(),
        std::string("Confirm: Vexa Configuration: Are you sure you want to clear all Triggers?"));
    w.Prompts.Answers = {TAnswer::Yes};
    QVERIFY(w.Rules.ClearAll());
    QCOMPARE(w.Triggers().Count(), 0);
    QVERIFY(w.Rules.FileName().empty());
  }

  void FiltersAndMergedNames() {
    TTriggersDocument w;
    // The filter holds pipe-separated description and pattern pairs. QtFilter rewrites each pair
    // as "description (pattern)" joined by ";;", taking the pattern part ("*.Tri*") and writing
    // "*.*" as "*".
    QCOMPARE(w.Rules.FileFilter(), std::string("Triggers (*.Triggers)|*.Tri*|Any File (*.*)|*.*"));
    QCOMPARE(TDocumentRules::QtFilter(w.Rules.FileFilter()),
             std::string("Triggers (*.Tri*);;Any File (*)"));
    // With no current file, the merged name is the new path. Otherwise it is the new file's folder
    // plus "old name+new name".
    QCOMPARE(TDocumentRules::MergedName("", "/x/b.Triggers"), std::string("/x/b.Triggers"));
    QCOMPARE(TDocumentRules::MergedName("/y/a.Triggers", "/x/b.Triggers"),
             std::string("/x/a.Triggers+b.Triggers"));
  }

  // "news" in the file matches "News" in other capitals, so its keywords are appended (bbc, then
  // cnn). "Games" is added as a new profile.
  void ProfilesOpenMergesKeywords() {
    TProfilesDocument w;
    w.AddProfile("News", {"bbc"});
    auto file = AdvNew<TProfiles>();
    auto news = AdvNew<TProfile>("news");
    news->AddInclude("cnn");
    file->Add(news.Detach());
    file->Add(AdvNew<TProfile>("Games").Detach());
    const std::string path = w.Folder + "b.Profiles";
    file->SaveToFile(path);
    w.Prompts.Answers = {TAnswer::Yes};
    QVERIFY(w.Rules.Load(path));
    QCOMPARE(w.Profiles().Count(), 2);
    QCOMPARE(Joined(Keywords(w.Profiles().Profile(0)->Includes())), QString("bbc|cnn"));
    // The engine classifies with the merged list at once.
    QCOMPARE(std::string(w.Profiles().Classify("edition.cnn.com")), std::string("News"));
  }

  void ProfilesCSVRoundTripSkipsBlankAndNamelessRecords() {
    TProfilesDocument w;
    // The name and description hold commas and quotes, so the CSV writer must quote and escape
    // them for the read to match.
    TProfile* news = w.AddProfile("News, \"daily\"", {"bbc", "cnn"});
    news->SetDescription("What, happens");
    news->AddExclude("sport");
    w.AddProfile("Games", {"steam"});
    const std::string csv = w.Folder + "profiles.csv";
    QVERIFY(w.Rules.WriteCSV(csv));
    // Blank lines between records and a record without a name are skipped;
    // a record that ends after its name is ignored.
    std::string text = vexatest::ReadFileText(csv);
    text = "\r\n" + text +
           "\r\n\"\",\"x\"\r\n\"ignored description\"\r\n\"kw\"\r\n\r\n\r\n\"Tail\"\r\n";
    vexatest::WriteFileText(csv, text);

    // No to the merge question empties the table before reading. Only the two written records come
    // back, the nameless and unfinished ones add nothing, and the read marks the document
    // modified.
    w.Prompts.Answers = {TAnswer::No};  // do not merge: empty first
    QVERIFY(w.Rules.ReadCSV(csv));
    QCOMPARE(w.Prompts.Asked.back(),
             "Confirm: Vexa Configuration: " + std::string(TProfilesTable::kMergeQuestion));
    QCOMPARE(w.Profiles().Count(), 2);
    const TProfile* read = w.Profiles().ProfileByName("News, \"daily\"");
    QVERIFY(read);
    QCOMPARE(read->Description(), std::string("What, happens"));
    QCOMPARE(Joined(Keywords(read->Includes())), QString("bbc|cnn"));
    QCOMPARE(Joined(Keywords(read->Excludes())), QString("sport"));
    QVERIFY(w.Rules.Modified());

    // Merging: an existing profile keeps its description and gains keywords.
    TProfilesDocument m;
    TProfile* mine = m.AddProfile("news", {"reuters"});
    mine->SetDescription("Mine");
    m.Prompts.Answers = {TAnswer::Yes};
    QVERIFY(m.Rules.ReadCSV(csv));
    // The count of three shows the CSV's "News, \"daily\"" is added beside "news" rather than
    // merged into it. "news" therefore keeps its own description and its single keyword.
    QCOMPARE(m.Profiles().Count(), 3);
    QCOMPARE(mine->Description(), std::string("Mine"));
    QCOMPARE(Joined(Keywords(mine->Includes())), QString("reuters"));
    const TProfile* games = m.Profiles().ProfileByName("Games");
    QCOMPARE(Joined(Keywords(games->Includes())), QString("steam"));
    // Classify uses the imported "steam" keyword at once.
    QCOMPARE(std::string(m.Profiles().Classify("store.steampowered.com")), std::string("Games"));
  }

  void ACSVFileThatCannotBeReadChangesNothing() {
    TProfilesDocument w;
    w.AddProfile("News", {"bbc"});
    w.Prompts.Answers = {TAnswer::No};
    // A file that cannot be read ends in an import error, and the existing profile stays.
    QVERIFY(!w.Rules.ReadCSV(w.Folder + "missing.csv"));
    QVERIFY(w.Prompts.Asked.back().rfind("Error: Vexa Configuration: Unable to import", 0) == 0);
    QCOMPARE(w.Profiles().Count(), 1);
  }

  void GuidesHiddenStayHiddenAfterARestart() {
    TConfigWorld w;
    auto guides = AdvNew<TGuides>();
    // The shipped guides load with an empty error text, and each configuration dock has a guide.
    // The markup has links, no carriage returns, and ends with the two hide links.
    QCOMPARE(QString::fromStdString(LoadGuidesFile(*guides, TConfigWorld::ShippedGuides())),
             QString());
    for (const std::string& name : ConfigurationDockNames())
      QVERIFY2(guides->Find(name), name.c_str());
    const std::string markup = GuideMarkup(*guides->Find("inputs"));
    QVERIFY(markup.find("<a addInput>") != std::string::npos);
    QVERIFY(markup.find("\r") == std::string::npos);
    QVERIFY(markup.ends_with(
        "<br><br><a hideguide>Hide guide</a><br><br><a hideAllGuides>Hide all guides</a>"));

    // One guide is hidden, then all are hidden. After the settings are saved and loaded into a
    // fresh object, every dock's guide is still hidden.
    QVERIFY(!GuideHidden(w.Settings(), "Profiles"));
    SetGuideHidden(w.Settings(), "Inputs", true);
    HideAllGuides(w.Settings());
    const std::string file = w.Folder + "Vexa22.Settings";
    SaveSettingsFile(w.Settings(), file);
    auto restarted = AdvNew<TSettings>();
    QVERIFY(LoadSettingsFile(*restarted, file).empty());
    for (const std::string& name : ConfigurationDockNames())
      QVERIFY2(GuideHidden(*restarted, name), name.c_str());

    // A damaged guide file costs only the guides.
    const std::string bad = w.Folder + "bad.Guides";
    vexatest::WriteFileText(bad, "<object");
    auto none = AdvNew<TGuides>();
    // A damaged guide file yields an error text and leaves the guides empty.
    QVERIFY(!LoadGuidesFile(*none, bad).empty());
    QCOMPARE(none->Count(), 0);
  }

  void ProfileEditorChecksAndWritesBack() {
    TConfigWorld w;
    TProfile* news = w.AddProfile("News");
    w.AddProfile("Games");
    // Check returns nothing when the edit is acceptable, else a message: a blank name, or another
    // profile's name in any case. The profile's own name in other capitals passes.
    TProfileEdit edit = TProfileEdit::Of(*news);
    edit.Name = "";
    QCOMPARE(edit.Check(*news, w.Profiles()).value_or(""),
             std::string("You must set the name of the profile."));
    edit.Name = "games";
    QCOMPARE(edit.Check(*news, w.Profiles()).value_or(""),
             std::string("A profile with that name already exists."));
    edit.Name = "NEWS";  // the same name in other capitals
    QVERIFY(!edit.Check(*news, w.Profiles()));
    edit.Description = "  Daily\r\nworld\nnews \t";
    edit.Includes = {"bbc", " cnn "};
    edit.Excludes = {"sport"};
    // Apply writes the edit back: each line break in the description becomes a space and the ends
    // are trimmed, so "\r\n" gives two spaces. Keywords are trimmed too.
    edit.Apply(*news);
    QCOMPARE(news->Name(), std::string("NEWS"));
    QCOMPARE(news->Description(), std::string("Daily  world news"));
    QCOMPARE(Joined(Keywords(news->Includes())), QString("bbc|cnn"));
    QCOMPARE(Joined(Keywords(news->Excludes())), QString("sport"));
  }

  void QuickProfileCreatesAProfileOnlyWhenConfirmed() {
    TConfigWorld w;
    w.AddProfile("News", {"bbc"});
    TQuickProfile quick(w.Profiles());
    // Empty keywords are dropped.
    quick.SetKeywords({"", "casino", "www.casino.com"});
    QCOMPARE(Joined(quick.Keywords()), QString("casino|www.casino.com"));
    const std::string include = "Include keyword in:";
    // Description builds HTML for a keyword and profile pair: a prompt with no profile, a keyword
    // to add, one already present, or a new profile. The keyword is escaped ("a<b" as "a&lt;b").
    QCOMPARE(quick.Description("casino", "", include),
             "<b>" + include +
                 "</b><br>If you want a new profile or keyword, simply type it into the "
                 "appropriate box above.");
    QCOMPARE(quick.Description("casino", "News", include),
             "<b>" + include + "</b><br><b>casino</b> can be added to <b>News.</b>");
    QCOMPARE(quick.Description("bbc", "News", include),
             "<b>" + include + "</b><br><b>News</b> already has the keyword <b>bbc.</b>");
    QCOMPARE(quick.Description("a<b", "Gaming", include),
             "<b>" + include +
                 "</b><br><b>Gaming</b> is a new profile.  It will be created with the keyword "
                 "<b>a&lt;b.</b>.");

    // Accept needs both a keyword and a profile. A new profile needs confirmation, and No creates
    // nothing.
    QVERIFY(!quick.Accept("", "News", false, w.Prompts));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Quick Profile: You must select a keyword and a Profile."));
    w.Prompts.Answers = {TAnswer::No};
    QVERIFY(!quick.Accept("casino", "Gaming", false, w.Prompts));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string(
                 "Confirm: Quick Profile: Are you sure you want to create a new profile 'Gaming'"));
    QVERIFY(!w.Profiles().ProfileByName("Gaming"));
    w.Prompts.Answers = {TAnswer::Yes};
    QVERIFY(quick.Accept("casino", "Gaming", false, w.Prompts));
    QCOMPARE(Joined(Keywords(w.Profiles().ProfileByName("Gaming")->Includes())), QString("casino"));
    QCOMPARE(std::string(w.Profiles().Classify("www.casino.com")), std::string("Gaming"));
    // With the exclude flag set, "bbc" is taken out of News's includes.
    QVERIFY(quick.Accept("bbc", "News", true, w.Prompts));  // exclude moves it over
    QCOMPARE(w.Profiles().ProfileByName("News")->Includes().Count(), 0);
  }

  void TriggerRowsOrderAndFooters() {
    TConfigWorld w;
    w.AddTrigger("b", true);
    w.AddTrigger("a", false);
    w.AddTrigger("c", true);
    // A row's column texts hold the name second and the status fifth, "Disabled" for trigger "a".
    QCOMPARE(Joined(TriggerRowTexts(*w.Triggers().Trigger(1))).section('|', 1, 1), QString("a"));
    QCOMPARE(Joined(TriggerRowTexts(*w.Triggers().Trigger(1))).section('|', 4),
             QString("Disabled"));
    auto names = [&](const std::vector<int>& order) {
      std::vector<std::string> out;
      for (int i : order) out.push_back(w.Triggers().Trigger(i)->Name());
      return Joined(out);
    };
    // TriggerOrder returns trigger indexes in display order; 1 sorts ascending and -1 descending,
    // by name or by status.
    QCOMPARE(names(TriggerOrder(w.Triggers(), kTriggerNameColumn, 1)), QString("a|b|c"));
    QCOMPARE(names(TriggerOrder(w.Triggers(), kTriggerNameColumn, -1)), QString("c|b|a"));
    QCOMPARE(names(TriggerOrder(w.Triggers(), kTriggerStatusColumn, 1)), QString("a|b|c"));
    QCOMPARE(names(TriggerOrder(w.Triggers(), kTriggerStatusColumn, -1)), QString("c|b|a"));
    // The evaluation order is the list's own and stays as it was.
    QCOMPARE(Joined(w.TriggerNames()), QString("b|a|c"));
    // The footers give one text per column: the total in the second, the active count in the
    // fifth, and empty texts elsewhere.
    QCOMPARE(Joined(TriggerFooters(w.Triggers())), QString("|Total: 3|||Active: 2"));
  }
};

WIDGET_TEST(ConfigRulesTest)
#include "ConfigRulesTest.moc"
