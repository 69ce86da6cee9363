#include "ui/wizards/TriggerWizardTour.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <iterator>
#include <memory>

#include "ui/config/ValueListEdit.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/wizards/TriggerWizard.h"

namespace {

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
  const int shot = step / 2;
  std::unique_ptr<TwizTrigger>& wizard = Wizard();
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
  if (wizard->Rules().Kind() != s.Kind) {
    wizard->KindButton(s.Kind)->click();
    if (s.Kind == kWizardSession) wizard->SessionBox(kWizPageTime)->click();
  }
  if (s.Kind == kWizardSingleHit && s.Page == kWizPageSingleHit) {
    for (int page = kWizPageSize; page <= kWizPagePorts; ++page)
      if (page != kWizPageTime && wizard->RowBox(page) && !wizard->RowBox(page)->isChecked())
        wizard->RowBox(page)->click();
  }
  TAdvWizard* control = wizard->Wizard();
  if (s.Page == kWizPageWelcome)
    control->ShowFirstPage();
  else if (s.Page == kWizPageCompleting)
    control->ShowLastPage();
  else
    control->ShowPage(wizard->Page(s.Page));
  if (s.Page == kWizPageKeywords)
    wizard->KeywordsEdit()->SetValues({"poker", "casino", "roulette", "jackpot", "slots"});
  if (s.Page == kWizPageSize) {
    wizard->SizeBox(2)->setChecked(true);
    wizard->SizeEdit(2)->setText("5");
  }
  return true;
}
