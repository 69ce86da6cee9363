#include "ui/wizards/InputWizardTour.h"

#include <QPushButton>

#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "monitor/MonitorFolders.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/wizards/InputWizard.h"

namespace {

const char* const kPageNames[] = {
    "welcome",   "folder",   "advanced",    "filters",   "additional-filters",
    "protocols", "profiles", "departments", "completing"};
constexpr int kPages = int(std::size(kPageNames));

}  // namespace

TInputWizardTour::TInputWizardTour(TVexaCommands& application, TPrompts& prompts, TSave save)
    : m_application(application), m_prompts(prompts), m_save(std::move(save)) {}

TInputWizardTour::~TInputWizardTour() = default;

bool TInputWizardTour::Step(int step) {
  if (step == 0) {
    TMonitorFolders& inputs = m_application.Engine().Inputs();
    // A new input's folder may not exist, and its check would ask.
    if (inputs.Count() == 0) return false;
    m_wizard = std::make_unique<TwizInput>(nullptr, m_application, m_prompts);
    m_wizard->Begin(inputs.Input(0));
    TInputWizardPages& pages = m_wizard->Pages();
    pages.FilterYes = pages.ByProtocols = pages.ByProfiles = pages.ByDepartments = true;
    m_wizard->WriteControls();
    m_wizard->show();
    return true;
  }
  if (!m_wizard) return false;
  // Odd steps take the page shown, even steps go on to the next.
  const int page = (step - 1) / 2;
  if (page < kPages && step % 2) {
    m_save(m_wizard->grab(), std::string("input-wizard-") + kPageNames[page] + ".png");
    return true;
  }
  if (page < kPages - 1) {
    m_wizard->Wizard()->NextClick();
    return true;
  }
  m_wizard->reject();
  m_wizard.reset();
  return false;
}
