// TVexaCommands: what a window may ask of the application. The windows get
// this interface, never the application object itself: the program-wide
// commands (refresh, reset, suspend, save, the windows' own Show commands),
// the busy and progress counters, and read access to the engine's status
// lists and tables, the settings and the extensions.
//
// The application object implements it; testing/ has a fake with a real,
// unopened engine that records the commands it is given, for window tests.
//
// Thread safety: main thread only, like the windows.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class TAlert;
class TEmailDispatcher;
class TMonitor;
class TPaths;
class TSettings;
class TVexaExtensions;

class TVexaCommands {
 public:
  virtual ~TVexaCommands() = default;

  // --- What the windows read
  // The engine: inputs, issues, alert groups, user reports, triggers, alias
  // tables and profiles. Windows read it and act on its lists as the
  // commands of their rows say; they never open, close or cycle it.
  virtual TMonitor& Engine() const = 0;
  virtual TSettings& Settings() const = 0;
  virtual TVexaExtensions& Extensions() const = 0;
  // The named folders the user sees ("Triggers", "Profiles", "Aliases" ...):
  // where the configuration views open and save their documents, and where
  // they remember the folder last used. Stored with the settings.
  virtual TPaths& Folders() const = 0;
  // The e-mail dispatcher; none before start-up completed.
  virtual TEmailDispatcher* EmailDispatcher() const = 0;
  virtual bool Suspended() const = 0;
  // The caption of the suspend command ("&Suspend" or "&Unsuspend").
  virtual const std::string& SuspendText() const = 0;
  // When monitoring (re)started, a local date-time.
  virtual double StartTime() const = 0;

  // --- Program-wide commands
  virtual void RefreshViews() = 0;
  virtual void ResetActivity() = 0;
  virtual void ToggleSuspend() = 0;
  virtual void SetAllInputsEnabled(bool enabled) = 0;
  virtual void SaveState() = 0;
  virtual void SaveAll() = 0;
  // Ends the run; everything is saved as at any shutdown.
  virtual void Shutdown() = 0;
  // Shows an error the way every error of the program is shown.
  virtual void HandleException(const std::exception& error) = 0;

  // --- Windows (each says so plainly where the program has no such window)
  virtual void ShowStatusWindow() = 0;
  virtual void ShowSummary() = 0;
  // The summary with the user of this name selected, when it lists one.
  virtual void ShowSummaryFor(const std::string& name) = 0;
  virtual void ShowConfiguration() = 0;
  // The input wizard for a new input; Finish adds the input to the engine
  // (started when the engine runs) and refreshes the views.
  virtual void ShowInputWizard() = 0;
  virtual void ShowOptions() = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowHelp() = 0;
  // The detail dialog of this alert, or of the input issues when there are
  // issues to show or no alert is given.
  virtual void ShowLatestAlert(TAlert* alert) = 0;
  // The detail dialog of a family for the group or list of this name ("Active
  // Users", a trigger's name, "Input Issues"), with the entry at `selected`
  // (-1: none) selected.
  enum class TDetailKind { Users, Alerts, Issues };
  virtual void ShowDetails(TDetailKind kind, const std::string& name, int selected) = 0;
  // The quick alias dialog for a name (a user or a site) seen in a window.
  virtual void ShowQuickAlias(const std::string& name) = 0;
  // The quick profile dialog with these candidate keywords (empty ones are
  // left out); a confirmed dialog changes the profiles and refreshes.
  virtual void ShowQuickProfile(const std::vector<std::string>& keywords) = 0;
  // A message through the "Send an Email" dialog or the desktop mail client.
  virtual void SendMail(const std::string& address, const std::string& subject,
                        const std::string& body) = 0;

  // --- What the options dialog edits besides the settings
  // The folders the user sees ("Triggers", "Profiles", "Aliases", "Loaders",
  // "Sounds"), stored with the settings.
  virtual TPaths& UserFolders() const = 0;
  // Fills `folders` with that table as a first start lays it out.
  virtual void DefaultUserFolders(TPaths& folders) const = 0;
  // The program's folder, with a trailing delimiter ("Sounds\" values lie in it).
  virtual const std::string& ApplicationFolder() const = 0;
  virtual bool IsRunAtLogon() = 0;
  virtual void SetRunAtLogon(bool enabled) = 0;
  // The options dialog stored new values: the application makes the folders
  // that are missing, hands the mail account to the e-mail dispatcher and
  // refreshes the views, so that every change holds from now on.
  virtual void OptionsChanged() = 0;

  // --- Busy, progress and cancel (long work of the windows)
  virtual void SetBusy(bool busy) = 0;
  virtual bool IsBusy() const = 0;
  virtual void BeginProgress(int64_t total) = 0;
  virtual void StepProgress() = 0;
  virtual void EndProgress() = 0;
  virtual void RequestCancel() = 0;
  virtual bool Cancelled() const = 0;
};
