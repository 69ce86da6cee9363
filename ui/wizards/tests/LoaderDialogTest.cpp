// The loader property dialog on the offscreen platform: no editor, editing
// a copy with "Defaults", OK and Cancel, errors, and the input wizard's
// "Properties" button, whose time zone is saved with the input's loader.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "monitor/LoaderEditors.h"
#include "monitor/LoaderStates.h"
#include "ui/config/InputsView.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/InputWizard.h"
#include "ui/wizards/LoaderDialog.h"
#include "ui/wizards/tests/InputWizardWorld.h"

namespace {

// An editor whose Store always fails, as a module's editor might.
class TFailingEditor : public TLoaderEditor {
  ADV_CLASS(TFailingEditor)
  TFailingEditor() = default;
  // Store reports through Error instead of writing anything; Execute then returns false and the
  // message lands in App.Errors, as ErrorsAreShownAndGiveFalse checks.
  void Store() override { Error("Store", "The log server refused the setting."); }

 protected:
  // With a protected destructor the editor cannot live on the stack or be deleted from outside the
  // class.
  ~TFailingEditor() override = default;
};
ADV_CLASS_IMPL(TFailingEditor, TLoaderEditor)

class TFailingLoader : public TAlphaLoader {
  ADV_CLASS(TFailingLoader)
 public:
  std::string Name() const override { return "Failing"; }
};
ADV_CLASS_IMPL(TFailingLoader, TAlphaLoader)

// A loader whose registered "editor" is no editor at all.
class TMisfitLoader : public TAlphaLoader {
  // Registered below with TLoaderClasses' own class info in the editor's place, so Execute finds a
  // class that is no TLoaderEditor and reports it.
  ADV_CLASS(TMisfitLoader)
 public:
  std::string Name() const override { return "Misfit"; }
};
ADV_CLASS_IMPL(TMisfitLoader, TAlphaLoader)

// Runs `steps` on the modal window of type T once it is open.
template <class T>
void WhenOpen(std::function<void(T&)> steps) {
  // Queued before the call that opens the window, this runs inside that window's modal loop; a
  // call nested in another WhenOpen's steps, as in PropertiesTimezoneIsSavedWithTheInput, fires
  // once the inner dialog opens.
  QTimer::singleShot(0, [steps] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY(window);
    steps(*window);
    if (window->isVisible()) window->reject();
  });
}

QComboBox* ZoneBox(TdlgLoader& dialog) {
  // The time zone field is taken as the first field control; qobject_cast gives nullptr if that
  // control is not a combo box.
  return qobject_cast<QComboBox*>(dialog.FieldControls().at(0));
}

}  // namespace

class LoaderDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void WithoutAnEditorShowsNothing() {
    TInputWizardWorld w;
    auto loader = AdvNew<TBetaLoader>();
    TdlgLoader dialog(w.App);
    // Beta is registered without an editor, so Execute returns false without showing the dialog
    // and records no error; no WhenOpen is queued because no window opens.
    QVERIFY(!dialog.Execute(*loader, w.App.Engine().LoaderClasses()));
    QVERIFY(!dialog.isVisible());
    QVERIFY(w.App.Errors.empty());
  }

  void EditsTheCopyWithDefaultsAndOk() {
    TInputWizardWorld w;
    auto loader = AdvNew<TAlphaLoader>();
    loader->SetTimezone("+08:00");
    TdlgLoader dialog(w.App);
    WhenOpen<TdlgLoader>([](TdlgLoader& open) {
      QCOMPARE(open.windowTitle(), QString("Alpha Properties"));
      QComboBox* zone = ZoneBox(open);
      QVERIFY(zone);
      QCOMPARE(zone->currentText(), QString("+08:00"));
      zone->setCurrentText("+05:45");
      // Defaults puts the zone back to GMT; the box is looked up again afterwards instead of
      // reusing the old pointer.
      QTest::mouseClick(open.DefaultsButton(), Qt::LeftButton);
      zone = ZoneBox(open);
      QCOMPARE(zone->currentText(), QString("GMT"));
      zone->setCurrentText("+09:30");
      QTest::mouseClick(open.OkButton(), Qt::LeftButton);
    });
    QVERIFY(dialog.Execute(*loader, w.App.Engine().LoaderClasses()));
    // OK hands the copy's value to the loader: +08:00 was shown, +05:45 and GMT came and went, and
    // +09:30 is what the loader keeps.
    QCOMPARE(loader->Timezone(), std::string("+09:30"));
    // The dialog holds no editor once Execute has returned.
    QVERIFY(!dialog.Editor());

    WhenOpen<TdlgLoader>([](TdlgLoader& open) {
      ZoneBox(open)->setCurrentText("-03:30");
      QTest::mouseClick(open.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!dialog.Execute(*loader, w.App.Engine().LoaderClasses()));
    // Cancel drops -03:30, and the value from the previous OK stays.
    QCOMPARE(loader->Timezone(), std::string("+09:30"));
    QVERIFY(w.App.Errors.empty());
  }

  void ErrorsAreShownAndGiveFalse() {
    TInputWizardWorld w;
    TLoaderClasses& loaders = w.App.Engine().LoaderClasses();
    loaders.Add(&TFailingLoader::ClassInfo, &TFailingEditor::ClassInfo);
    loaders.Add(&TMisfitLoader::ClassInfo, &TLoaderClasses::ClassInfo);

    auto failing = AdvNew<TFailingLoader>();
    failing->SetTimezone("+01:00");
    TdlgLoader dialog(w.App);
    WhenOpen<TdlgLoader>(
        [](TdlgLoader& open) { QTest::mouseClick(open.OkButton(), Qt::LeftButton); });
    // The failing editor's Store makes OK end in false, leaves +01:00 on the loader and records
    // exactly one error carrying its text.
    QVERIFY(!dialog.Execute(*failing, loaders));
    QCOMPARE(failing->Timezone(), std::string("+01:00"));
    QCOMPARE(w.App.Errors.size(), size_t(1));
    QVERIFY(w.App.Errors[0].find("The log server refused the setting.") != std::string::npos);

    auto misfit = AdvNew<TMisfitLoader>();
    // Nothing is queued here, so this Execute has to return without opening a modal window; the
    // misfit editor adds a second error.
    QVERIFY(!dialog.Execute(*misfit, loaders));
    QCOMPARE(w.App.Errors.size(), size_t(2));
    QVERIFY(w.App.Errors[1].find("is not a loader editor") != std::string::npos);
  }

  // The wizard's "Properties" edits the wizard's copy of the input; Finish
  // hands it to the input, and the state file keeps the time zone.
  void PropertiesTimezoneIsSavedWithTheInput() {
    TInputWizardWorld w;
    w.App.Folders().SetPath("Logs", vexatest::MakeTempFolder("logs") + "/");
    TMonitorFolder* input = w.AddInput(vexatest::MakeTempFolder("input") + "/");
    input->Loader()->SetTimezone("GMT");
    TdckInputs view(nullptr, w.App, w.Prompts);
    view.show();
    view.RefreshView();
    view.View()->Select(0);
    // Row 0 is both selected and focused before EditItem opens the wizard on it.
    view.View()->Focus(0);

    WhenOpen<TwizInput>([](TwizInput& wizard) {
      QTest::mouseClick(wizard.Wizard()->NextButton(), Qt::LeftButton);
      QPushButton* properties = wizard.PropertiesButton();
      QVERIFY(properties->isEnabled());
      // Queued before the Properties click, so it runs in the loader dialog's modal loop that this
      // click opens, nested inside the wizard's own loop.
      WhenOpen<TdlgLoader>([](TdlgLoader& open) {
        ZoneBox(open)->setCurrentText("+05:30");
        QTest::mouseClick(open.OkButton(), Qt::LeftButton);
      });
      QTest::mouseClick(properties, Qt::LeftButton);
      // The new zone is on the wizard's result at once; the input itself is checked only after
      // Finish.
      QCOMPARE(wizard.Result().Loader()->Timezone(), std::string("+05:30"));
      for (int i = 0; i < 4; ++i) QTest::mouseClick(wizard.Wizard()->NextButton(), Qt::LeftButton);
    });
    QVERIFY(view.EditItem());
    QCOMPARE(input->Loader()->Timezone(), std::string("+05:30"));

    const std::string file = vexatest::MakeTempFolder("state") + "/Default.Loaders";
    // The state file is written from this world's inputs and read into a fresh world whose single
    // input gets the saved zone; LoadLoaderStates reports 1 for it.
    SaveLoaderStates(w.Inputs(), file);
    TInputWizardWorld later;
    TMonitorFolder* restored = later.AddInput(vexatest::MakeTempFolder("input") + "/");
    QCOMPARE(LoadLoaderStates(later.Inputs(), file), 1);
    QCOMPARE(restored->Loader()->Timezone(), std::string("+05:30"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }

  // "Properties" edits a copy: declined, the loader keeps its settings
  // whatever happened to the copy; confirmed, the loader takes them.
  void PropertiesEditACopyAndAssignOnlyOnConfirm() {
    TInputWizardWorld w;
    w.App.Folders().SetPath("Logs", vexatest::MakeTempFolder("logs") + "/");
    TwizInput wizard(nullptr, w.App, w.Prompts);
    wizard.Begin(nullptr);
    TInputWizardPages& pages = wizard.Pages();
    pages.SetFormat("Alpha");
    // SetFormat("Alpha") makes the wizard's loader an Alpha, which this static_cast relies on.
    auto& loader = static_cast<TAlphaLoader&>(*pages.Input().Loader());
    loader.SetTimezone("-01:00");
    bool distinct = false;
    // The callback gets a copy, not the loader itself; returning false declines, and nothing from
    // the copy is written back.
    const bool declined = pages.EditLoader([&](TLoader& copy) {
      distinct = &copy != &loader;
      copy.SetTimezone("+04:00");
      static_cast<TAlphaLoader&>(copy).Setting = 7;
      return false;
    });
    QVERIFY(distinct);
    QVERIFY(!declined);
    QCOMPARE(loader.Timezone(), std::string("-01:00"));
    QVERIFY(pages.EditLoader([](TLoader& copy) {
      copy.SetTimezone("+04:00");
      static_cast<TAlphaLoader&>(copy).Setting = 7;
      return true;
    }));
    // Confirmed, the copy is assigned to the loader; Setting comes along because
    // TAlphaLoader::Assign copies it after TLoader::Assign.
    QCOMPARE(loader.Timezone(), std::string("+04:00"));
    QCOMPARE(loader.Setting, 7);
  }

  // A loader without an editor leaves "Properties" with nothing to open.
  void PropertiesFollowsTheChosenFormat() {
    TInputWizardWorld w;
    w.App.Folders().SetPath("Logs", vexatest::MakeTempFolder("logs") + "/");
    TwizInput wizard(nullptr, w.App, w.Prompts);
    wizard.Begin(nullptr);
    QComboBox* formats = nullptr;
    // Of the Folder page's combo boxes, the one offering Beta is taken as the formats box; if
    // several offer it, the last one found wins.
    for (QComboBox* box : wizard.Sheet(TInputPage::Folder)->findChildren<QComboBox*>())
      if (box->findText("Beta") >= 0) formats = box;
    QVERIFY(formats);
    formats->setCurrentText("Beta");
    // Beta is registered without an editor and Alpha with TLoaderEditor, and that difference is
    // what turns Properties off and on.
    QVERIFY(!wizard.PropertiesButton()->isEnabled());
    formats->setCurrentText("Alpha");
    QVERIFY(wizard.PropertiesButton()->isEnabled());
  }
};

WIDGET_TEST(LoaderDialogTest)
#include "LoaderDialogTest.moc"
