/*
 * Walks the trigger wizard through the fixed list of shots for screenshots, two steps per shot: an
 * even step arranges the wizard and an odd step grabs it and passes the picture to `save`.
 * Arranging may create the wizard on first use, switch its kind, tick conditions, show the shot's
 * page and fill it with example values. The wizard and the keywords "New" dialog sit in
 * function-local statics, so state carries from one step to the next. After the last shot one more
 * pair shows and captures the dialog, and the step after that destroys both and returns false.
 */
#include "ui/wizards/TriggerWizardTour.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "ui/config/ValueListEdit.h"
#include "ui/options/SelectFrame.h"
#include "ui/options/StringSelection.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/wizards/TriggerWizard.h"

namespace {

// One picture: the kind that must be active, the page to show, and the name used in the file name.
struct TShot {
  int Kind;
  int Page;
  const char* Name;
};

// The kind is chosen before its pages are shown; the single-hit trigger has
// every condition ticked so that each condition page opens.
constexpr TShot kShots[] = {
    {kWizardSingleHit, kWizPageWelcome, "welcome"},
    {kWizardSingleHit, kWizPageTriggerType, "type"},
    {kWizardSingleHit, kWizPageSingleHit, "single-hit"},
    {kWizardSingleHit, kWizPageSize, "size"},
    {kWizardSingleHit, kWizPageUserNames, "user-names"},
    {kWizardSingleHit, kWizPageSiteNames, "site-names"},
    {kWizardSingleHit, kWizPageFileTypes, "file-types"},
    {kWizardSingleHit, kWizPageDepartments, "departments"},
    {kWizardSingleHit, kWizPageProfiles, "profiles"},
    {kWizardSingleHit, kWizPageProtocols, "protocols"},
    {kWizardSingleHit, kWizPageKeywords, "keywords"},
    {kWizardSingleHit, kWizPagePorts, "ports"},
    {kWizardSingleHit, kWizPageProperties, "properties"},
    {kWizardSingleHit, kWizPageEmail, "email"},
    {kWizardSingleHit, kWizPageCompleting, "completing"},
    {kWizardSession, kWizPageSession, "session"},
    {kWizardSession, kWizPageTime, "session-time"},
    {kWizardCumulative, kWizPageSession, "cumulative"},
    {kWizardTimeRange, kWizPageTimeRange, "time-range"},
};

// Ticks the names of `wanted` that a selection page offers, or its first
// name when it offers none of them.
void TickExamples(TwizTrigger& wizard, int page, std::initializer_list<const char*> wanted) {
  TStringSelection& selection = wizard.Selection(page);
  // Only names toggled by this call count, so a wanted name that was already ticked still lets the
  // first entry be ticked as a fallback.
  bool ticked = false;
  for (const char* name : wanted)
    for (size_t i = 0; i < selection.Entries().size(); ++i)
      if (selection.Entries()[i].Name == name && !selection.Entries()[i].Checked) {
        selection.Toggle(int(i));
        ticked = true;
      }
  if (!ticked && !selection.Entries().empty() && !selection.Entries()[0].Checked)
    selection.Toggle(0);
  // The selection was toggled directly, so the page's select frame is refreshed to show the new
  // ticks.
  wizard.Page(page)->findChild<TfmeSelect*>()->Refresh();
}

// Fills the shown page with example values and stores them, as Next would,
// so that the completing page describes what the pages show.
void FillExample(TwizTrigger& wizard, int page) {
  // Pages without example values return early and are not stored.
  switch (page) {
    case kWizPageSize:
      // Index 2 is "Total" in the Incoming, Outgoing, Total order of the size fields.
      wizard.SizeBox(2)->setChecked(true);
      wizard.SizeEdit(2)->setText("5");
      break;
    case kWizPageProfiles:
      TickExamples(wizard, page, {"Gambling", "Games"});
      break;
    case kWizPageProtocols:
      TickExamples(wizard, page, {"Web", "Secure Web"});
      break;
    case kWizPageUserNames:
    case kWizPageSiteNames:
    case kWizPageFileTypes:
    case kWizPageDepartments:
      TickExamples(wizard, page, {});
      break;
    case kWizPageKeywords:
      wizard.KeywordsEdit()->SetValues({"poker", "casino", "roulette", "jackpot", "slots"});
      break;
    case kWizPagePorts:
      // Ticks whichever check box findChild returns first on the ports page.
      wizard.Page(page)->findChild<QCheckBox*>()->setChecked(true);
      break;
    case kWizPageProperties:
      wizard.NotifyBox()->setChecked(true);
      break;
    default:
      return;
  }
  wizard.StoreShownPage();
}

// Function-local static: the wizard is created by the first arranging step and kept until the tour
// ends.
std::unique_ptr<TwizTrigger>& Wizard() {
  static std::unique_ptr<TwizTrigger> wizard;
  return wizard;
}

std::unique_ptr<TdlgAdd>& NewValueDialog() {
  static std::unique_ptr<TdlgAdd> dialog;
  return dialog;
}

}  // namespace

bool TriggerWizardTourStep(int step, TVexaCommands& application, TPrompts& prompts,
                           const std::function<void(const QPixmap&, const std::string&)>& save) {
  // Two steps per shot, for example steps 6 and 7 both work on shot 3, "size".
  const int shot = step / 2;
  std::unique_ptr<TwizTrigger>& wizard = Wizard();
  // The extra pair runs only if a wizard exists; without one the tour falls through to the end
  // below.
  if (shot == int(std::size(kShots)) && wizard) {
    // Last, the "New" dialog of the keywords list, over the wizard.
    std::unique_ptr<TdlgAdd>& dialog = NewValueDialog();
    if (step % 2 == 0) {
      dialog = std::make_unique<TdlgAdd>(wizard.get());
      dialog->SetValue("blackjack");
      dialog->show();
    } else if (dialog) {
      save(dialog->grab(), "value-list-new.png");
    }
    return true;
  }
  // The dialog is reset before the wizard it was created over.
  if (shot >= int(std::size(kShots))) {
    NewValueDialog().reset();
    wizard.reset();
    return false;
  }
  const TShot& s = kShots[shot];
  if (step % 2) {
    if (wizard)
      save(wizard->grab(), "trigger-wizard-" + std::string(shot < 10 ? "0" : "") +
                               std::to_string(shot) + "-" + s.Name + ".png");
    return true;
  }
  if (!wizard) {
    wizard = std::make_unique<TwizTrigger>(application, prompts);
    wizard->Start();
    wizard->show();
  }
  // The kind is switched only when it differs. When switching to session, the Time box is clicked
  // as well, so the later "session-time" shot can show that page without switching again.
  if (wizard->Rules().Kind() != s.Kind) {
    wizard->KindButton(s.Kind)->click();
    if (s.Kind == kWizardSession) wizard->SessionBox(kWizPageTime)->click();
  }
  // On the single-hit page every row from Size to Ports except Time is ticked. Each box is clicked
  // rather than set, so its click handler runs. Boxes that are already checked are left alone,
  // because a click would untick them.
  if (s.Kind == kWizardSingleHit && s.Page == kWizPageSingleHit) {
    for (int page = kWizPageSize; page <= kWizPagePorts; ++page)
      if (page != kWizPageTime && wizard->RowBox(page) && !wizard->RowBox(page)->isChecked())
        wizard->RowBox(page)->click();
  }
  TAdvWizard* control = wizard->Wizard();
  // Welcome and Completing have their own show calls; every other page is shown through its page
  // widget.
  if (s.Page == kWizPageWelcome)
    control->ShowFirstPage();
  else if (s.Page == kWizPageCompleting)
    control->ShowLastPage();
  else
    control->ShowPage(wizard->Page(s.Page));
  // Example values are filled in for single-hit shots only.
  if (s.Kind == kWizardSingleHit) FillExample(*wizard, s.Page);
  return true;
}
