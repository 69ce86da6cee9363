#include "ui/desktop/DesktopWindows.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "classify/Profiles.h"
#include "core/ProductInfo.h"
#include "engine/Monitors.h"
#include "monitor/VexaIssues.h"
#include "platform/Processes.h"
#include "ui/config/ConfigWindow.h"
#include "ui/config/Guides.h"
#include "ui/config/InputsView.h"
#include "ui/config/ProfileDialogs.h"
#include "ui/config/QuickAliasDialog.h"
#include "ui/desktop/Artwork.h"
#include "ui/desktop/SplashScreen.h"
#include "ui/dialogs/VexaDialogs.h"
#include "ui/options/OptionsWindow.h"
#include "ui/options/SendMail.h"
#include "ui/status/StatusIcons.h"
#include "ui/status/StatusRows.h"
#include "ui/status/StatusTray.h"
#include "ui/status/StatusWindow.h"
#include "ui/summary/SummaryWindow.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzLook.h"

namespace {

constexpr const char* kTitle = kProductTitle;

// A burst of alerts (a backlog worked off) is one notification, not one each.
constexpr size_t kNotificationsPerRefresh = 3;

}  // namespace

TDesktopWindows::TDesktopWindows() = default;

TDesktopWindows::~TDesktopWindows() {
  CloseWindows();
}

// ---------------------------------------------------------------------------
// Start-up

void TDesktopWindows::ShowStartupText(const std::string& text) {
  if (!m_splashShown) return;
  if (!m_splash) {
    m_splash = std::make_unique<TSplashScreen>();
    m_splash->show();
  }
  m_splash->ShowText(text);
}

bool TDesktopWindows::SplashFinished() {
  // The splash asks nothing: it goes once start-up has loaded everything.
  if (m_splash) {
    m_splash->close();
    m_splash.reset();
  }
  return true;
}

void TDesktopWindows::Started(TVexaCommands& application, bool anyInputEnabled) {
  m_application = &application;
  ApplyLook(application.Settings());
  QApplication::setWindowIcon(ProductIcon());
  m_hasTray = QSystemTrayIcon::isSystemTrayAvailable();
  m_status = std::make_unique<TfrmStatus>(application, *m_prompts);
  m_tray = std::make_unique<TStatusTray>(application, m_status.get());
  m_dialogs = std::make_unique<TVexaDialogs>(application, *m_prompts, QtAddressPrompt());
  m_tray->OnMessageClicked = [this] {
    if (!m_application) return;
    // The alert the notification told of, while it is still listed.
    auto* alert = static_cast<TAlert*>(m_notifiedAlert.Get());
    m_application->ShowLatestAlert(alert);
  };
  // Without a notification area the status window is the program's only
  // face: an ordinary window in the task bar rather than a tool window.
  if (!m_hasTray) m_status->setWindowFlag(Qt::Tool, false);
  // Alerts restored from the last run were announced then.
  application.Engine().RefreshStatus();
  m_feed.NoteListedAlerts(application.Engine());
  if (!anyInputEnabled || application.Settings().StatusVisible() || !m_hasTray) m_status->Open();
  // Nothing to watch yet: the first thing to do is to add an input.
  if (!anyInputEnabled) ShowConfiguration();
  // Told once the loop runs, so that start-up does not wait on the box.
  if (!m_hasTray)
    QTimer::singleShot(0, this, [this] {
      m_prompts->Inform(kTitle,
                        "The desktop has no notification area, so Vexa shows no icon there. The "
                        "status window stays open as an ordinary window: minimise it to keep it "
                        "out of the way, and close it from its Vexa menu with Shutdown.");
    });
}

void TDesktopWindows::ApplyLook(const TSettings& settings) {
  TZuzLook look = ZuzLook();
  look.Colours = AppPalette();
  const std::string font = settings.FontToUse(
      [](const std::string& name) { return QFontDatabase::hasFamily(ToQString(name)); });
  // A font that is not installed leaves the desktop's own.
  look.FontName = QFontDatabase::hasFamily(ToQString(font)) ? font : std::string();
  SetZuzLook(look);
}

// ---------------------------------------------------------------------------
// Messages

void TDesktopWindows::ShowError(const std::string& title, const std::string& text) {
  if (m_splash) m_splash->hide();
  m_prompts->ShowError(title, text);
}

bool TDesktopWindows::Confirm(const std::string& title, const std::string& question) {
  return m_prompts->Confirm(title, question);
}

void TDesktopWindows::NotAvailable(const std::string& what) {
  m_prompts->Inform(kTitle, what + " is not available yet in this version of Vexa.");
}

// ---------------------------------------------------------------------------
// The run

void TDesktopWindows::Refresh(TVexaCommands& application, bool alertRaised) {
  if (m_configuration) m_configuration->Tick();
  if (!m_status) return;
  m_tray->Update();
  Notify(application);
  if (application.Settings().ShowStatus() && alertRaised)
    m_status->Open();
  else if (m_status->IsOpen())
    m_status->Refresh();
  if (m_summary && m_summary->isVisible()) m_summary->RefreshSummary();
  if (m_dialogs) m_dialogs->RefreshAll();
}

bool TDesktopWindows::ShowsUserReports() const {
  // Building the active and idle users (tens of thousands on a busy proxy)
  // is most of a refresh: only while the status window shows them.
  return (m_status && m_status->IsOpen()) || (m_dialogs && m_dialogs->ShowsUsers());
}

void TDesktopWindows::Notify(TVexaCommands& application) {
  const std::vector<TAdvRef<TAlert>> fresh = m_feed.NewAlerts(application.Engine());
  if (fresh.empty() || !m_tray || !m_hasTray) return;
  const TSettings& settings = application.Settings();
  if (!settings.ShowNotifications() || !settings.ShowStatus()) return;
  std::string title, text;
  if (fresh.size() <= kNotificationsPerRefresh) {
    for (const TAdvRef<TAlert>& alert : fresh) {
      title =
          std::string(PriorityName(alert->Priority())) + " priority alert: " + alert->TriggerName();
      text = alert->UserText();
      if (!alert->Description().empty()) text += "\n" + alert->Description();
      m_tray->ShowMessage(title, text);
      m_notifications.push_back(title + ": " + text);
      m_notifiedAlert = TAdvRef<TAdvObject>::Share(alert.Get());
    }
    return;
  }
  // A burst: one notification that counts them and names the highest.
  const TAlert* top = fresh.front().Get();
  for (const TAdvRef<TAlert>& alert : fresh)
    if (alert->Priority() > top->Priority()) top = alert.Get();
  title = std::to_string(fresh.size()) + " new alerts";
  text = "Highest: " + std::string(PriorityName(top->Priority())) + " priority, " +
         top->TriggerName() + ", " + top->UserText();
  m_tray->ShowMessage(title, text);
  m_notifications.push_back(title + ": " + text);
  m_notifiedAlert = TAdvRef<TAdvObject>::Share(const_cast<TAlert*>(top));
}

// ---------------------------------------------------------------------------
// Windows

void TDesktopWindows::ShowStatusWindow() {
  if (m_status) m_status->Open();
}

void TDesktopWindows::ShowSummary(const std::string& name) {
  if (!m_application) return;
  if (!m_summary) {
    m_summary = new TfrmSummary(*m_application, *m_prompts, QtAddressPrompt());
    m_summary->setAttribute(Qt::WA_DeleteOnClose, true);
  }
  m_summary->Open(name);
}

void TDesktopWindows::ShowDetails(int kind, const std::string& name, int selected) {
  if (!m_dialogs || kind < 0 || kind > 2) return;
  // The users dialog reads the user lists, which the engine builds only
  // while something shows them.
  if (kind == 0 && !ShowsUserReports()) {
    m_application->Engine().SetUserReports(true);
    m_application->Engine().RefreshStatus();
  }
  m_dialogs->ShowDetail(TDetailKind(kind), name, selected);
}

void TDesktopWindows::ShowLatestAlert(TAlert* alert) {
  if (!m_application) return;
  TMonitor& engine = m_application->Engine();
  if (engine.Issues().CountToShow() > 0 || !alert) {
    const TLatestAlertTarget target = LatestAlertTarget(engine);
    if (target.Kind == TLatestAlertTarget::TKind::Issues)
      ShowDetails(2, std::string(kInputIssuesName), -1);
    else if (target.Kind == TLatestAlertTarget::TKind::Alert)
      ShowDetails(1, target.Group, target.Position);
    return;
  }
  // The alert's own group, while it still lists the alert.
  if (const TGroup* group = engine.Groups().FindGroup(alert->Name()))
    if (const int at = group->IndexOf(alert); at >= 0) ShowDetails(1, group->Name(), at);
}

void TDesktopWindows::ShowConfiguration() {
  if (!m_application) return;
  if (!m_configuration) {
    m_configuration =
        new TfrmConfiguration(*m_application, *m_prompts, m_dataFolder + "Help/" + kGuidesFileName);
    m_configuration->setAttribute(Qt::WA_DeleteOnClose);
    m_configuration->setWindowIcon(ProductIcon());
  }
  m_configuration->Open();
}

void TDesktopWindows::ShowInputWizard() {
  if (!m_application) return;
  QWidget* parent =
      m_configuration ? static_cast<QWidget*>(m_configuration.data()) : m_status.get();
  if (!AddInputWithWizard(parent, *m_application, *m_prompts)) return;
  // The Inputs view shows the new input when it is the view on show.
  if (m_configuration) m_configuration->RefreshCurrent();
}

void TDesktopWindows::ShowQuickProfile(const std::vector<std::string>& keywords) {
  if (!m_application) return;
  TdlgQuickProfile dialog(
      m_application->Engine().Profiles(), *m_prompts, keywords,
      m_configuration ? static_cast<QWidget*>(m_configuration.data()) : m_status.get());
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (dialog.exec() == QDialog::Accepted) m_application->RefreshViews();
}

void TDesktopWindows::ShowQuickAlias(const std::string& name) {
  if (!m_application || name.empty()) return;
  // A confirmed dialog has filed the name and refreshed the views itself.
  TdlgQuickAlias dialog(
      *m_application, *m_prompts,
      m_configuration ? static_cast<QWidget*>(m_configuration.data()) : m_status.get());
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  dialog.Execute(name);
}

void TDesktopWindows::ShowAbout() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Vexa"),
                  QStringLiteral("<b>%1</b><br>Version %2<br><br>Watches your organisation's "
                                 "internet use from the logs of its proxies, firewalls and mail "
                                 "gateways.")
                      .arg(QString::fromLatin1(kTitle), QStringLiteral(VEXA_VERSION)),
                  QMessageBox::Ok, m_status.get());
  box.setIconPixmap(ProductIcon().pixmap(64, 64));
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

TfrmOptions* TDesktopWindows::OptionsWindow() const {
  return m_options.data();
}

void TDesktopWindows::ShowOptions() {
  if (!m_application) return;
  if (!m_options) {
    m_options = new TfrmOptions(*m_application, *m_prompts);
    m_options->OnClosed = [this] {
      if (!m_application) return;
      if (m_status) m_status->InvalidateRows();
      m_application->RefreshViews();
      if (m_status) m_status->RebuildExtensionMenu();
    };
  }
  m_options->Open();
}

void TDesktopWindows::SendMail(const std::string& address, const std::string& subject,
                               const std::string& body) {
  if (!m_application) return;
  ::SendMail(*m_application, *m_prompts, m_status.get(), address, subject, body);
}

std::string TDesktopWindows::HelpFile(const std::string& commonDataFolder) {
  return commonDataFolder + "Help/index.html";
}

void TDesktopWindows::ShowHelp() {
  const std::string file = HelpFile(m_dataFolder);
  if (!platform::OpenWithDefaultHandler(file))
    m_prompts->ShowError(
        kTitle, "Unable to open the user guide '" + file + "': no program to show it was found.");
}

// ---------------------------------------------------------------------------
// Shutdown

void TDesktopWindows::StorePositions(TSettings& settings) {
  if (m_status) m_status->StorePosition(settings);
  if (m_summary) m_summary->StoreLayout();
  if (m_configuration) m_configuration->StoreLayout(settings);
}

void TDesktopWindows::CloseWindows() {
  // A message still open (an error nobody dismissed) goes with the windows.
  m_qtPrompts.CloseAll();
  if (m_dialogs) m_dialogs->CloseAll();
  m_dialogs.reset();
  delete m_summary.data();
  // Closing at shutdown is Cancel: nothing is stored.
  if (m_options) {
    m_options->OnClosed = nullptr;
    delete m_options.data();
  }
  // Its destructor stores its layout in the settings, saved after this.
  delete m_configuration.data();
  m_tray.reset();
  m_status.reset();
  m_splash.reset();
  m_application = nullptr;
}
