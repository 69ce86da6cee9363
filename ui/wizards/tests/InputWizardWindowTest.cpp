// The input wizard window on the offscreen platform: walking it from the
// welcome page to Finish with its own buttons, and the Inputs view adding
// an input through it and editing one (Finish writes, Cancel leaves).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/Paths.h"
#include "app/Settings.h"
#include "monitor/HitFilters.h"
#include "ui/config/InputsView.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/CategoriesFrame.h"
#include "ui/wizards/InputWizard.h"
#include "ui/wizards/tests/InputWizardWorld.h"

namespace {

// Returns the first child of type T, searched at any depth, whose text equals `text` once the '&'
// mnemonic markers are dropped from both, so "&Yes" matches "Yes"; nullptr when none does.
template <class T>
T* Control(QWidget* page, const char* text) {
  for (T* control : page->findChildren<T*>())
    if (control->text().remove('&') == QString::fromLatin1(text).remove('&')) return control;
  return nullptr;
}

// Runs `steps` on the wizard once its modal loop has started.
void WhenOpen(std::function<void(TwizInput&)> steps) {
  // A zero-delay timer fires only once an event loop runs, which here is the modal loop of the
  // AddItem or EditItem call made right after WhenOpen; queuing first is what lets the steps find
  // the wizard as the active modal widget.
  QTimer::singleShot(0, [steps] {
    auto* wizard = qobject_cast<TwizInput*>(QApplication::activeModalWidget());
    QVERIFY(wizard);
    steps(*wizard);
    // A QVERIFY failing inside steps returns only from steps, so this still runs and rejects a
    // wizard left open, which ends the modal loop instead of leaving the test blocked.
    if (wizard->isVisible()) wizard->reject();
  });
}

void Click(QPushButton* button) {
  // A disabled button would ignore the click; checking first makes a page that refuses to move
  // fail here, and QVERIFY returns only from Click.
  QVERIFY(button && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
}

struct TWindowWorld : TInputWizardWorld {
  // Members are initialised before the constructor body, so Logs already names the temp folder
  // when SetPath runs; the Folder page later shows exactly this string, trailing slash included.
  TWindowWorld() { App.Folders().SetPath("Logs", Logs); }
  std::string Logs = vexatest::MakeTempFolder("logs") + "/";
};

}  // namespace

class InputWizardWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void WalksEveryPageToFinish() {
    TWindowWorld w;
    TwizInput wizard(nullptr, w.App, w.Prompts);
    wizard.Begin(nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    TAdvWizard* control = wizard.Wizard();
    const auto at = [&](TInputPage page) { return control->CurrentPage() == wizard.Sheet(page); };
    QVERIFY(at(TInputPage::Welcome));
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Folder));
    QCOMPARE(wizard.Sheet(TInputPage::Folder)->findChild<QLineEdit*>()->text().toStdString(),
             w.Logs);
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Advanced));
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Filters));
    QWidget* filters = wizard.Sheet(TInputPage::Filters);
    // With these answers the finished input carries a success filter as its first filter, as
    // checked after Finish.
    Control<QRadioButton>(filters, "Yes")->setChecked(true);
    Control<QCheckBox>(filters, "Include failed hits")->setChecked(false);
    Click(control->NextButton());
    QVERIFY(at(TInputPage::AdditionalFilters));
    QWidget* additional = wizard.Sheet(TInputPage::AdditionalFilters);
    Control<QCheckBox>(additional, "Filter by Protocols")->setChecked(true);
    Control<QCheckBox>(additional, "Filter by Departments")->setChecked(true);
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Protocols));
    // The category frames list their names only while their filter is on.
    const auto list = [&](TInputPage page) {
      return wizard.Sheet(page)->findChild<TfmeCategories*>()->List()->View();
    };
    QCOMPARE(list(TInputPage::Protocols)->Count(), 11);
    // Profiles was left unticked on Additional Filters.
    QCOMPARE(list(TInputPage::Profiles)->Count(), 0);
    list(TInputPage::Protocols)->OnStateClick(10);  // "Web", the last in order
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Departments));
    QVERIFY(list(TInputPage::Departments)->Count() > 0);
    Click(control->NextButton());
    QVERIFY(at(TInputPage::Completing));
    // Back goes the way it came.
    Click(control->BackButton());
    QVERIFY(at(TInputPage::Departments));
    Click(control->NextButton());
    QCOMPARE(control->NextButton()->text(), QString("Finish"));
    Click(control->NextButton());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));

    TMonitorFolder& input = wizard.Result();
    QCOMPARE(input.Folder().Name(), w.Logs);
    // No loader is named in the settings here and the new input gets Alpha; the next test names
    // Beta and gets Beta.
    QCOMPARE(input.Loader()->Name(), std::string("Alpha"));
    QCOMPARE(input.Filters().Count(), 2);
    QVERIFY(AdvCast<TSuccessFilter>(input.Filters().Filter(0)));
    auto* protocols = AdvCast<TProtocolFilter>(input.Filters().Filter(1));
    QVERIFY(protocols);
    QCOMPARE(protocols->IncludesText(), std::string("Web"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  void InputsViewAddsEditsAndCancels() {
    TWindowWorld w;
    // The loader named in the settings is the one a new input gets, and adding the input leaves
    // that setting as it was.
    w.App.Settings().SetLoader("Beta");
    TdckInputs view(nullptr, w.App, w.Prompts);
    view.resize(700, 400);
    view.show();

    WhenOpen([](TwizInput& wizard) {
      TAdvWizard* control = wizard.Wizard();
      // The fifth click is the one that finishes; Click fails the test if any button on the way is
      // disabled.
      for (int i = 0; i < 4; ++i) Click(control->NextButton());
      Click(control->NextButton());  // Finish
    });
    QVERIFY(view.AddItem());
    QCOMPARE(w.Inputs().Count(), 1);
    TMonitorFolder* input = w.Inputs().Input(0);
    QCOMPARE(input->Loader()->Name(), std::string("Beta"));
    QCOMPARE(w.App.Settings().Loader(), std::string("Beta"));
    // RefreshView puts the new input into the view so that row 0 can be selected for the edits
    // below.
    view.RefreshView();

    // Cancel after changing pages leaves the input as it was.
    view.View()->Select(0);
    WhenOpen([](TwizInput& wizard) {
      Click(wizard.Wizard()->NextButton());
      Control<QCheckBox>(wizard.Sheet(TInputPage::Folder), "Search through subfolders.")
          ->setChecked(false);
      Click(wizard.Wizard()->NextButton());
      Click(wizard.Wizard()->CancelButton());
    });
    QVERIFY(!view.EditItem());
    // The input was made with recursion on, so true here means the unticked box never reached it.
    QVERIFY(input->Folder().Recurse());

    // Finish writes into the input itself.
    WhenOpen([](TwizInput& wizard) {
      Click(wizard.Wizard()->NextButton());
      Control<QCheckBox>(wizard.Sheet(TInputPage::Folder), "Search through subfolders.")
          ->setChecked(false);
      for (int i = 0; i < 3; ++i) Click(wizard.Wizard()->NextButton());
      Click(wizard.Wizard()->NextButton());
    });
    QVERIFY(view.EditItem());
    // Same pointer: the edit changed the existing input instead of replacing it in the list.
    QCOMPARE(w.Inputs().Input(0), input);
    QVERIFY(!input->Folder().Recurse());
    QVERIFY(w.Prompts.Unanswered.empty());
  }
};

WIDGET_TEST(InputWizardWindowTest)
#include "InputWizardWindowTest.moc"
