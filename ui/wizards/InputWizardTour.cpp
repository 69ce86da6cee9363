/*
 * Drives the input wizard through numbered steps for screenshots. Step 0 opens the wizard on the
 * first input with every filter flag on. After that, odd steps save a picture of the current page
 * and even steps press Next, up to the completing page. The tour then opens the loader property
 * dialog without a modal loop, saves it, and closes everything. The wizard, the loader copy and
 * the dialog live in members between calls, so Step expects its numbers in order from 0.
 */
#include "ui/wizards/InputWizardTour.h"

#include <QPushButton>

#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/wizards/InputWizard.h"
#include "ui/wizards/LoaderDialog.h"

namespace {

// Listed in wizard page order. Each name goes into a picture's file name, and the count sets how
// many page steps the tour takes.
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
  // Then "Properties" of the Folder page, shown without its modal loop so
  // that the tour's timer goes on.
  const int properties = step - 2 * kPages;
  TMonitorFolder& input = m_wizard->Result();
  if (properties == 0 && input.Loader()) {
    // The dialog edits a clone, so the input's own loader stays unchanged, and m_loaderCopy keeps
    // the clone alive while the editor is bound to it.
    m_loaderCopy = TAdvRef<TLoader>(static_cast<TLoader*>(input.Loader()->Clone()));
    m_loaderDialog = std::make_unique<TdlgLoader>(m_application, m_wizard.get());
    if (m_loaderDialog->Load(*m_loaderCopy, m_application.Engine().LoaderClasses())) {
      m_loaderDialog->show();
      return true;
    }
  }
  if (properties == 1 && m_loaderDialog) {
    m_save(m_loaderDialog->grab(), "input-wizard-loader-properties.png");
    return true;
  }
  // The dialog goes first because it unbinds its editor from the copy. The copy goes next, and the
  // wizard, the dialog's parent, goes last.
  m_loaderDialog.reset();
  m_loaderCopy.Reset(nullptr);
  m_wizard->reject();
  m_wizard.reset();
  return false;
}
