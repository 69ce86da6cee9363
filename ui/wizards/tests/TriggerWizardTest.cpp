// The trigger wizard's window on the offscreen platform: walked with its
// buttons from the welcome page to Finish for a new trigger, kept on a page
// by a bad field, and cancelled while editing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "ui/config/TriggersView.h"
#include "ui/config/ValueListEdit.h"
#include "ui/config/tests/ConfigWorld.h"
#include "ui/options/StringSelection.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/TriggerWizard.h"

#include <QPlainTextEdit>
#include <memory>

namespace {

// Walks a new single-hit trigger with Ports ticked, or an edited trigger,
// to the properties page, renames it and finishes (or cancels).
bool WalkAndName(TwizTrigger& wizard, const QString& name, bool finish) {
  wizard.Start();
  TAdvWizard* wiz = wizard.Wizard();
  wiz->NextClick();
  wiz->NextClick();
  // An edited trigger may already have the Ports row ticked, and clicking it again would untick
  // it, so the row is only clicked when it is clear.
  if (!wizard.RowBox(kWizPagePorts)->isChecked()) wizard.RowBox(kWizPagePorts)->click();
  // The loop is capped at 20 Next clicks so that a page that refuses to advance ends the walk
  // instead of hanging the test; it stops as soon as the properties page is current.
  for (int i = 0; i < 20 && wizard.CurrentNumber() != kWizPageProperties; ++i) {
    // A ticked Ports row needs a range on.
    if (wizard.CurrentNumber() == kWizPagePorts) {
      // Takes the first checkbox found on the Ports page as the range source; Next would be
      // refused with no range ticked.
      auto* source = wizard.Page(kWizPagePorts)->findChild<QCheckBox*>();
      if (!source->isChecked()) source->click();
    }
    wiz->NextClick();
  }
  // Renaming and then clicking Next twice reaches Finish only when Properties leads straight to
  // the completing page, as it does with Notify left unticked.
  wizard.NameEdit()->setText(name);
  wiz->NextClick();
  if (finish)
    wiz->NextClick();
  else
    wiz->CancelClick();
  // The view reads this return value as the outcome of the wizard, so a cancel returns false.
  return wizard.result() == QDialog::Accepted;
}

}  // namespace

class TriggerWizardTest : public QObject {
  Q_OBJECT

 private slots:
  void NewSingleHitTriggerWalksToFinish() {
    TConfigWorld w;
    TwizTrigger wizard(w.App, w.Prompts);
    wizard.Start();
    wizard.show();
    TAdvWizard* wiz = wizard.Wizard();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageWelcome));
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageTriggerType));
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageSingleHit));
    // With no row ticked, Next is refused, the page stays on Single Hit, and the prompt text is
    // recorded in Prompts.Asked.
    wiz->NextButton()->click();  // nothing ticked
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageSingleHit));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: You must select at least one checkbox."));
    wizard.RowBox(kWizPageSize)->click();
    wizard.RowBox(kWizPageKeywords)->click();
    wizard.RowBox(kWizPageProtocols)->click();
    // The pages follow the wizard's own order (Size, Protocols, Keywords), not the order in which
    // the rows were ticked.
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageSize));
    wizard.SizeBox(2)->click();
    QVERIFY(wizard.SizeEdit(2)->isEnabled());
    // The size box must be ticked first, because its edit is enabled only then; 5 at unit index 2
    // is later read back as 5242880 bytes, which is 5 × 1024 × 1024.
    wizard.SizeEdit(2)->setText("5");
    wizard.SizeUnit()->setCurrentIndex(2);
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageProtocols));
    wiz->NextButton()->click();  // ticked, but no protocol chosen
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageProtocols));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: You must select at least one protocol."));
    TStringSelection& protocols = wizard.Selection(kWizPageProtocols);
    QCOMPARE(protocols.Entries().size(), size_t(11));
    protocols.Toggle(0);
    // The included entry is captured after toggling, so the later check does not depend on which
    // protocol is listed first.
    const std::string ticked = protocols.Included().at(0);
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageKeywords));
    wizard.KeywordsEdit()->SetValues({"poker", "dice"});
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageProperties));
    QCOMPARE(wizard.NameEdit()->text(), QString("New Single Hit Trigger"));
    wizard.NameEdit()->setText("Gaming");
    // Ticking Notify inserts the Email page between Properties and Completing.
    wizard.NotifyBox()->click();
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageEmail));
    wizard.ToEdit()->setText("boss@example.org");
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageCompleting));
    QCOMPARE(wiz->NextButton()->text(), QString("Finish"));
    wiz->NextButton()->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));

    // If the result is not a THitTrigger, the reference dynamic_cast throws and the test fails.
    const auto& trigger = dynamic_cast<THitTrigger&>(wizard.Rules().Current());
    QCOMPARE(trigger.Name(), std::string("Gaming"));
    QCOMPARE(trigger.TotalSize(), int64_t(5242880));
    QCOMPARE(trigger.Keywords().Count(), 2);
    QCOMPARE(trigger.Protocols().GetItem(0), ticked);
    QCOMPARE(trigger.Tos().GetItem(0), std::string("boss@example.org"));
    QVERIFY(trigger.Notify());
  }

  void SessionTimeIsCheckedAndCancelLeavesTheTrigger() {
    TConfigWorld w;
    auto live = AdvNew<TSessionTrigger>();
    live->SetName("Long sessions");
    live->SetTime(3600);
    TwizTrigger wizard(w.App, w.Prompts);
    // The wizard is loaded from the live trigger, and the final check shows that edits made in the
    // wizard do not reach it before Finish.
    wizard.LoadTrigger(*live);
    wizard.Start();
    wizard.show();
    TAdvWizard* wiz = wizard.Wizard();
    // While a session trigger is being edited, the single-hit kind is disabled, so the walk goes
    // to the Session page.
    QVERIFY(!wizard.KindButton(kWizardSingleHit)->isEnabled());
    wiz->NextButton()->click();
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageSession));
    QVERIFY(wizard.SessionBox(kWizPageTime)->isChecked());
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageTime));
    // The stored 3600 seconds are shown as 01:00:00.
    QCOMPARE(wizard.TimeEdit()->text(), QString("01:00:00"));
    // A minutes field of 99 is rejected, and the page stays on Time with the invalid-time prompt.
    wizard.TimeEdit()->setText("01:99:00");
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageTime));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Information: The time entered is not valid."));
    wizard.TimeEdit()->setText("00:30:00");
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageProperties));
    wiz->CancelButton()->click();
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    // Even though 00:30:00 passed validation, cancelling leaves the live trigger at 3600.
    QCOMPARE(live->Time(), int64_t(3600));
  }

  void TimeRangeKindShowsItsPage() {
    TConfigWorld w;
    TwizTrigger wizard(w.App, w.Prompts);
    wizard.Start();
    wizard.show();
    TAdvWizard* wiz = wizard.Wizard();
    wiz->NextButton()->click();
    wizard.KindButton(kWizardTimeRange)->click();
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageTimeRange));
    // A value of 1.5 at unit index 2 is stored as 5400 seconds, 1.5 × 3600, once Next leaves the
    // page.
    wizard.SlidingEdit()->setText("1.5");
    wizard.SlidingUnit()->setCurrentIndex(2);
    wiz->NextButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageSingleHit));
    // Going back shows the text as it was typed, not reformatted from the stored seconds.
    wiz->BackButton()->click();
    QCOMPARE(wizard.CurrentNumber(), int(kWizPageTimeRange));
    QCOMPARE(wizard.Rules().TimeRangeTemplate().SlidingTime(), 5400);
    QCOMPARE(wizard.SlidingEdit()->text(), QString("1.5"));
  }

  void TriggersViewAddsAndEditsThroughTheWizard() {
    TConfigWorld w;
    HideAllGuides(w.Settings());
    w.AddTrigger("Chat");
    w.AddTrigger("Zulu");
    std::unique_ptr<TdckTriggers> view(
        static_cast<TdckTriggers*>(CreateTriggersView(nullptr, w.App, w.Prompts)));
    view->resize(700, 400);
    view->show();
    view->RefreshView();
    // Replacing ExecuteWizard lets the Add button run a scripted walk instead of waiting on a
    // modal dialog; the lambda's boolean decides whether the trigger is kept.
    view->ExecuteWizard = [](TwizTrigger& wizard) { return WalkAndName(wizard, "Mid", true); };
    view->btnAddClick();
    QCOMPARE(w.Triggers().Count(), 3);
    TTrigger* added = w.Triggers().FindTrigger("Mid");
    QVERIFY(added);
    QCOMPARE(w.Triggers().Trigger(2), added);  // appended: list order is evaluation order
    QCOMPARE(view->SelectedRow(), 1);          // sorted by name: Chat, Mid, Zulu
    QCOMPARE(view->TriggerAt(view->SelectedRow()), added);

    // A cancelled edit leaves the trigger's name unchanged.
    view->ExecuteWizard = [](TwizTrigger& wizard) { return WalkAndName(wizard, "Alpha", false); };
    view->btnEditClick();
    QCOMPARE(added->Name(), std::string("Mid"));
    view->ExecuteWizard = [](TwizTrigger& wizard) { return WalkAndName(wizard, "Alpha", true); };
    // A finished edit renames the same object in place, and the count of three shows that no
    // trigger was added.
    view->btnEditClick();
    QCOMPARE(added->Name(), std::string("Alpha"));
    QCOMPARE(w.Triggers().Count(), 3);
  }
};

WIDGET_TEST(TriggerWizardTest)
#include "TriggerWizardTest.moc"
