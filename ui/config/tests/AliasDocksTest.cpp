// The alias docks as widgets on the offscreen platform: keys of the alias
// list, drag and drop between the lists by synthesised events, the busy
// state while addresses resolve, the Aliases view's tabs, and the document
// commands (open with entries kept aside, CSV) through the dock.
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <thread>

#include "app/Paths.h"
#include "ui/config/AliasDocks.h"
#include "ui/config/AliasesView.h"
#include "ui/config/QuickAliasDialog.h"
#include "ui/config/tests/AliasWorld.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// A test world around one alias dock: the shared alias fixture plus the dock, and a scripted
// editor that records each caption it opens with and then applies EditorName and EditorPatterns.
struct TDockWorld : TAliasWorld {
  std::unique_ptr<TdckAliases> Dock;
  std::vector<std::string> EditorCaptions;
  // What the scripted editor types: a name (empty: cancel) and patterns
  // added to what the alias holds.
  std::string EditorName;
  std::vector<std::string> EditorPatterns;

  void Open(TAliasKind kind) {
    Dock = std::make_unique<TdckAliases>(kind, nullptr, App, Prompts);
    // Replaces the alias editor; each call logs the caption with the alias's name and patterns as
    // they were on entry, so a test can check what the editor was given.
    Dock->RunEditor = [this](TAlias& alias, const std::string& caption) {
      EditorCaptions.push_back(caption + " [" + alias.Name() + ": " + alias.PatternsText() + "]");
      if (EditorName.empty()) return false;
      alias.SetName(EditorName);
      for (const std::string& pattern : EditorPatterns) alias.Add(pattern);
      return true;
    };
    Dock->resize(900, 500);
    Dock->show();
    Dock->Activate();
    Dock->ShowGuide(false);
  }
  TZuzView& List() { return *Dock->View(); }
  TZuzView& Unassigned() { return *Dock->UnassignedView(); }
  // The engine's table for the dock's kind, which the checks read back.
  TAliases& Table() { return AliasTable(Engine(), Dock->Kind()); }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the alias list itself, where the dock handles Insert, F2 and Delete.
    QTest::keyClick(&List(), Qt::Key(key), modifiers);
  }
  static void SelectRows(TZuzView& view, std::initializer_list<int> rows) {
    view.DeselectAll(false);
    for (int row : rows) view.Select(row);
  }
  // A drag from one list of the dock entering and dropping on the other.
  void Drop(TZuzView& target, const char* format, QPoint at) {
    QMimeData data;
    // The payload is the dock's own address as a number; the dock accepts a drag only when the
    // payload names that dock, as the foreign drag carrying "1" shows.
    data.setData(QString::fromLatin1(format),
                 QByteArray::number(qulonglong(reinterpret_cast<quintptr>(Dock.get()))));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.viewport(), &drop);
    QVERIFY(drop.isAccepted());
  }
};

// Renders the table as Name=patterns| for each alias, in table order.
QString Aliases(const TAliases& table) {
  std::string out;
  for (int i = 0; i < table.Count(); ++i)
    out += table.Alias(i)->Name() + "=" + table.Alias(i)->PatternsText() + "|";
  return QString::fromStdString(out);
}

// Renders the unassigned texts, one per row, each ending in |.
QString Texts(const TAliasUnassigned& list) {
  std::string out;
  for (int row = 0; row < list.Count(); ++row) out += std::string(list.Text(row)) + "|";
  return QString::fromStdString(out);
}

void WriteText(const std::string& file, const std::string& text) {
  // Written in binary so the CSV test's carriage returns reach the file unchanged.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

}  // namespace

class AliasDocksTest : public QObject {
  Q_OBJECT

 private slots:
  // Insert, F2 and Delete on a site-name list; each change must reach the engine's host look-up at
  // once and mark the document modified.
  void InsertF2AndDeleteWorkTheAliasList() {
    TDockWorld w;
    w.AddAlias(TAliasKind::SiteNames, "Mail", {"mail.example"});
    w.Open(TAliasKind::SiteNames);
    QVERIFY(!w.Unassigned().isVisibleTo(w.Dock.get()));  // sites keep no list
    // The list's header names the kind.
    QCOMPARE(w.List().Columns().Column(0)->Header, std::string("Site names"));

    w.EditorName = "News";
    w.EditorPatterns = {"news.example"};
    w.List().setFocus();
    w.Key(Qt::Key_Insert);
    // A new alias opens the editor empty, hence the blank name and patterns in brackets.
    QCOMPARE(w.EditorCaptions.back(), std::string("New Site names [: ]"));
    QCOMPARE(Aliases(w.Table()), QString("Mail=mail.example|News=news.example|"));
    QCOMPARE(w.Engine().Hosts().Lookup("news.example"), std::string("News"));
    QVERIFY(w.Dock->Document().Modified());
    QCOMPARE(w.List().Columns().Column(1)->Footer, std::string("Items: 2"));

    // F2 edits the one selected row; with two selected it does nothing.
    w.SelectRows(w.List(), {0});
    w.EditorName = "Webmail";
    w.EditorPatterns = {"*.mail.example"};
    w.Key(Qt::Key_F2);
    QCOMPARE(w.EditorCaptions.back(), std::string("Edit - Mail [Mail: mail.example]"));
    QCOMPARE(w.Engine().Hosts().Lookup("imap.mail.example"), std::string("Webmail"));
    w.SelectRows(w.List(), {0, 1});
    const size_t edits = w.EditorCaptions.size();
    w.Key(Qt::Key_F2);
    QCOMPARE(w.EditorCaptions.size(), edits);

    // Delete asks once for both.
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    w.Key(Qt::Key_Delete);
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Confirm: Vexa: Are you sure you want to delete the selected rows?"));
    QCOMPARE(w.Table().Count(), 0);
    // With the alias gone, the look-up answers the pattern itself.
    QCOMPARE(w.Engine().Hosts().Lookup("news.example"), std::string("news.example"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  // Drags between the unassigned texts and the alias list, for user names.
  void DraggingBetweenTheListsAddsMakesAndDeletes() {
    TDockWorld w;
    for (const char* name : {"10.1.2.3", "10.1.2.4", "CORP\\ann", "bob"}) w.AddUser(name);
    w.AddAlias(TAliasKind::UserNames, "Lab", {"lab1"});
    w.Open(TAliasKind::UserNames);
    // The unassigned list is ordered ignoring case, so bob comes before CORP\ann.
    QCOMPARE(Texts(w.Dock->Unassigned()), QString("10.1.2.3|10.1.2.4|bob|CORP\\ann|"));

    // Texts dropped on an alias join it.
    w.SelectRows(w.Unassigned(), {0, 1});
    w.Drop(w.List(), TdckAliases::kTextsFormat, w.List().RowRect(0).center());
    QCOMPARE(Aliases(w.Table()), QString("Lab=lab1, 10.1.2.3, 10.1.2.4|"));
    QCOMPARE(Texts(w.Dock->Unassigned()), QString("bob|CORP\\ann|"));
    QCOMPARE(w.Engine().Hosts().Lookup("10.1.2.4"), std::string("Lab"));

    // Dropped below the rows: a new group, through the editor.
    w.SelectRows(w.Unassigned(), {1});
    // After the first drop, row 1 of the unassigned list is CORP\ann, and the editor opens with it
    // as the pattern.
    w.EditorName = "Ann";
    w.Drop(w.List(), TdckAliases::kTextsFormat, QPoint(20, w.List().viewport()->height() - 5));
    QCOMPARE(w.EditorCaptions.back(), std::string("New User names [Ann: CORP\\ann]"));
    QCOMPARE(Aliases(w.Table()), QString("Lab=lab1, 10.1.2.3, 10.1.2.4|Ann=CORP\\ann|"));

    // Aliases dropped on the Unassigned list are deleted, after the question.
    const int row = w.Dock->Unassigned().Count();
    // Only bob is left unassigned before the alias goes; deleting Ann brings its pattern back.
    QCOMPARE(row, 1);
    w.SelectRows(w.List(), {0});  // "Ann" sorts first
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    w.Drop(w.Unassigned(), TdckAliases::kAliasesFormat, QPoint(20, 30));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Confirm: Vexa: Are you sure you want to delete 'Ann'?"));
    QCOMPARE(Aliases(w.Table()), QString("Lab=lab1, 10.1.2.3, 10.1.2.4|"));
    QCOMPARE(Texts(w.Dock->Unassigned()), QString("bob|CORP\\ann|"));

    // A drag of another dock is refused.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(TdckAliases::kTextsFormat), "1");
    QDragEnterEvent enter(QPoint(5, 30), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    // Ignored before sending so that only the view could mark it accepted.
    enter.ignore();
    QCoreApplication::sendEvent(w.List().viewport(), &enter);
    QVERIFY(!enter.isAccepted());
  }

  // The find box filters the unassigned list by a mask, Ctrl+Delete clears the filter, and several
  // selected texts become groups in one step.
  void FindBoxAndUnassignedMenu() {
    TDockWorld w;
    for (const char* name : {"10.1.2.3", "10.2.0.1", "Ann@corp.example", "ann@home.example"})
      w.AddUser(name);
    w.Open(TAliasKind::UserNames);
    w.Dock->FindBox()->setText(QStringLiteral("10.1.*"));
    QTest::keyClick(w.Dock->FindBox(), Qt::Key_Return);
    QCOMPARE(Texts(w.Dock->Unassigned()), QString("10.1.2.3|"));
    QCOMPARE(w.Unassigned().Columns().Column(0)->Footer, std::string("Total: 1"));
    QTest::keyClick(w.Dock->FindBox(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w.Dock->Unassigned().Count(), 4);
    QVERIFY(!w.App.IsBusy());

    // Rows 2 and 3 are the two ann addresses; they end up in one group named Ann.
    w.SelectRows(w.Unassigned(), {2, 3});
    w.Dock->AddMultipleNewGroups();
    QCOMPARE(Aliases(w.Table()), QString("Ann=Ann@corp.example, ann@home.example|"));
    QVERIFY(w.Dock->Document().Modified());

    // "Hide unassigned list" hides it and becomes "Show unassigned list".
    QVERIFY(w.Dock->Taskpad()->FindAction("Hide unassigned list"));
    w.Dock->ToggleUnassigned();
    QVERIFY(!w.Unassigned().isVisibleTo(w.Dock.get()));
    QVERIFY(w.Dock->Taskpad()->FindAction("Show unassigned list"));
    w.Dock->ToggleUnassigned();
    QVERIFY(w.Unassigned().isVisibleTo(w.Dock.get()));
    QVERIFY(w.Dock->Taskpad()->FindAction("Hide unassigned list"));
  }

  // Reverse look-ups run while the test goes on; while they block, only Stop stays usable.
  void ResolvingDisablesAllButStopUntilItEnds() {
    TDockWorld w;
    for (const char* name : {"10.0.0.1", "10.0.0.2", "printer"}) w.AddUser(name);
    w.Open(TAliasKind::UserNames);
    std::atomic<bool> release{false};
    w.Dock->SetLookup([&](uint32_t address) -> std::string {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return "pc" + std::to_string(address & 0xFF);
    });
    QVERIFY(w.Dock->Taskpad()->FindAction("Stop"));
    // Stop is present but disabled while no batch runs.
    QVERIFY(!w.Dock->Taskpad()->FindAction("Stop")->Enabled);
    QVERIFY(w.Dock->Taskpad()->RunAction(w.Dock->Taskpad()->FindAction("Resolve IP addresses")));
    QVERIFY(w.Dock->Resolving());
    QVERIFY(!w.Dock->ListsPanel()->isEnabled());
    QVERIFY(w.Dock->Taskpad()->FindAction("Stop")->Enabled);
    QVERIFY(!w.Dock->Taskpad()->FindAction("Add new user name")->Enabled);
    // Two, because printer is not an address.
    QCOMPARE(w.App.ProgressTotal, int64_t(2));
    release = true;
    // QTRY polls, letting the event loop deliver the finished look-ups.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Dock->Resolving(), 5000);
    QVERIFY(w.Dock->ListsPanel()->isEnabled());
    QVERIFY(!w.Dock->Taskpad()->FindAction("Stop")->Enabled);
    // In the order the look-ups finished.
    QCOMPARE(w.Table().Count(), 2);
    QCOMPARE(w.Engine().Hosts().Lookup("10.0.0.1"), std::string("pc1"));
    QCOMPARE(w.Engine().Hosts().Lookup("10.0.0.2"), std::string("pc2"));
    // Resolved addresses leave the unassigned list; printer stays.
    QCOMPARE(Texts(w.Dock->Unassigned()), QString("printer|"));
    QVERIFY(w.Engine().Users().FindUser("pc2"));
    QVERIFY(!w.App.IsBusy());

    // Closing the dock while a batch runs stops it without waiting on the
    // user and leaves nothing half-done.
    w.AddUser("10.0.0.9");
    w.Dock->RefreshView();
    release = false;
    w.Dock->ResolveAddresses();
    QVERIFY(w.Dock->Resolving());
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
    // Destroyed while the look-up still blocks; the releaser frees it 20 milliseconds later.
    w.Dock.reset();
    releaser.join();
    QVERIFY(!w.App.IsBusy());
    // Still only pc1 and pc2: the stopped batch added no alias.
    QCOMPARE(w.Engine().UserNames().Count(), 2);
  }

  // Opens a file whose alias holds entries kept aside; the user is told which entries they are and
  // chooses to keep or drop them, and a file that does not load changes nothing.
  void OpeningAFileWithUselessEntriesTellsAndLetsTheUserChoose() {
    TDockWorld w;
    const std::string folder = vexatest::MakeTempFolder("aliases");
    const std::string file = folder + "/Office.UserNames";
    {
      // A file that another program (or an older version) wrote: one good
      // pattern, an invalid mask and a blank one.
      auto table = AdvNew<TAliases>();
      TAlias* lab = table->FindOrAddAlias("Lab");
      lab->Add("lab1");
      lab->KeepAside("x[a");
      lab->KeepAside(" ");
      table->SaveToFile(file);
    }
    w.Open(TAliasKind::UserNames);
    w.Prompts.Answers = {TPrompts::TAnswer::No};  // keep them
    QVERIFY(w.Dock->LoadDocument(file));
    QCOMPARE(Aliases(w.Table()), QString("Lab=lab1|"));
    QVERIFY(w.Prompts.Asked.back().find("cannot name anything") != std::string::npos);
    QVERIFY(w.Prompts.Asked.back().find("x[a") != std::string::npos);
    // Both entries are kept aside, while lab1 is live in the engine.
    QCOMPARE(w.Table().AsideCount(), 2);
    QCOMPARE(w.Engine().Hosts().Lookup("lab1"), std::string("Lab"));

    // Merging the same file: the kept-aside entries are named, not merged.
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    QVERIFY(w.Dock->LoadDocument(file));
    QVERIFY(w.Prompts.Asked.back().find("They were not merged.") != std::string::npos);

    // Replacing, and this time letting them go.
    w.Prompts.Answers = {TPrompts::TAnswer::No, TPrompts::TAnswer::Yes};
    QVERIFY(w.Dock->LoadDocument(file));
    QCOMPARE(w.Table().AsideCount(), 0);

    // A file that is no alias table leaves the table alone.
    WriteText(folder + "/bad.UserNames", "not xml");
    w.Prompts.Answers = {TPrompts::TAnswer::No};
    // The load fails, and the error names the file and its format.
    QVERIFY(!w.Dock->LoadDocument(folder + "/bad.UserNames"));
    QVERIFY(w.Prompts.Asked.back().find("No Aliases found in " + folder +
                                        "/bad.UserNames. The file format is incorrect") !=
            std::string::npos);
    QCOMPARE(Aliases(w.Table()), QString("Lab=lab1|"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  // A departments table is written to CSV and read back, then a hand-written CSV is merged in.
  void CsvRoundTripSkipsBlankAndNamelessRecords() {
    TDockWorld w;
    const std::string folder = vexatest::MakeTempFolder("csv");
    // A name with a comma and a pattern with quotes test the CSV quoting in both directions.
    w.AddAlias(TAliasKind::Departments, "Sales, East", {"ann", "bo \"b\""});
    w.Open(TAliasKind::Departments);
    QVERIFY(w.Dock->WriteCSV(folder + "/out.csv"));
    w.Prompts.Answers = {TPrompts::TAnswer::No};  // replace, not merge
    QVERIFY(w.Dock->ReadCSV(folder + "/out.csv"));
    QCOMPARE(Aliases(w.Table()), QString("Sales, East=ann, bo \"b\"|"));

    // The records are: more for Sales, East, a blank line, one without a name, a line of spaces,
    // and Lab with a trailing empty field; only cy and dee arrive.
    WriteText(folder + "/in.csv",
              "\"Sales, East\",\"cy\"\r\n\r\n,\"orphan\"\r\n   \r\n\"Lab\",\"dee\",\"\"\r\n");
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};  // merge
    QVERIFY(w.Dock->ReadCSV(folder + "/in.csv"));
    QCOMPARE(Aliases(w.Table()), QString("Sales, East=ann, bo \"b\", cy|Lab=dee|"));
    QVERIFY(w.Prompts.Asked.back().find("without a name") != std::string::npos);
    QCOMPARE(w.Engine().Departments().Lookup("dee"), std::string("Lab"));
  }

  // The quick alias dialog suggests a name from the item and files it in the table chosen in its
  // first box.
  void QuickAliasDialogFilesTheItemInTheChosenTable() {
    TAliasWorld w;
    w.AddUser("CORP\\jsmith");
    w.AddAlias(TAliasKind::SiteNames, "Intranet", {"intra.example"});
    TdlgQuickAlias dialog(w.App, w.Prompts);
    dialog.Open("CORP\\jsmith");
    QCOMPARE(dialog.TableBox()->currentText(), QStringLiteral("User names"));
    // The suggestion is the part after the domain, capitalised.
    QCOMPARE(dialog.AsBox()->currentText(), QStringLiteral("Jsmith"));
    dialog.TableBox()->setCurrentIndex(1);
    QCOMPARE(dialog.AsBox()->count(), 1);  // the site names
    QCOMPARE(dialog.AsBox()->itemText(0), QStringLiteral("Intranet"));
    dialog.TableBox()->setCurrentIndex(0);
    dialog.AsBox()->setEditText(QString());
    dialog.accept();  // refused: stays open
    QCOMPARE(w.Prompts.Asked.back(), std::string("Inform: Quick Alias: You must specify an name."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.AsBox()->setEditText(QStringLiteral("John Smith"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Accepted: a user of that name now exists, and the item is its pattern.
    QVERIFY(w.Engine().Users().FindUser("John Smith"));
    // Look-ups ignore case, so the item written in other case still finds the alias.
    QCOMPARE(w.Engine().Hosts().Lookup("corp\\JSMITH"), std::string("John Smith"));
    QVERIFY(w.App.LastCommandIs("RefreshViews"));
  }

  // The Aliases view holds one dock per kind in a tab widget; the DepartmentWizard command
  // switches to the Departments tab and runs the wizard there.
  void TheViewShowsFourTabsAndTheToolsEntryOpensTheDepartmentWizard() {
    TAliasWorld w;
    std::unique_ptr<TdckParent> view(CreateAliasesView(nullptr, w.App, w.Prompts));
    TdckAliases* departments =
        static_cast<TdckAliasesView*>(view.get())->Tab(TAliasKind::Departments);
    int opened = 0;
    // The stub counts runs and cancels, so no wizard window opens.
    departments->ExecuteDepartmentWizard = [&](TwizDepartments&) {
      ++opened;
      return false;
    };
    view->resize(900, 500);
    view->show();
    view->Activate();
    auto* tabs = view->findChild<QTabWidget*>(QStringLiteral("tabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("Departments"));
    QVERIFY(view->IsDocument());
    QCOMPARE(view->HelpContext(), 59);
    QVERIFY(view->RunCommand("DepartmentWizard"));
    QCOMPARE(tabs->currentIndex(), 3);
    // The help context follows the current tab.
    QCOMPARE(view->HelpContext(), 62);
    QCOMPARE(opened, 1);
    // The command raised no prompt.
    QVERIFY(w.Prompts.Asked.empty());
  }
};

WIDGET_TEST(AliasDocksTest)
#include "AliasDocksTest.moc"
