#include "app/Vexas.h"

#include <algorithm>

#include "activity/ActivityClasses.h"
#include "alerts/AlertSounds.h"
#include "alerts/Alerts.h"
#include "alerts/Extensions.h"
#include "alerts/TrackingLogs.h"
#include "app/Settings.h"
#include "app/VexaWindows.h"
#include "classify/Aliases.h"
#include "classify/ClassifyClasses.h"
#include "classify/Profiles.h"
#include "classify/SharedFiles.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvFiles.h"
#include "core/AdvPaths.h"
#include "core/AdvTasks.h"
#include "core/ErrorTexts.h"
#include "documents/DocumentClasses.h"
#include "engine/Monitors.h"
#include "mail/EmailSettings.h"
#include "mail/EmailTasks.h"
#include "mail/MailClasses.h"
#include "monitor/HitIndicies.h"
#include "monitor/LoaderLibraries.h"
#include "monitor/MonitorFolders.h"
#include "platform/Clock.h"

ADV_CLASS_IMPL(TVexa, TVarnex)

TVexa::TVexa() : m_settings(AdvNew<TSettings>()) {
  SetTitle(kTitle);
  if (!ApplicationFolder().empty()) SetCommonDataFolder(ApplicationFolder() + "../share/vexa/");
}

TVexa::~TVexa() = default;

void TVexa::BeforeDestruction() {
  // A test that never ran Finalise must not leave threads behind.
  StopDispatcher();
  FreeEngine();
  UnlockInstance();
  TVarnex::BeforeDestruction();
}

void TVexa::FreeEngine() {
  if (!m_monitor) return;
  try {
    m_monitor->Close();
  } catch (...) {
    // Closing again at the end; the first Close reported its error.
  }
  m_finalCounters = m_monitor->Counters();
  // The log writes the lines still collected and closes its file while the
  // tables it reads still exist.
  if (m_trackingLog) m_trackingLog->Close();
  m_monitor->SetTrackingLog(nullptr);
  if (m_leaveEngineAtExit) {
    // Kept reachable from here to the end, so a leak checker sees memory
    // left on purpose, not lost.
    static auto* left = new std::vector<TAdvRef<TMonitor>>();
    left->push_back(std::move(m_monitor));
  }
  m_monitor.Reset();
  m_trackingLog.Reset();
  m_sounds.reset();
  m_partsMade = false;
}

void TVexa::SetCommonDataFolder(const std::string& folder) {
  m_commonDataFolder = folder.empty() ? folder : IncludeTrailingDelimiter(folder);
}

void TVexa::Define(TAdvFiler& filer) {
  TVarnex::Define(filer);
  filer.Field("Settings").DefineObjectRef(m_settings);
  if (!m_settings) m_settings = AdvNew<TSettings>();
}

void TVexa::Say(const std::string& text) {
  if (m_windows) m_windows->ShowStartupText(text);
}

void TVexa::ReportProblem(const std::string& text) {
  m_loadProblems.push_back(text);
  if (m_windows) m_windows->ShowError(kTitle, text);
}

void TVexa::HandleException(const std::exception& error) {
  if (m_windows) m_windows->ShowError("Error", ErrorText(error));
}

// ---------------------------------------------------------------------------
// Start-up

void TVexa::CreateParts() {
  if (m_partsMade) return;
  // Dates, times and numbers are shown as the user's locale writes them;
  // the settings keep them through every load and copy (never stored).
  m_settings->SetFormatSettings(MachineFormatSettings());
  m_monitor = AdvNew<TMonitor>();
  m_monitor->SetSettings(m_settings.Get());
  const auto showError = [this](const std::string& message) {
    if (m_windows) m_windows->ShowError("Error", message);
  };
  m_monitor->SetOnError(showError);
  m_libraries = AdvNew<TLoaderLibraries>();
  m_extensions = AdvNew<TVexaExtensions>();
  m_trackingLog = AdvNew<TTrackingLog>();
  m_trackingLog->SetSettings(m_settings.Get());
  m_trackingLog->SetOnError(showError);
  m_trackingLog->SetUserNames(&m_monitor->UserNames());
  m_trackingLog->SetDepartments(&m_monitor->Departments());
  m_trackingLog->SetHitStore(&m_monitor->HitIndex());
  m_monitor->SetTrackingLog(m_trackingLog.Get());
  m_sounds = std::make_unique<TAlertSounds>(*m_settings, ApplicationFolder());
  m_monitor->SetSoundPlayer([this](const std::string& key) { m_sounds->PlayAlertSound(key); });
  m_partsMade = true;
}

bool TVexa::Initialise() {
  if (!Prepare()) return false;
  return StartMonitoring();
}

bool TVexa::Prepare() {
  if (!m_windows) Error("Initialise", "No user interface was given");
  // 1-3: the global object, the start time, the parts.
  RegisterGlobal();
  SetStartTime(AdvNow());
  m_firstRun = true;
  m_configurationChanged = false;
  m_loadProblems.clear();
  CreateParts();

  // 5-6: folders.
  Say(std::string("Starting ") + kTitle + "...");
  FillFolderTables();
  m_monitor->SetStateFolder(DataPaths().Path("State"));
  if (m_lockBeforeLoading && !LockInstance()) return false;

  // 7.1 settings; 7.2-7.3 loaders.
  Say("Loading settings...");
  LoadSettingsFile();
  LoadExtensionsFile();
  PublishEmailAccount();
  Say("Preparing Loaders...");
  LoadLoaders();

  // 7.4 folders; 7.5 state; 7.6-7.7 configuration and shared copies.
  Say("Checking application folders...");
  ForceFolders({"Triggers", "Profiles", "Aliases", "Loaders", "Sounds", "Default Triggers",
                "Default Profiles", "Default Aliases", "State", "Temp", "Help"});
  Say("Restoring state...");
  RestoreState();
  ConnectSharedFiles();
  LoadConfigurationFiles();
  Say("Checking shared files...");
  if (m_sharedFiles) {
    m_sharedFiles->AliasesArrived();
    m_sharedFiles->ProfilesArrived();
  }
  // 7.8, 8: no other installed version and no update client exist on this
  // platform, so there is nothing to offer.

  // 9-10.
  Say(std::string("Starting ") + kTitle + "...");
  ForceFolders({"Triggers", "Profiles", "Aliases", "Loaders", "Sounds", "Default Triggers",
                "Default Profiles", "Default Aliases", "Default Loader", "State", "Temp"});
  Say(std::string(kTitle) + " ready...");
  return m_windows->SplashFinished();
}

std::string TVexa::StateFilesFailedText(const std::exception& error) {
  // Another instance is one cause; a folder that cannot be made or a full
  // disk are others, and the file error's own text tells which.
  return std::string(kTitle) +
         " was unable to open the temporary data files used for monitoring log files\r\n"
         "This may occur if " +
         kTitle + " is already running.\r\n\r\n" + ErrorText(error);
}

bool TVexa::StartMonitoring() {
  // 11: the engine; its exclusive hit file tells a second instance apart.
  UnlockInstance();
  try {
    m_monitor->Open();
  } catch (const std::exception& error) {
    if (dynamic_cast<const EAdvFile*>(&error))
      m_windows->ShowError("Error", StateFilesFailedText(error));
    else
      m_windows->ShowError("Error", std::string("An error occurred while starting ") + kTitle +
                                        ".\r\n\r\n" + ErrorText(error));
    return false;
  }
  // Lines the tracking log wrote after the last saved read positions come
  // again (a crash ended the run before): they are taken back before the
  // first cycle writes any, and only now that this instance holds the state
  // files, so that a second instance never cuts the first one's logs.
  m_trackingLog->SetMarksFile(StateFile("Default.Tracking"));
  // Read positions of the save before the last are read again from there:
  // the tracking log goes back to that save with them.
  if (m_previousInputs) {
    const bool back = m_trackingLog->HasPreviousMarks();
    m_trackingLog->RollBack(back);
    const std::string inputs = StateFile("Default.Inputs");
    ReportProblem(back ? "The tracking log was cut back to the previous generation of \"" + inputs +
                             "\" to match the inputs' read positions: the lines after them are "
                             "read again and written once"
                       : "The tracking log could not be cut back to the previous generation of \"" +
                             inputs +
                             "\": the lines after the inputs' read positions are read again and "
                             "may stand in it twice");
  } else {
    m_trackingLog->RollBack();
  }
  // Likewise the alert e-mails that run sent are not sent again.
  if (const std::string error = m_mailedAlerts.Open(StateFile("Default.Mailed")); !error.empty())
    ReportProblem(error);
  m_monitor->SetMailedAlerts(&m_mailedAlerts);
  // 12-13.
  SetStartTime(AdvNow());
  m_lastRefresh = m_lastSave = platform::TickCount();
  m_windows->Started(*this, m_monitor->Inputs().EnabledCount() > 0);
  // 14.
  if (m_monitor->LoaderClasses().IndexOfName(m_settings->Loader()) < 0)
    m_settings->SetLoader(kDefaultLoaderName);
  // 15.
  StartDispatcher();
  return true;
}

bool TVexa::LockInstance() {
  if (m_instanceLock) return true;
  const std::string name = StateFile(TMonitor::kHitFileName);
  try {
    DataPaths().Force("State");
    // Read and write, kept, shared with nobody: the same lock the engine's
    // hit file takes, so the engine and a configuration command exclude
    // each other.
    m_instanceLock = TAdvRef<TAdvFile>(new TAdvFile(name, TAdvFile::kNormalAttributes, 0, 2));
    return true;
  } catch (const EAdvFile& error) {
    m_windows->ShowError("Error", StateFilesFailedText(error));
    return false;
  }
}

void TVexa::UnlockInstance() {
  m_instanceLock.Reset();
}

void TVexa::LoadLoaders() {
  std::vector<std::string> problems;
  try {
    m_libraries->LoadFolder(Paths().Path("Loaders"), problems);
    m_libraries->RegisterClasses(m_monitor->LoaderClasses());
  } catch (const std::exception& error) {
    HandleException(error);
  }
  for (const std::string& problem : problems) ReportProblem(problem);
}

void TVexa::ConnectSharedFiles() {
  if (m_sharedFiles) return;
  try {
    m_sharedFiles = AdvNew<TSharedFiles>();
  } catch (const std::exception& error) {
    ReportProblem(ErrorText(error));
    return;
  }
  m_sharedFiles->SyncEnabled = [this] { return m_settings->SyncData(); };
  TSharedTables tables;
  tables.Users = &m_monitor->UserNames();
  tables.Sites = &m_monitor->SiteNames();
  tables.FileTypes = &m_monitor->FileTypes();
  tables.Departments = &m_monitor->Departments();
  tables.Profiles = &m_monitor->Profiles();
  tables.Hosts = &m_monitor->Hosts();
  tables.Refresh = [this] { m_configurationChanged = true; };
  m_sharedFiles->ConnectTables(tables);
  try {
    m_sharedFiles->CreateWindow();
  } catch (const std::exception& error) {
    ReportProblem(ErrorText(error));
  }
}

void TVexa::PublishEmailAccount() {
  if (!m_emailDispatcher) return;
  if (auto* emails = AdvCast<TEmailSettings>(m_settings->Emails()))
    m_emailDispatcher->SetAccount(emails->Account());
}

void TVexa::StartDispatcher() {
  if (m_emailDispatcher) return;
  m_emailDispatcher = AdvNew<TEmailDispatcher>();
  PublishEmailAccount();
  m_emailDispatcher->SetOnSendFailed([this](const TEmailTask& task, const std::exception& error) {
    // The dispatcher's thread: the text is only recorded; the main thread
    // reports it through the engine's error handler at the next refresh.
    std::lock_guard lock(m_mailErrorsLock);
    m_mailErrors.push_back("Unable to send e-mail \"" + task.Subject() + "\": " + ErrorText(error));
  });
  // The engine's thread: a relay too slow for the alerts leaves no room in
  // the queue, and the e-mail is not sent at all.
  m_emailDispatcher->SetOnDropped([this](const TEmailTask& task) {
    std::lock_guard lock(m_mailErrorsLock);
    m_mailErrors.push_back("Unable to send e-mail \"" + task.Subject() +
                           "\": the mail server does not take the e-mails as fast as they come");
  });
  // The dispatcher's thread: an alert e-mail the relay took leaves its mark.
  m_emailDispatcher->SetOnSent([this](const TEmailTask& task) {
    m_mailedAlerts.Record(task.Mark());  // none for other e-mails
  });
  m_monitor->SetEmailDispatcher(m_emailDispatcher.Get());
  m_dispatcherRunner = AdvNew<TAdvTaskAdapter>(m_emailDispatcher.Get());
  m_dispatcherRunner->Run();
}

void TVexa::StopDispatcher() {
  if (m_dispatcherRunner) {
    m_dispatcherRunner->Terminate();
    m_dispatcherRunner.Reset();
  }
  // E-mails the relay had not taken by now (queued, or folded into a digest
  // while the queue was full) go unsent: the user is told how many.
  if (m_emailDispatcher) {
    ReportMailErrors();
    if (const uint64_t unsent = m_emailDispatcher->PendingCount(); unsent > 0 && m_windows)
      m_windows->ShowError("Error", "Unable to send " + std::to_string(unsent) +
                                        " alert e-mails before shutdown: the mail server does "
                                        "not take the e-mails as fast as they come");
  }
  if (m_monitor) m_monitor->SetEmailDispatcher(nullptr);
  m_emailDispatcher.Reset();
}

// ---------------------------------------------------------------------------
// The run

void TVexa::ProcessMessages() {
  // The other programs' notices about the shared data files.
  if (m_sharedFiles && m_sharedFiles->HasWindow()) {
    try {
      m_sharedFiles->DispatchMessages(0);
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
}

void TVexa::Run() {
  while (!Terminated()) {
    ProcessMessages();
    const bool backlog = Tick();
    if (Terminated()) break;
    m_windows->Wait(NextWait(backlog));
  }
  // The interface sees what the last cycles did before shutdown begins.
  RefreshViews();
}

uint32_t TVexa::NextWait(bool backlog) {
  if (!m_backToBack || m_suspended) return kCycleInterval;
  // Hits the thread pushed since the cycle looked are taken at once.
  if (backlog || (m_monitor && m_monitor->HasQueuedHits())) return 0;
  // The ring ran dry while its thread refills it, or while the files still
  // hold records its last pass left (the thread is asked for them now): a
  // moment, not a cycle.
  if (m_monitor && (m_monitor->IsRefilling() || m_monitor->RequestRefills())) {
    if (!m_hitsWake) return kRefillWait;
    return m_monitor->ArmHitsWake(m_hitsWake) ? kRefillWaitWoken : 0;
  }
  return kCycleInterval;
}

bool TVexa::Tick() {
  // A message box shown by this tick (an engine error) runs its own event
  // loop, in which the desktop program's timer may fire again: that tick
  // must not start a cycle inside the one under way.
  if (m_ticking) return false;
  m_ticking = true;
  struct TTickEnd {
    bool& Flag;
    ~TTickEnd() { Flag = false; }
  } tickEnd{m_ticking};
  // Behind before the cycle: a backlog this cycle works off whole counts.
  NoteBehind(platform::TickCount());
  bool backlog = false;
  if (!m_suspended) backlog = ProcessCycle();
  const uint32_t now = platform::TickCount();
  // A tick count below the last one (it went backwards) refreshes at once.
  if (now < m_lastRefresh || now - m_lastRefresh >= kRefreshInterval) {
    m_lastRefresh = now;
    RefreshViews();
  }
  if (now < m_lastSave || now - m_lastSave >= kSaveInterval || CaughtUpWithBacklog(now)) {
    m_lastSave = now;
    SaveState();
  }
  m_windows->Ticked(*this, backlog);
  return backlog;
}

void TVexa::NoteBehind(uint32_t now) {
  if (m_catchingUp || m_monitor->CaughtUp()) return;
  m_catchingUp = true;
  m_catchUpStart = now;
}

bool TVexa::CaughtUpWithBacklog(uint32_t now) {
  // A crash replays everything read since the last save: once a backlog
  // that took a while is worked off, its read positions are saved at once
  // rather than up to five minutes later.
  NoteBehind(now);
  if (!m_catchingUp || !m_monitor->CaughtUp()) return false;
  m_catchingUp = false;
  return now - m_catchUpStart >= m_catchUpSaveAfter;
}

bool TVexa::ProcessCycle() {
  try {
    return m_monitor->ProcessCycle();
  } catch (const std::exception& error) {
    HandleException(error);
    return false;
  }
}

void TVexa::RefreshViews() {
  try {
    m_monitor->SetUserReports(m_windows->ShowsUserReports());
    m_monitor->RefreshStatus();
    ReportMailErrors();
    m_windows->Refresh(*this, m_monitor->AlertRaised());
  } catch (const std::exception& error) {
    HandleException(error);
  }
  m_monitor->ClearFlags();
}

void TVexa::ReportMailErrors() {
  std::vector<std::string> errors;
  {
    std::lock_guard lock(m_mailErrorsLock);
    errors.swap(m_mailErrors);
  }
  if (errors.empty()) return;
  // A mail server that is down fails the e-mail of every alert: one message
  // a refresh, which counts the others, not a message each.
  std::string text = errors.front();
  if (errors.size() > 1)
    text += " (and " + std::to_string(errors.size() - 1) + " more e-mails could not be sent)";
  m_windows->ShowError("Error", text);
}

void TVexa::ResetActivity() {
  m_monitor->Reset();
  TMonitorFolders& inputs = m_monitor->Inputs();
  for (int i = 0; i < inputs.Count(); ++i) {
    // Each of these takes the input's tree lock itself.
    TMonitorFolder& input = *inputs.Input(i);
    input.SkipToEnd();
    input.ClearIssues();
    input.Rescan();
  }
  SetStartTime(AdvNow());
  RefreshViews();
}

void TVexa::Shutdown() {
  Terminate();
}

void TVexa::ShowStatusWindow() {
  m_windows->ShowStatusWindow();
}

void TVexa::ShowSummary() {
  m_windows->ShowSummary({});
}

void TVexa::ShowSummaryFor(const std::string& name) {
  m_windows->ShowSummary(name);
}

void TVexa::ShowConfiguration() {
  m_windows->ShowConfiguration();
}

void TVexa::ShowOptions() {
  m_windows->ShowOptions();
}

void TVexa::OptionsChanged() {
  // The user folder table may name folders that do not exist yet; the mail
  // dispatcher reads a published copy of the account, never the settings.
  ForceFolders({"Triggers", "Profiles", "Aliases", "Loaders", "Sounds", "Default Triggers",
                "Default Profiles", "Default Aliases", "Default Loader", "State", "Temp"});
  PublishEmailAccount();
  RefreshViews();
}

void TVexa::ShowAbout() {
  m_windows->ShowAbout();
}

void TVexa::ShowHelp() {
  m_windows->ShowHelp();
}

void TVexa::ShowLatestAlert(TAlert* alert) {
  m_windows->ShowLatestAlert(alert);
}

void TVexa::ShowDetails(TDetailKind kind, const std::string& name, int selected) {
  m_windows->ShowDetails(int(kind), name, selected);
}

void TVexa::ShowQuickAlias(const std::string& name) {
  m_windows->ShowQuickAlias(name);
}

void TVexa::ShowInputWizard() {
  m_windows->ShowInputWizard();
}

void TVexa::ShowQuickProfile(const std::vector<std::string>& keywords) {
  m_windows->ShowQuickProfile(keywords);
}

void TVexa::SendMail(const std::string& address, const std::string& subject,
                     const std::string& body) {
  m_windows->SendMail(address, subject, body);
}

void TVexa::ToggleSuspend() {
  m_suspended = !m_suspended;
  m_suspendText = m_suspended ? "&Unsuspend" : "&Suspend";
}

void TVexa::SetAllInputsEnabled(bool enabled) {
  TMonitorFolders& inputs = m_monitor->Inputs();
  for (int i = 0; i < inputs.Count(); ++i) inputs.Input(i)->SetEnabled(enabled);
  m_configurationChanged = true;
  RefreshViews();
}

// ---------------------------------------------------------------------------
// Shutdown

void TVexa::Finalise() {
  if (m_finalised) return;
  m_finalised = true;
  // 1-2: the threads stop before anything they use goes. The inputs' go
  // first: the hits their rings still hold were read (the saved positions
  // are past them) and are taken in while the store and the dispatcher are
  // still there.
  if (m_monitor) {
    try {
      m_monitor->StopInputs();
    } catch (const std::exception& error) {
      HandleException(error);
    }
    // The windows show what came in since the last refresh, those hits'
    // alerts among it.
    if (Started()) RefreshViews();
  }
  StopDispatcher();
  if (m_monitor) {
    try {
      m_monitor->Close();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
  // 3.
  if (m_windows) m_windows->CloseWindows();
  // 4: only a completed start-up saves; a failed one would write its empty
  // or half-loaded objects over the user's files.
  if (Started()) SaveAll();
  // 5.
  if (m_sharedFiles) {
    m_sharedFiles->DisconnectTables();
    m_sharedFiles->DestroyWindow();
    m_sharedFiles.Reset();
  }
  // The engine's inputs hold loader objects whose code lies in the
  // plug-ins: the engine goes before the plug-ins are unloaded.
  FreeEngine();
  if (m_libraries) {
    std::vector<std::string> problems;
    m_libraries->UnloadAll(problems);
    m_libraries.Reset();
  }
  UnlockInstance();
  UnregisterGlobal();
}

// ---------------------------------------------------------------------------

void RegisterVexaClasses() {
  RegisterCoreClasses();
  RegisterClassifyClasses();
  RegisterMonitorFolderClasses();
  RegisterHitClasses();
  RegisterMonitorClasses();
  AdvFactory().RegisterAll(ActivityClasses());
  RegisterMailClasses();
  RegisterDocumentClasses();
  RegisterExtensionClasses();
  RegisterAlertClasses();
  AdvFactory().RegisterAll(AppSettingsClasses());
  AdvFactory().RegisterAll(
      {&TPaths::ClassInfo, &TAdvApplication::ClassInfo, &TVarnex::ClassInfo, &TVexa::ClassInfo});
}
