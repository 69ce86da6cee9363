/*
 * Drives the department wizard's screenshot tour one step per call, keeping the wizard and its
 * listed account source in a function-local static between calls. Each shot takes two steps: an
 * even step opens or advances the wizard to the shot's page, the following odd step grabs the
 * window and hands the picture and a file name to save. Arrange moves only one Next from wherever
 * the previous shot left the wizard, so the shots must run in table order; the Unavailable shot
 * opens a fresh wizard on a source marked unusable.
 */
#include "ui/wizards/DepartmentWizardTour.h"

#include <QPushButton>
#include <QToolButton>
#include <iterator>
#include <memory>

#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/wizards/DepartmentWizard.h"
#include "ui/wizards/ListedAccounts.h"

namespace {

struct TShot {
  TDepartmentPage Page;
  const char* Name;
};

// Each page after Welcome is one Next from the page before it; Unavailable comes last because it
// needs a new wizard.
constexpr TShot kShots[] = {
    {TDepartmentPage::Welcome, "welcome"},
    {TDepartmentPage::DomainController, "controller"},
    {TDepartmentPage::Groups, "groups"},
    {TDepartmentPage::Users, "users"},
    {TDepartmentPage::Conflict, "conflict"},
    {TDepartmentPage::Completing, "completing"},
    {TDepartmentPage::Unavailable, "unavailable"},
};

// dave.mertens is in both sales and finance, so once those two are ticked he belongs to several
// groups and the conflict page appears.
std::unique_ptr<TListedAccounts> Office() {
  return std::make_unique<TListedAccounts>(
      std::vector<TListedAccounts::TGroup>{
          {"sales", {"anna.berg", "bjorn.lund", "clara.holm", "dave.mertens"}},
          {"finance", {"erik.sand", "frida.nyberg", "dave.mertens"}},
          {"it", {"gustav.ek", "hanna.lind"}},
          {"marketing", {"ida.strom", "johan.falk", "karin.wall"}},
      },
      "CORP");
}

struct TTour {
  std::unique_ptr<TListedAccounts> Source;
  std::unique_ptr<TwizDepartments> Wizard;
};

TTour& Tour() {
  static TTour tour;
  return tour;
}

void Open(TTour& tour, TVexaCommands& application, TPrompts& prompts, bool usable) {
  // The wizard goes first because it holds a pointer to the source that is about to be replaced.
  tour.Wizard.reset();
  tour.Source = Office();
  tour.Source->Usable = usable;
  TMonitor& engine = application.Engine();
  tour.Wizard = std::make_unique<TwizDepartments>(tour.Source.get(), engine.Departments(),
                                                  engine.UserNames(), engine.Settings(), prompts);
  tour.Wizard->Start();
  tour.Wizard->show();
}

// Moves the open wizard on to `page` as a user would.
void Arrange(TTour& tour, TDepartmentPage page) {
  TwizDepartments& wizard = *tour.Wizard;
  TAdvWizard* control = wizard.Wizard();
  switch (page) {
    case TDepartmentPage::Welcome:
      break;
    case TDepartmentPage::Groups:
      control->NextClick();
      // Toggle flips a tick, so this relies on both groups being unticked after the server step.
      for (const char* name : {"finance", "sales"}) {
        TStringSelection& groups = wizard.Rules().Groups();
        for (size_t i = 0; i < groups.Entries().size(); ++i)
          if (groups.Entries()[i].Name == name) groups.Toggle(int(i));
      }
      wizard.GroupList()->Refresh();
      break;
    case TDepartmentPage::Users:
      control->NextClick();
      // All users are ticked, so dave.mertens reaches the loop and stops it at the conflict page.
      wizard.UserList()->SelectAllButton()->click();
      break;
    // Covers the controller, conflict and completing shots, and Unavailable, where Next from the
    // welcome page of the unusable source leads there.
    default:
      control->NextClick();
      break;
  }
}

}  // namespace

bool DepartmentWizardTourStep(int step, TVexaCommands& application, TPrompts& prompts,
                              const std::function<void(const QPixmap&, const std::string&)>& save) {
  TTour& tour = Tour();
  // Steps 2n and 2n+1 belong to shot n; e.g. step 9 is odd and grabs shot 4, saved as
  // "department-wizard-04-conflict.png".
  const int shot = step / 2;
  if (shot >= int(std::size(kShots))) {
    // Past the last shot the wizard is destroyed before its source, and false ends the tour.
    tour.Wizard.reset();
    tour.Source.reset();
    return false;
  }
  const TShot& s = kShots[shot];
  if (step % 2) {
    if (tour.Wizard)
      save(tour.Wizard->grab(),
           "department-wizard-0" + std::to_string(shot) + "-" + s.Name + ".png");
    return true;
  }
  // A wizard is opened on the first arranging step and again for the Unavailable shot; otherwise
  // the existing one is moved on.
  if (!tour.Wizard || s.Page == TDepartmentPage::Unavailable)
    Open(tour, application, prompts, s.Page != TDepartmentPage::Unavailable);
  Arrange(tour, s.Page);
  return true;
}
