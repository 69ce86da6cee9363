// TDesktopWindows: the desktop program's user interface, the Qt side of
// TVexaWindows. It shows the splash screen during start-up, then owns the
// controller's parts: the notification icon with its menu, the status
// window, the desktop notifications of new alerts, the about box and the
// help, the options dialog and the "Send an Email" dialog; every question
// and message goes through its TPrompts.
//
// The controller's 100 ms timer lives in TDesktopProgram, which drives the
// application object's Tick from Qt's event loop; this object only answers
// the application's calls. The summary, configuration and options windows
// are made on first use and delete themselves when closed; the detail
// dialogs belong to their manager. The input wizard runs modally on request
// (the issues dialog's "Add Input") and adds the input it makes.
//
// Thread safety: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "app/StatusFeed.h"
#include "app/VexaWindows.h"
#include "ui/config/ConfigWindow.h"
#include "ui/desktop/QtPrompts.h"
#include "ui/summary/SummaryWindow.h"

class TSplashScreen;
class TVexaCommands;
class TVexaDialogs;
class TfrmOptions;
class TfrmStatus;
class TStatusTray;

class TDesktopWindows : public QObject, public TVexaWindows {
  Q_OBJECT

 public:
  TDesktopWindows();
  ~TDesktopWindows() override;

  // The prompts every window asks through (tests may replace them).
  TPrompts& Prompts() { return *m_prompts; }
  void SetPrompts(TPrompts* prompts) { m_prompts = prompts ? prompts : &m_qtPrompts; }
  // Whether the program's own messages wait for the user (during start-up).
  void SetMessagesWait(bool value) { m_qtPrompts.SetMessagesWait(value); }
  // Whether the splash screen is shown during start-up (not in tests).
  void SetSplashShown(bool value) { m_splashShown = value; }
  // Whether the desktop offers a notification area; without one the status
  // window is an ordinary window in the task bar, and the user is told once.
  bool HasNotificationArea() const { return m_hasTray; }

  // --- TVexaWindows
  void ShowStartupText(const std::string& text) override;
  bool SplashFinished() override;
  void Started(TVexaCommands& application, bool anyInputEnabled) override;
  void ShowError(const std::string& title, const std::string& text) override;
  bool Confirm(const std::string& title, const std::string& question) override;
  void Refresh(TVexaCommands& application, bool alertRaised) override;
  bool ShowsUserReports() const override;
  void ShowStatusWindow() override;
  void ShowSummary(const std::string& name) override;
  void ShowLatestAlert(TAlert* alert) override;
  void ShowDetails(int kind, const std::string& name, int selected) override;
  void ShowConfiguration() override;
  void ShowInputWizard() override;
  void ShowQuickProfile(const std::vector<std::string>& keywords) override;
  void ShowQuickAlias(const std::string& name) override;
  void ShowAbout() override;
  void ShowHelp() override;
  void ShowOptions() override;
  void SendMail(const std::string& address, const std::string& subject,
                const std::string& body) override;
  void StorePositions(TSettings& settings) override;
  void CloseWindows() override;

  // The status window and the notification icon, once started; null before.
  TfrmStatus* StatusWindow() const { return m_status.get(); }
  TStatusTray* Tray() const { return m_tray.get(); }
  // The summary window while it is open; the detail dialogs once started.
  TfrmSummary* SummaryWindow() const { return m_summary.data(); }
  TVexaDialogs* Dialogs() const { return m_dialogs.get(); }
  // The options dialog while it is open; null otherwise.
  TfrmOptions* OptionsWindow() const;
  // The configuration window while it is open; null otherwise.
  TfrmConfiguration* ConfigurationWindow() const { return m_configuration.data(); }
  // The texts of the desktop notifications shown so far (title and text).
  const std::vector<std::string>& NotificationsShown() const { return m_notifications; }

  // The data folder beside the installation (the user guide lies there).
  void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
  // The user guide shipped in the data folder.
  static std::string HelpFile(const std::string& commonDataFolder);

 protected:
  void NotAvailable(const std::string& what) override;

 private:
  void Notify(TVexaCommands& application);
  // The settings' font (when installed) and palette for the windows made
  // from now on.
  static void ApplyLook(const TSettings& settings);

  TQtPrompts m_qtPrompts;
  TPrompts* m_prompts = &m_qtPrompts;
  bool m_splashShown = true;
  std::string m_dataFolder;
  std::unique_ptr<TSplashScreen> m_splash;
  TVexaCommands* m_application = nullptr;
  std::unique_ptr<TfrmStatus> m_status;
  std::unique_ptr<TStatusTray> m_tray;
  QPointer<TfrmSummary> m_summary;  // destroys itself when closed
  std::unique_ptr<TVexaDialogs> m_dialogs;
  QPointer<TfrmOptions> m_options;  // deletes itself when closed
  // Deletes itself when closed (storing its layout in the settings).
  QPointer<TfrmConfiguration> m_configuration;
  bool m_hasTray = false;
  TStatusFeed m_feed;
  std::vector<std::string> m_notifications;
  // The alert the latest notification told of: a click on it opens it.
  TAdvRef<TAdvObject> m_notifiedAlert;
};
