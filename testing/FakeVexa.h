// TFakeVexa: the application as a window sees it (TVexaCommands), for window
// tests. It holds a real engine, never opened (its inputs, issues, alert
// groups, user reports and tables are real and can be filled by the test),
// real settings and extensions, and records every command it is given by
// name ("RefreshViews", "ShowSummaryFor:alice" ...), doing only what a test
// can check without the rest of the program: ToggleSuspend switches the flag
// and its caption, RefreshViews refreshes the engine's status, the busy and
// progress counters count. The folder table, the run-at-logon entry and the
// application folder are plain values a test sets and reads; OptionsChanged
// is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Paths.h"
#include "app/VexaCommands.h"
#include "core/AdvObjects.h"

class TFakeVexa : public TVexaCommands {
 public:
  TFakeVexa();
  ~TFakeVexa() override;

  // Every command given, in order.
  std::vector<std::string> Commands;
  // Errors given to HandleException.
  std::vector<std::string> Errors;
  // Whether the last command recorded is `name`.
  bool LastCommandIs(const std::string& name) const {
    return !Commands.empty() && Commands.back() == name;
  }

  TMonitor& Engine() const override { return *m_engine; }
  TSettings& Settings() const override { return *m_settings; }
  TVexaExtensions& Extensions() const override { return *m_extensions; }
  TPaths& Folders() const override { return *m_folders; }
  TEmailDispatcher* EmailDispatcher() const override { return nullptr; }
  bool Suspended() const override { return m_suspended; }
  const std::string& SuspendText() const override { return m_suspendText; }
  double StartTime() const override { return m_startTime; }
  void SetStartTime(double value) { m_startTime = value; }

  void RefreshViews() override;
  void ResetActivity() override { Commands.push_back("ResetActivity"); }
  void ToggleSuspend() override;
  void SetAllInputsEnabled(bool enabled) override;
  void SaveState() override { Commands.push_back("SaveState"); }
  void SaveAll() override { Commands.push_back("SaveAll"); }
  void Shutdown() override { Commands.push_back("Shutdown"); }
  void HandleException(const std::exception& error) override;

  void ShowStatusWindow() override { Commands.push_back("ShowStatusWindow"); }
  void ShowSummary() override { Commands.push_back("ShowSummary"); }
  void ShowSummaryFor(const std::string& name) override {
    Commands.push_back("ShowSummaryFor:" + name);
  }
  void ShowConfiguration() override { Commands.push_back("ShowConfiguration"); }
  void ShowInputWizard() override { Commands.push_back("ShowInputWizard"); }
  void ShowOptions() override { Commands.push_back("ShowOptions"); }
  void ShowAbout() override { Commands.push_back("ShowAbout"); }
  void ShowHelp() override { Commands.push_back("ShowHelp"); }
  void ShowLatestAlert(TAlert* alert) override;
  void ShowDetails(TDetailKind kind, const std::string& name, int selected) override {
    static const char* const kKinds[] = {"Users", "Alerts", "Issues"};
    Commands.push_back(std::string("ShowDetails:") + kKinds[int(kind)] + ":" + name + ":" +
                       std::to_string(selected));
  }
  void ShowQuickAlias(const std::string& name) override {
    Commands.push_back("ShowQuickAlias:" + name);
  }
  void ShowQuickProfile(const std::vector<std::string>& keywords) override {
    std::string text = "ShowQuickProfile";
    for (const std::string& keyword : keywords) text += ":" + keyword;
    Commands.push_back(text);
  }
  void SendMail(const std::string& address, const std::string& subject,
                const std::string& body) override {
    Commands.push_back("SendMail:" + address);
  }

  TPaths& UserFolders() const override { return *m_folders; }
  // Default folders under DefaultFoldersRoot (empty: "/defaults/").
  void DefaultUserFolders(TPaths& folders) const override;
  const std::string& ApplicationFolder() const override { return AppFolder; }
  bool IsRunAtLogon() override { return RunAtLogon; }
  void SetRunAtLogon(bool enabled) override { RunAtLogon = enabled; }
  void OptionsChanged() override { Commands.push_back("OptionsChanged"); }
  std::string AppFolder = "/opt/vexa/";
  std::string DefaultFoldersRoot;
  bool RunAtLogon = false;

  void SetBusy(bool busy) override;
  bool IsBusy() const override { return m_busy > 0; }
  void BeginProgress(int64_t total) override;
  void StepProgress() override { ++ProgressPosition; }
  void EndProgress() override;
  void RequestCancel() override { m_cancel = true; }
  bool Cancelled() const override { return m_cancel; }
  int64_t ProgressPosition = 0;
  int64_t ProgressTotal = 0;

 private:
  TAdvRef<TMonitor> m_engine;
  TAdvRef<TSettings> m_settings;
  TAdvRef<TVexaExtensions> m_extensions;
  TAdvRef<TPaths> m_folders;
  bool m_suspended = false;
  std::string m_suspendText = "&Suspend";
  double m_startTime = 0;
  int m_busy = 0;
  bool m_cancel = false;
};
