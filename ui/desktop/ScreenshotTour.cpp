/*
 * Walks the desktop program's windows on a timer and saves a picture at each stage. Every 500 ms
 * Step runs one stage: stages 0 to 4 cover the status window and the tray menu, and each later
 * stage is handed to the section callbacks in m_sections in order, with a stage number counted
 * from where that section began. A section that answers false passes control to the next in the
 * same tick; once the last one is done the timer stops and the application shuts down. Save writes
 * each picture into the folder and reports the outcome on stderr.
 */
#include "ui/desktop/ScreenshotTour.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "activity/Reports.h"
#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "engine/Monitors.h"
#include "mail/EmailSettings.h"
#include "monitor/VexaIssues.h"
#include "ui/config/ConfigWindow.h"
#include "ui/config/Guides.h"
#include "ui/desktop/AliasesTour.h"
#include "ui/desktop/DesktopProgram.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/desktop/SummaryTour.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/OptionsWindow.h"
#include "ui/options/SmtpDialog.h"
#include "ui/status/StatusTray.h"
#include "ui/status/StatusWindow.h"
#include "ui/widgets/ZuzTrayIcon.h"
#include "ui/wizards/DepartmentWizardTour.h"
#include "ui/wizards/InputWizardTour.h"
#include "ui/wizards/TriggerWizardTour.h"

namespace {
// Each step gets one interval for windows to open and lay out before the next step reads them.
constexpr int kStepMs = 500;
// 120 waits of 500 ms each make 60 seconds.
constexpr int kMaxWaits = 120;  // a minute for the day to show
}  // namespace

TScreenshotTour::TScreenshotTour(TDesktopProgram& program, std::string folder)
    : m_program(program), m_folder(std::move(folder)) {
  m_timer.setInterval(kStepMs);
  connect(&m_timer, &QTimer::timeout, this, &TScreenshotTour::Step);
  // Handed to each section helper so that all pictures land in the same folder and are reported
  // the same way.
  const auto save = [this](const QPixmap& picture, const std::string& name) {
    Save(picture, name);
  };
  // The order of these pushes is the order the sections run in; this one ignores its step number
  // because ConfigurationShot keeps its own count in m_configShot.
  m_sections.push_back([this](int) { return ConfigurationShot(); });
  m_sections.push_back([this, save](int step) {
    return SummaryTourStep(step, m_program.Application(), m_program.Windows(), save);
  });
  m_sections.push_back([this](int step) { return OptionsStep(step); });
  m_sections.push_back(
      [this, save](int step) { return AliasesTourStep(step, m_program.Windows(), save); });
  // Held by the tour so the callback below can reach the same object on every tick.
  m_inputWizardTour = std::make_unique<TInputWizardTour>(m_program.Application(),
                                                         m_program.Windows().Prompts(), save);
  m_sections.push_back([this](int step) { return m_inputWizardTour->Step(step); });
  m_sections.push_back([this, save](int step) {
    return TriggerWizardTourStep(step, m_program.Application(), m_program.Windows().Prompts(),
                                 save);
  });
  m_sections.push_back([this, save](int step) {
    return DepartmentWizardTourStep(step, m_program.Application(), m_program.Windows().Prompts(),
                                    save);
  });
}

TScreenshotTour::~TScreenshotTour() = default;

void TScreenshotTour::Start() {
  m_timer.start();
}

bool TScreenshotTour::DayShown() const {
  const TMonitor& engine = m_program.Application().Monitor();
  return engine.Issues().Count() > 0 && engine.Groups().GroupCount() >= 2 &&
         engine.ActiveUsers().Count() > 0 && engine.IdleUsers().Count() > 0;
}

void TScreenshotTour::Save(const QPixmap& picture, const std::string& name) {
  const std::string path = m_folder + "/" + name;
  // A failed write is only reported; the tour goes on.
  if (!picture.save(QString::fromStdString(path)))
    std::fprintf(stderr, "screenshots: could not write %s\n", path.c_str());
  else
    std::fprintf(stderr, "screenshots: wrote %s\n", path.c_str());
}

bool TScreenshotTour::ConfigurationShot() {
  static const struct {
    const char* View;
    bool Guide;
  } kShots[] = {{"Inputs", true},    {"Inputs", false},  {"Triggers", true},
                {"Triggers", false}, {"Profiles", true}, {"Profiles", false}};
  // Two ticks make one shot: m_configShot 4 and 5 both give shot 2, the Triggers view with its
  // guide; at 12, shot 6 is past the table, so the window closes and the section ends.
  const size_t shot = size_t(m_configShot / 2);
  if (shot >= std::size(kShots)) {
    if (TfrmConfiguration* window = m_program.Windows().ConfigurationWindow()) window->close();
    return false;
  }
  TVexa& app = m_program.Application();
  if (m_configShot % 2 == 0) {
    app.ShowConfiguration();
    TfrmConfiguration* window = m_program.Windows().ConfigurationWindow();
    // If the window does not open, the section ends without advancing m_configShot.
    if (!window) return false;
    window->resize(1000, 620);  // as the Aliases pictures
    // Guide true means the guide is shown, so the hidden flag is its negation.
    SetGuideHidden(app.Settings(), kShots[shot].View, !kShots[shot].Guide);
    window->ShowViewByName(kShots[shot].View);
  } else if (TfrmConfiguration* window = m_program.Windows().ConfigurationWindow()) {
    Save(window->grab(), std::string("config-") + kShots[shot].View +
                             (kShots[shot].Guide ? "-guide" : "") + ".png");
  }
  ++m_configShot;
  return true;
}

void TScreenshotTour::Step() {
  TVexa& app = m_program.Application();
  TDesktopWindows& windows = m_program.Windows();
  TfrmStatus* status = windows.StatusWindow();
  // Until the status window exists no step runs and m_step stays put.
  if (!status) return;
  switch (m_step) {
    case 0:
      // Waits for the day to show, then collapses the second alert group.
      if (!DayShown() && ++m_waits < kMaxWaits) return;
      status->Open();
      // Tall enough for the idle users below the active ones.
      status->resize(status->width(), 740);
      // Group(1) exists only when there are at least two groups.
      if (app.Monitor().Groups().GroupCount() >= 2)
        app.Settings().StoreGroupCollapsed(app.Monitor().Groups().Group(1)->Name(), false);
      // Stored behind the window's back, as the options dialog stores
      // settings: the rows are built again.
      status->InvalidateRows();
      status->Refresh();
      break;
    case 1:
      // Taken one tick after the refresh, once the rows have been built again.
      Save(status->grab(), "status.png");
      // Suspends here, so the next tick photographs the suspended state and then resumes.
      app.ToggleSuspend();
      app.RefreshViews();
      break;
    case 2:
      Save(status->grab(), "status-suspended.png");
      app.ToggleSuspend();
      app.RefreshViews();
      break;
    case 3:
      if (TStatusTray* tray = windows.Tray()) {
        const QRect icon = tray->Icon().Native()->geometry();
        // Where the icon's geometry is unknown, the menu opens at the screen's top-left corner.
        const QPoint at = icon.isValid() ? icon.bottomLeft() : QPoint(0, 0);
        tray->Menu()->popup(at);
      }
      break;
    case 4: {
      if (TStatusTray* tray = windows.Tray()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect icon = tray->Icon().Native()->geometry();
        const QRect menu = tray->Menu()->geometry();
        // Takes the icon and menu together with a 120 px margin on the left and 12 px on the other
        // sides, clipped to the primary screen; grabbing window 0 captures the screen itself.
        QRect area = icon.united(menu).adjusted(-120, -12, 12, 12);
        area = area.intersected(screen->geometry());
        QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        Save(picture, "tray-menu.png");
        tray->Menu()->hide();
      }
      break;
    }
    default:
      // The sections after the status window's, in order; each numbers
      // its own steps from 0 and answers false when it has no more.
      while (m_section < int(m_sections.size())) {
        // Steps are relative: the first section begins at 5, so step 5 is its step 0. If it
        // answers false at step 11, the next section is called at once with 0, and step 11 becomes
        // its start.
        if (m_sections[size_t(m_section)](m_step - m_sectionStart)) {
          ++m_step;
          return;
        }
        ++m_section;
        m_sectionStart = m_step;
      }
      m_timer.stop();
      app.Shutdown();
      return;
  }
  // Only the fixed steps reach here; the section steps advance inside the loop above.
  ++m_step;
}

bool TScreenshotTour::OptionsStep(int step) {
  TVexa& app = m_program.Application();
  TDesktopWindows& windows = m_program.Windows();
  // Step 0 opens the dialog; then step 1 shows page 0 and step 2 saves it, step 3 shows page 1,
  // and so on up to 2 × kOptionsPageCount.
  if (step == 0) {
    windows.ShowOptions();
    return true;
  }
  TfrmOptions* options = windows.OptionsWindow();
  // Each page is shown in one step and taken in the next, once laid out.
  if (options && step <= 2 * kOptionsPageCount) {
    // Steps 3 and 4 both give page 1: the odd step shows it and the even step saves it.
    const int page = (step - 1) / 2;
    if (step % 2) {
      options->SetPage(page);
    } else {
      std::string name = OptionsPageName(page);
      // A page name such as "Ab Cd" becomes "options-ab-cd.png".
      for (char& c : name) c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
      Save(options->grab(), "options-" + name + ".png");
    }
    return true;
  }
  if (step == 2 * kOptionsPageCount + 1) {
    // The e-mail settings dialog is made only when the settings' Emails() is a TEmailSettings;
    // otherwise the next step saves nothing.
    if (options) options->Cancel();
    const auto* emails = AdvCast<TEmailSettings>(app.Settings().Emails());
    if (emails) {
      m_emailDialog = std::make_unique<TdlgEmailSettings>(*emails, windows.Prompts());
      m_emailDialog->show();
    }
    return true;
  }
  if (step == 2 * kOptionsPageCount + 2) {
    if (m_emailDialog) Save(m_emailDialog->grab(), "email-settings.png");
    m_emailDialog.reset();
    // Filled with a sample message so the picture shows the dialog's fields in use.
    m_smtpDialog = std::make_unique<TdlgSmtp>(app, windows.Prompts());
    TSmtpMessage message;
    message.To = "it-manager@example.com";
    message.Subject = "Internet Activity";
    message.Body =
        "\rUser: alice [10.0.0.7]\rStarted: 14/12/2026 09:00:00\rElapsed: 00:42:10\r\r"
        "Site\tHits\tSize (KB)\nwww.example.com\t120\t2,048.0\n";
    m_smtpDialog->SetMessage(message);
    m_smtpDialog->show();
    return true;
  }
  if (step == 2 * kOptionsPageCount + 3) {
    if (m_smtpDialog) Save(m_smtpDialog->grab(), "send-email.png");
    m_smtpDialog.reset();
    return true;
  }
  // Past the last picture the section ends.
  return false;
}
