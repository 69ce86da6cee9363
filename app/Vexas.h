// TVexa: this product's application object. It owns the engine, the
// settings, the loader libraries, the shared-files object, the e-mail
// dispatcher with its thread, and (through TVexaWindows) the windows; it
// lays out the folders, loads everything at start-up, drives the engine
// from its 100 ms timer, refreshes every 500 ms, saves the state every five
// minutes, and saves everything at shutdown.
//
// Start-up comes in two halves so that the configuration commands of the
// headless program can share the first: Prepare lays out the folders and
// loads settings, plug-ins, state and configuration without opening the
// engine; StartMonitoring opens the engine and starts the dispatcher.
// Initialise runs both. Nothing is saved unless start-up completed (see
// AdvApplications.h); a configuration command saves the files it changed.
//
// "Already running": the engine opens its hit file exclusively (an flock),
// so a second process fails there and is told so; LockInstance takes the
// same lock for work that does not open the engine.
//
// Thread safety: main thread only. The input threads and the dispatcher's
// thread are started and stopped from here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "alerts/MailedAlerts.h"
#include "app/AdvApplications.h"
#include "app/VexaCommands.h"
#include "core/ProductInfo.h"
#include "engine/Monitors.h"

class TAdvFile;
class TAdvTaskAdapter;
class TEmailDispatcher;
class TLoaderLibraries;
class TMonitor;
class TSettings;
class TSharedFiles;
class TAlertSounds;
class TVexaExtensions;
class TTrackingLog;
class TVexaWindows;

class TVexa : public TVarnex, public TVexaCommands {
  ADV_CLASS(TVexa)

  static constexpr const char* kTitle = kProductTitle;
  static constexpr const char* kShortName = "Vexa";
  static constexpr const char* kExeName = "Vexa22.exe";
  static constexpr uint32_t kCycleInterval = 100;
  // Back to back, the pause while an input refills the ring it handed over;
  // with a hits wake-up, the longest (the input ends it as its hits come).
  static constexpr uint32_t kRefillWait = 1;
  static constexpr uint32_t kRefillWaitWoken = 20;
  static constexpr uint32_t kRefreshInterval = 500;
  static constexpr uint32_t kSaveInterval = 300000;
  // A backlog that took at least this long to read is saved as soon as it
  // is worked off.
  static constexpr uint32_t kCatchUpSaveAfter = 5000;

  TVexa();

  // The user interface (not owned; must outlive the run). Required before
  // Initialise.
  void SetWindows(TVexaWindows* windows) { m_windows = windows; }
  TVexaWindows* Windows() const { return m_windows; }
  // Where the per-machine defaults and samples lie; by default the data
  // folder beside the installation ("<application folder>/../share/vexa/").
  void SetCommonDataFolder(const std::string& folder);
  const std::string& CommonDataFolder() const { return m_commonDataFolder; }
  // Lets the run work off a backlog with cycles back to back instead of one
  // per 100 ms (a program without windows to keep responsive).
  void SetBackToBack(bool value) { m_backToBack = value; }
  // Ends the interface's Wait early (from an input's thread): back to back,
  // the run then waits for a refilling input's hits instead of polling.
  void SetHitsWake(void (*wake)()) { m_hitsWake = wake; }
  // Leaves the engine's tables to the operating system at shutdown instead of
  // freeing them one object at a time (hundreds of thousands of sessions), for
  // a program that ends right after Execute. Everything is saved and closed
  // first; only the memory is not given back.
  void SetLeaveEngineAtExit(bool value) { m_leaveEngineAtExit = value; }
  // Takes the instance lock (LockInstance) as soon as the folders are known
  // and before any file is read, for work that changes the files without
  // opening the engine. Prepare then fails when another instance runs.
  void SetLockBeforeLoading(bool value) { m_lockBeforeLoading = value; }
  // Leaves the users file unread (the activity stays empty), for work that
  // changes only the configuration and never saves the activity: a busy
  // proxy's users file is tens of megabytes.
  void SetLoadActivity(bool value) { m_loadActivity = value; }

  // --- Start-up and shutdown
  bool Initialise() override;
  // Steps up to loading the configuration; false when start-up ended early.
  bool Prepare();
  // Opens the engine and starts the dispatcher; false (after telling the
  // user) when the engine could not be opened.
  bool StartMonitoring();
  void Run() override;
  // Handles the messages waiting for the main thread (the shared-files
  // object's notices); the main loop runs it before every tick.
  void ProcessMessages() override;
  void Finalise() override;
  void HandleException(const std::exception& error) override;
  // Ends the run: the console's loop returns, the desktop program's windows
  // close its event loop; Finalise follows.
  void Shutdown() override;
  // Takes the engine's hit-file lock for work that does not open the engine;
  // false (after telling the user) when another instance holds it.
  bool LockInstance();
  void UnlockInstance();
  // The error shown when the state files cannot be opened, with its cause.
  static std::string StateFilesFailedText(const std::exception& error);

  // --- The timer and the views
  // One tick of the controller timer (the desktop program's 100 ms timer, or
  // the console's Run): one engine cycle unless suspended, the 500 ms
  // refresh, the five-minute save, and a save as soon as a backlog that took
  // at least CatchUpSaveAfter milliseconds to read is worked off (so a crash
  // after it does not replay it). Returns whether hits still wait. A tick
  // that a message box of the tick itself lets in again does nothing.
  bool Tick();
  void SetCatchUpSaveAfter(uint32_t milliseconds) { m_catchUpSaveAfter = milliseconds; }
  // How long the run waits before the next cycle.
  uint32_t NextWait(bool backlog);
  // One engine cycle; errors go to HandleException. Whether hits still wait.
  bool ProcessCycle();
  void RefreshViews() override;
  void ResetActivity() override;
  void ToggleSuspend() override;
  bool Suspended() const override { return m_suspended; }
  const std::string& SuspendText() const override { return m_suspendText; }
  void SetAllInputsEnabled(bool enabled) override;

  // --- The windows' commands (TVexaCommands); the windows object opens them.
  void ShowStatusWindow() override;
  void ShowSummary() override;
  void ShowSummaryFor(const std::string& name) override;
  void ShowConfiguration() override;
  void ShowInputWizard() override;
  void ShowOptions() override;
  void ShowAbout() override;
  void ShowHelp() override;
  void ShowLatestAlert(TAlert* alert) override;
  void ShowDetails(TDetailKind kind, const std::string& name, int selected) override;
  void ShowQuickAlias(const std::string& name) override;
  void ShowQuickProfile(const std::vector<std::string>& keywords) override;
  void SendMail(const std::string& address, const std::string& subject,
                const std::string& body) override;
  TMonitor& Engine() const override { return *m_monitor; }
  TPaths& UserFolders() const override { return Paths(); }
  void DefaultUserFolders(TPaths& folders) const override;
  const std::string& ApplicationFolder() const override { return TVarnex::ApplicationFolder(); }
  void OptionsChanged() override;
  double StartTime() const override { return TVarnex::StartTime(); }
  void SetBusy(bool busy) override { TVarnex::SetBusy(busy); }
  bool IsBusy() const override { return TVarnex::IsBusy(); }
  void BeginProgress(int64_t total) override { TVarnex::BeginProgress(total); }
  void StepProgress() override { TVarnex::StepProgress(); }
  void EndProgress() override { TVarnex::EndProgress(); }
  void RequestCancel() override { TVarnex::RequestCancel(); }
  bool Cancelled() const override { return TVarnex::Cancelled(); }

  // --- Files
  // The saves write every file whatever became of the others. A file that
  // could not be written is shown (ShowError): at the end of SaveAll always,
  // after SaveState when that failure was not already shown by the one
  // before (a full disk is not told every five minutes). SaveProblems lists
  // what the latest of them could not write.
  // Users, inputs, loader states and the hit index.
  void SaveState() override;
  void RestoreState();
  // Settings, extensions, state, configuration files and shared copies.
  void SaveAll() override;
  const std::vector<std::string>& SaveProblems() const { return m_saveProblems; }
  // The saves since start-up that could not write every file, a later good
  // save notwithstanding (what a full spell cost is not undone by space
  // coming back).
  int FailedSaves() const { return m_failedSaves; }
  // The settings file alone ("Vexa22.Settings"): the application object's
  // "Paths", "Version" and "Settings".
  void LoadSettingsFile();
  void SaveSettingsFile();
  // "Vexa.Extensions" in the settings folder.
  void LoadExtensionsFile();
  // Default.Triggers in its default folder.
  void SaveTriggers();

  // --- Run at logon
  bool IsRunAtLogon() override;
  void SetRunAtLogon(bool enabled) override;
  // The command the logon entry runs: the program's full path, quoted, and
  // the arguments given here (the headless program's "run").
  std::string RunAtLogonCommand() const;
  void SetLogonArguments(const std::string& arguments) { m_logonArguments = arguments; }

  std::string SystemInfo() const;

  // --- Parts
  TMonitor& Monitor() const { return *m_monitor; }
  TSettings& Settings() const override { return *m_settings; }
  TLoaderLibraries& LoaderLibraries() const { return *m_libraries; }
  TSharedFiles* SharedFiles() const { return m_sharedFiles.Get(); }
  TVexaExtensions& Extensions() const override { return *m_extensions; }
  TPaths& Folders() const override { return Paths(); }
  TTrackingLog* TrackingLog() const { return m_trackingLog.Get(); }
  TEmailDispatcher* EmailDispatcher() const override { return m_emailDispatcher.Get(); }
  const std::string& SettingsFolder() const { return m_settingsFolder; }
  std::string SettingsFileName() const;
  std::string StateFile(const std::string& name) const;
  std::string ConfigurationFile(const char* folderName, const std::string& name) const;
  bool FirstRun() const { return m_firstRun; }
  bool ConfigurationChanged() const { return m_configurationChanged; }
  void SetConfigurationChanged(bool value) { m_configurationChanged = value; }
  // Problems met while loading (bad files kept aside, plug-ins skipped).
  const std::vector<std::string>& LoadProblems() const { return m_loadProblems; }

  // What the engine had done when it was freed at shutdown.
  const TMonitorCounters& FinalCounters() const { return m_finalCounters; }

  // "Paths", "Version" (TVarnex), then "Settings".
  void Define(TAdvFiler& filer) override;
  // Stored as a TVexa whatever class runs it, so every program of this
  // product reads the same settings file.
  std::string PersistedClassName() const override { return "TVexa"; }

 protected:
  void BeforeDestruction() override;
  ~TVexa() override;

 private:
  // The two parts of SaveState: the users file and the rest; what could not
  // be written goes to `problems`.
  void SaveUsersState(std::vector<std::string>& problems);
  void SaveOtherState(std::vector<std::string>& problems);
  // The configuration files of the default folders.
  void SaveConfigurationFiles(std::vector<std::string>& problems);
  // Shows the problems of a save (`always`, or those the last save did not
  // have) and keeps them as SaveProblems.
  void ReportSaveProblems(std::vector<std::string> problems, bool always);
  // The parts of RestoreState after the inputs: the users file (of the
  // previous generation when the inputs came from theirs) and the loaders'
  // settings.
  void RestoreUsers(bool previousInputs);
  void RestoreLoaderStates();
  // Whether the inputs have just caught up with a backlog that took at
  // least m_catchUpSaveAfter milliseconds (by the tick `now`).
  bool CaughtUpWithBacklog(uint32_t now);
  // Notes the tick at which the inputs fell behind, unless already noted.
  void NoteBehind(uint32_t now);

  void CreateParts();
  void FillFolderTables();
  void CopyMachineDefaults();
  void ForceFolders(std::initializer_list<const char*> names);
  void LoadLoaders();
  void LoadConfigurationFiles();
  void ConnectSharedFiles();
  void StartDispatcher();
  void StopDispatcher();
  void PublishEmailAccount();
  void ReportMailErrors();
  void FreeEngine();
  void Say(const std::string& text);
  void ReportProblem(const std::string& text);

  TVexaWindows* m_windows = nullptr;
  std::string m_commonDataFolder;
  std::string m_settingsFolder;
  bool m_backToBack = false;
  void (*m_hitsWake)() = nullptr;
  bool m_leaveEngineAtExit = false;
  bool m_lockBeforeLoading = false;
  bool m_loadActivity = true;
  bool m_previousInputs =
      false;  // the read positions came from Default.Inputs' previous generation
  bool m_finalised = false;
  std::string m_logonArguments;

  TAdvRef<TSettings> m_settings;  // never null
  TAdvRef<TMonitor> m_monitor;    // made by CreateParts
  TAdvRef<TLoaderLibraries> m_libraries;
  TAdvRef<TVexaExtensions> m_extensions;
  TAdvRef<TTrackingLog> m_trackingLog;
  std::unique_ptr<TAlertSounds> m_sounds;
  TAdvRef<TSharedFiles> m_sharedFiles;
  // Before the dispatcher, whose thread records its marks: it goes after it.
  TMailedAlerts m_mailedAlerts;
  TAdvRef<TEmailDispatcher> m_emailDispatcher;
  TAdvRef<TAdvTaskAdapter> m_dispatcherRunner;
  TAdvRef<TAdvFile> m_instanceLock;

  bool m_suspended = false;
  bool m_ticking = false;  // Tick is under way
  std::string m_suspendText = "&Suspend";
  bool m_configurationChanged = false;
  bool m_firstRun = false;
  bool m_partsMade = false;
  uint32_t m_lastRefresh = 0;
  uint32_t m_lastSave = 0;
  uint32_t m_catchUpSaveAfter = kCatchUpSaveAfter;
  bool m_catchingUp = false;    // the inputs were behind at the last tick
  uint32_t m_catchUpStart = 0;  // the tick at which they fell behind
  std::vector<std::string> m_loadProblems;
  std::vector<std::string> m_saveProblems;
  int m_failedSaves = 0;
  TMonitorCounters m_finalCounters;
  // Send failures recorded on the dispatcher's thread, reported by the main
  // thread at the next refresh.
  std::mutex m_mailErrorsLock;
  std::vector<std::string> m_mailErrors;
};

// Registers every persistable class of the program with the class factory.
void RegisterVexaClasses();
