// The configuration window on the offscreen platform: views switched by the
// side bar and the menu, the keys of the lists (F5, Insert, F2, Delete),
// sorting by a header click, the busy state, guides hidden from one view
// for all of them, the Aliases view wearing its shown tab's header and task
// pad, "Email Support...", and the layout stored when the window closes.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "ui/config/AliasDocks.h"
#include "ui/config/ConfigWindow.h"
#include "ui/config/Docks.h"
#include "ui/config/InputsView.h"
#include "ui/config/ProfilesView.h"
#include "ui/config/TriggersView.h"
#include "ui/config/tests/ConfigWorld.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/ZuzSideBar.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/TriggerWizard.h"

namespace {

struct TOpenConfiguration : TConfigWorld {
  std::unique_ptr<TfrmConfiguration> Form;

  // Without `guides` every guide starts hidden, so the lists show.
  explicit TOpenConfiguration(bool guides = false) {
    if (!guides) HideAllGuides(Settings());
    Form = std::make_unique<TfrmConfiguration>(App, Prompts, ShippedGuides());
    Form->resize(820, 560);
    Form->Open();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
  }

  TdckParent* Current() const { return Form->CurrentDock(); }
  TZuzView* List() const { return Current()->View(); }
  // The captions of a column, row by row.
  QString Column(int column) const {
    QStringList out;
    for (int i = 0; i < List()->Count(); ++i)
      out << QString::fromStdString(List()->ItemAt(i).Caption(column));
    return out.join('|');
  }
  void Key(int key) {
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key(key));
  }
  void SelectRow(int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List()->CellRect(row, 1).center());
  }
};

}  // namespace

class ConfigWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ViewsSwitchBySideBarAndMenu() {
    TOpenConfiguration w;
    QCOMPARE(w.Form->windowTitle(), QString("Vexa 2.2 Configuration"));
    QCOMPARE(w.Current()->DockName(), std::string("Inputs"));
    QVERIFY(!w.Form->OpenAction()->isEnabled());
    QVERIFY(w.Form->ViewAction(0)->isChecked());

    TZuzSideBar* bar = w.Form->SideBar();
    QCOMPARE(bar->Band(0).Buttons.size(), size_t(4));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center());
    QCOMPARE(w.Current()->DockName(), std::string("Triggers"));
    QVERIFY(w.Form->OpenAction()->isEnabled());
    QVERIFY(w.Form->ViewAction(1)->isChecked());

    w.Form->ViewAction(2)->trigger();
    QCOMPARE(w.Current()->DockName(), std::string("Profiles"));
    QVERIFY(w.Form->ViewAction(2)->isChecked());
    // The side bar marks the view on show, whichever way it was chosen.
    for (int i = 0; i < 4; ++i) QCOMPARE(bar->Band(0).Buttons[size_t(i)].Current, i == 2);
    w.Form->ViewAction(3)->trigger();
    QCOMPARE(w.Current()->DockName(), std::string("Aliases"));
    QVERIFY(w.Form->ShowViewByName("inputs"));
    QCOMPARE(w.Current()->DockName(), std::string("Inputs"));
    QVERIFY(!w.Form->ShowViewByName("Nothing"));

    // Show Sidebar toggles the side bar and is remembered.
    w.Form->SidebarAction()->trigger();
    QVERIFY(!bar->isVisible());
    QVERIFY(!w.Settings().Sidebar());
    w.Form->SidebarAction()->trigger();
    QVERIFY(bar->isVisible());
  }

  void ListKeysOfTheTriggersView() {
    TOpenConfiguration w;
    w.AddTrigger("Gaming");
    w.AddTrigger("Chat", false);
    w.Form->ShowViewByName("Triggers");
    QCOMPARE(w.Column(1), QString("Chat|Gaming"));
    QCOMPARE(w.List()->Columns().Column(1)->Footer, std::string("Total: 2"));
    QCOMPARE(w.List()->Columns().Column(4)->Footer, std::string("Active: 1"));

    // F5 shows what changed behind the view.
    w.AddTrigger("News");
    QTest::keyClick(w.Form.get(), Qt::Key_F5);
    QCOMPARE(w.Column(1), QString("Chat|Gaming|News"));

    // Insert and F2 run the trigger wizard (here cancelled at once); F2 only
    // with a row selected, and with that trigger loaded.
    auto* view = static_cast<TdckTriggers*>(w.Current());
    std::vector<std::string> runs;
    view->ExecuteWizard = [&runs](TwizTrigger& wizard) {
      runs.push_back(wizard.Rules().Editing() ? wizard.Rules().Current().Name() : "new");
      return false;
    };
    w.Key(Qt::Key_Insert);
    QCOMPARE(runs, std::vector<std::string>{"new"});
    QCOMPARE(w.Triggers().Count(), 3);
    w.List()->DeselectAll();
    QTest::keyClick(w.List(), Qt::Key_F2);  // nothing selected: nothing to edit
    QCOMPARE(runs.size(), size_t(1));
    w.SelectRow(1);
    w.Key(Qt::Key_F2);
    QCOMPARE(runs.back(), std::string("Gaming"));
    QVERIFY(w.Prompts.Asked.empty());

    // Delete asks with the trigger's name; No keeps it, Yes deletes it.
    w.Prompts.Answers = {TPrompts::TAnswer::No, TPrompts::TAnswer::Yes};
    w.Key(Qt::Key_Delete);
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Confirm: Vexa Configuration: Are you sure you want to delete 'Gaming'?"));
    QCOMPARE(w.Triggers().Count(), 3);
    w.Key(Qt::Key_Delete);
    QCOMPARE(w.Column(1), QString("Chat|News"));
    auto* triggers = static_cast<TdckTriggers*>(w.Current());
    QVERIFY(triggers->Document().Modified());

    // Enable and disable through the row menu.
    w.SelectRow(0);
    triggers->UpdateCommands();
    QVERIFY(triggers->RowMenu()->actions().back()->isEnabled());  // "Enable" for Chat
    triggers->btnEnableClick();
    QVERIFY(w.Triggers().FindTrigger("Chat")->Enabled());
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  void FileOpenOpensIntoTheCurrentView() {
    TOpenConfiguration w;
    const std::string file = w.TriggersFile("a.Triggers", {"Games"});
    w.Form->ShowViewByName("Triggers");
    w.Prompts.Texts = {file};
    w.Form->OpenAction()->trigger();
    QCOMPARE(w.Column(1), QString("Games"));
    QCOMPARE(w.Current()->HeaderTitle()->text(), QString("Triggers [a.Triggers]"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  void HeaderClickSortsTheViewNotTheTable() {
    TOpenConfiguration w;
    w.AddProfile("News", {"bbc"});
    w.AddProfile("Games", {"steam", "epic"});
    w.AddProfile("Shopping");
    w.Form->ShowViewByName("Profiles");
    QCOMPARE(w.Column(0), QString("Games|News|Shopping"));
    QCOMPARE(w.Column(2), QString("2|1|0"));
    QCOMPARE(w.List()->Columns().Column(2)->Footer, std::string("Keywords: 3"));
    TZuzView* list = w.List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->HeaderRect(0).center());
    QCOMPARE(w.Column(0), QString("Shopping|News|Games"));
    // The list's own order decides which profile owns a keyword: kept.
    QCOMPARE(w.Profiles().Profile(0)->Name(), std::string("News"));
  }

  void ProfilesAddEditAndDelete() {
    TOpenConfiguration w;
    w.AddProfile("News", {"bbc"});
    w.Form->ShowViewByName("Profiles");
    auto* profiles = static_cast<TdckProfiles*>(w.Current());
    bool editing = false;
    profiles->RunEditor = [&](TProfile& profile, bool isNew) {
      editing = w.Profiles().Editing();
      profile.SetName(isNew ? "Games" : "World News");
      profile.AddInclude("steam");
      return true;
    };
    w.Key(Qt::Key_Insert);
    QVERIFY(editing);
    QVERIFY(!w.Profiles().Editing());
    QCOMPARE(w.Column(0), QString("Games|News"));
    QCOMPARE(w.List()->Focused(), 0);  // the new row is selected
    QCOMPARE(std::string(w.Profiles().Classify("store.steampowered.com")), std::string("Games"));
    QVERIFY(GuideHidden(w.Settings(), "Profiles"));

    w.SelectRow(1);
    w.Key(Qt::Key_F2);
    QCOMPARE(w.Column(0), QString("Games|World News"));

    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    w.SelectRow(0);
    w.Key(Qt::Key_Delete);
    QCOMPARE(w.Column(0), QString("World News"));
    QCOMPARE(std::string(w.Profiles().Classify("store.steampowered.com")),
             std::string("World News"));
  }

  void InputsDeleteDisableAndWizardCommands() {
    TOpenConfiguration w;
    TMonitorFolder* proxy = w.AddInput("proxy");
    w.AddInput("firewall", false);
    w.Form->RefreshCurrent();
    QVERIFY(w.Column(3) == "Enabled|Disabled" || w.Column(3) == "Disabled|Enabled");
    QCOMPARE(w.List()->Columns().Column(3)->Footer, std::string("Active: 1"));
    auto* inputs = static_cast<TdckInputs*>(w.Current());
    int proxyRow = inputs->InputAt(0) == proxy ? 0 : 1;
    w.SelectRow(proxyRow);
    inputs->btnDisableClick();
    QVERIFY(!proxy->Enabled());
    QCOMPARE(w.List()->Columns().Column(3)->Footer, std::string("Active: 0"));
    QVERIFY(w.App.LastCommandIs("RefreshViews"));

    // Insert opens the input wizard; cancelling it adds nothing.
    QTimer::singleShot(0, [] {
      if (auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        wizard->reject();
    });
    w.Key(Qt::Key_Insert);
    QCOMPARE(w.Engine().Inputs().Count(), 2);
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    inputs->btnClearClick();
    QCOMPARE(
        w.Prompts.Asked.back(),
        std::string("Confirm: Vexa Configuration: Are you sure you want to clear all Inputs?"));
    QCOMPARE(w.Engine().Inputs().Count(), 0);
    QCOMPARE(w.List()->Count(), 0);
  }

  void BusyGreysTheMenusAndSideBar() {
    TOpenConfiguration w;
    w.App.SetBusy(true);
    w.Form->Tick();
    QVERIFY(!w.Form->SideBar()->isEnabled());
    for (QMenu* menu : w.Form->Menus()) QVERIFY(!menu->menuAction()->isEnabled());
    w.App.SetBusy(false);
    w.Form->Tick();
    QVERIFY(w.Form->SideBar()->isEnabled());
    for (QMenu* menu : w.Form->Menus()) QVERIFY(menu->menuAction()->isEnabled());
  }

  void HidingAllGuidesHidesThemInEveryView() {
    TOpenConfiguration w(true);
    TdckParent* inputs = w.Current();
    QVERIFY(inputs->GuideShown());
    QVERIFY(inputs->GuideLabel()->Caption().find("hideAllGuides") != std::string::npos);
    inputs->btnGuideClick();  // the button toggles
    QVERIFY(!inputs->GuideShown());
    QVERIFY(GuideHidden(w.Settings(), "Inputs"));
    inputs->btnGuideClick();
    QVERIFY(inputs->GuideShown());

    // A guide link that shows another view.
    inputs->GuideLink("triggers");
    QCOMPARE(w.Current()->DockName(), std::string("Triggers"));
    w.Current()->GuideLink("hideAllGuides");
    QVERIFY(!w.Current()->GuideShown());
    w.Form->ShowViewByName("Profiles");
    QVERIFY(!w.Current()->GuideShown());
    w.Form->ShowViewByName("Inputs");
    QVERIFY(!w.Current()->GuideShown());
  }

  void AliasesViewWearsTheShownTabsHeaderAndTaskpad() {
    TOpenConfiguration w(true);
    w.Form->ShowViewByName("Aliases");
    auto* view = static_cast<TdckAliasesView*>(w.Current());
    TdckAliases* users = view->Tab(TAliasKind::UserNames);
    std::vector<std::string> editors;
    users->RunEditor = [&](TAlias&, const std::string& caption) {
      editors.push_back(caption);
      return false;
    };
    // Where every view has them: the header above the tabs, the task pad at
    // the left of the tabs; the view's own stay hidden.
    auto at = [view](QWidget* part) { return part->mapTo(view, QPoint(0, 0)); };
    QCOMPARE(users->Header()->parentWidget(), view);
    QVERIFY(users->Header()->isVisible() && users->Taskpad()->isVisible());
    QVERIFY(!view->Header()->isVisible() && !view->Taskpad()->isVisible());
    QVERIFY(at(users->Header()).y() + users->Header()->height() <= at(view->Tabs()).y());
    QVERIFY(at(users->Taskpad()).x() + users->Taskpad()->width() <= at(view->Tabs()).x());
    QCOMPARE(users->HeaderTitle()->text(), QString("User names"));

    // Their controls still work their own tab: the guide button, the task
    // pad's caption change, the keys of a focused tool button.
    QVERIFY(users->GuideShown());
    QTest::mouseClick(users->GuideButton(), Qt::LeftButton);
    QVERIFY(!users->GuideShown());
    users->Taskpad()->RunAction(users->Taskpad()->FindAction("Hide unassigned list"));
    QVERIFY(users->Taskpad()->FindAction("Show unassigned list"));
    users->GuideButton()->setFocus();
    QTest::keyClick(users->GuideButton(), Qt::Key_Insert);
    QCOMPARE(editors, std::vector<std::string>{"New User names"});

    // Another tab: the user-name parts go home, the site-name ones come in,
    // and the focus that was in the parts goes to the shown list.
    SetGuideHidden(w.Settings(), "Site_names", true);
    view->Tabs()->setCurrentIndex(int(TAliasKind::SiteNames));
    TdckAliases* sites = view->Tab(TAliasKind::SiteNames);
    sites->RunEditor = [&](TAlias&, const std::string& caption) {
      editors.push_back(caption);
      return false;
    };
    QCOMPARE(users->Header()->parentWidget(), users);
    QVERIFY(users->Body()->isAncestorOf(users->Taskpad()));
    QVERIFY(!users->Header()->isVisible());
    QCOMPARE(sites->Header()->parentWidget(), view);
    QVERIFY(sites->Header()->isVisible() && sites->Taskpad()->isVisible());
    QCOMPARE(w.Form->focusWidget(), sites->View());
    QCOMPARE(view->HelpContext(), 60);
    TZuzTaskpad* pad = sites->Taskpad();
    QVERIFY(!pad->FindAction("Edit selected site name")->Enabled);
    QTest::mouseClick(pad->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pad->ActionRect(pad->FindAction("Add new site name")).center());
    QCOMPARE(editors.back(), std::string("New Site names"));

    // Back again, with what the user-name tab's parts held.
    view->ShowTab(TAliasKind::UserNames);
    QCOMPARE(users->Header()->parentWidget(), view);
    QCOMPARE(sites->Header()->parentWidget(), sites);
    QVERIFY(users->Taskpad()->FindAction("Show unassigned list"));
    QVERIFY(!users->GuideShown());
    QCOMPARE(editors.size(), size_t(2));
    QVERIFY(w.Prompts.Asked.empty());
  }

  void EmailSupportWritesToTheSupportAddress() {
    TOpenConfiguration w;
    QAction* support = nullptr;
    for (QMenu* menu : w.Form->Menus())
      for (QAction* action : menu->actions())
        if (action->text() == "Email Support...") support = action;
    QVERIFY(support);
    support->trigger();
    QCOMPARE(w.App.Commands.back(), std::string("SendMail:support@varnex.example"));
  }

  void ClosingStoresTheLayout() {
    TOpenConfiguration w;
    w.Form->ShowViewByName("Triggers");
    w.List()->Columns().Column(2)->Width = 222;
    w.Form->close();
    const TVexaGrid* grid = w.Settings().Grids().Find("Configuration.Triggers");
    QVERIFY(grid);
    QVERIFY(w.Settings().Positions().Find("Configuration"));
    w.Form.reset();
    auto again =
        std::make_unique<TfrmConfiguration>(w.App, w.Prompts, TConfigWorld::ShippedGuides());
    QCOMPARE(again->DockByName("Triggers")->View()->Columns().Column(2)->Width, 222);
  }
};

WIDGET_TEST(ConfigWindowTest)
#include "ConfigWindowTest.moc"
