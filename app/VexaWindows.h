// TVexaWindows: everything the application object asks of its user
// interface. The desktop program implements it with its windows; the
// headless monitor with lines on standard output and standard error. The
// application object never reaches a window any other way, so it runs and
// is tested without a display.
//
// The windows reach back through TVexaCommands (VexaCommands.h), which
// Started, Refresh and Ticked hand them.
//
// Thread safety: every call comes from the main thread, the one that runs
// the application object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TAlert;
class TSettings;
class TVexaCommands;

class TVexaWindows {
 public:
  virtual ~TVexaWindows() = default;

  // --- Start-up
  // A step of start-up ("Loading settings...") for the splash screen.
  virtual void ShowStartupText(const std::string& text) = 0;
  // Waits for the splash screen to finish; false when the user dismissed it
  // without confirming, which ends start-up.
  virtual bool SplashFinished() { return true; }
  // Start-up completed: create the controller (tray icon and menu) and show
  // the status window, and the configuration window too when no input is
  // enabled.
  virtual void Started(TVexaCommands& application, bool anyInputEnabled) {}

  // --- Messages
  // An error box with this title and text.
  virtual void ShowError(const std::string& title, const std::string& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& title, const std::string& question) = 0;

  // --- The run
  // A display refresh (every 500 ms): update the open windows from the
  // engine's status; `alertRaised` tells whether an alert was raised since
  // the last refresh.
  virtual void Refresh(TVexaCommands& application, bool alertRaised) {}
  // Whether a view shows the active and idle users: without one the
  // refresh leaves those reports empty.
  virtual bool ShowsUserReports() const { return true; }
  // After every timer tick; `backlog` tells whether hits still wait.
  virtual void Ticked(TVexaCommands& application, bool backlog) {}
  // Waits up to `milliseconds` for the next tick, handling the interface's
  // own events meanwhile (0: only those already waiting). Only a program
  // whose loop is the application's Run calls it (the console); the desktop
  // program's own event loop calls Tick instead. By default it sleeps.
  virtual void Wait(uint32_t milliseconds);

  // --- The windows behind the program-wide commands. Each default tells
  // the user plainly that this program has no such window.
  virtual void ShowStatusWindow() { NotAvailable("The status window"); }
  virtual void ShowSummary(const std::string& name) { NotAvailable("The summary window"); }
  virtual void ShowConfiguration() { NotAvailable("The configuration window"); }
  virtual void ShowInputWizard() { NotAvailable("The input wizard"); }
  virtual void ShowOptions() { NotAvailable("The options dialog"); }
  virtual void ShowAbout() { NotAvailable("The about box"); }
  virtual void ShowHelp() { NotAvailable("The help"); }
  virtual void ShowLatestAlert(TAlert* alert) { NotAvailable("The alert details"); }
  // kind: 0 users, 1 alerts, 2 issues (TVexaCommands::TDetailKind).
  virtual void ShowDetails(int kind, const std::string& name, int selected) {
    NotAvailable("The detail dialogs");
  }
  virtual void ShowQuickAlias(const std::string& name) { NotAvailable("The quick alias dialog"); }
  virtual void ShowQuickProfile(const std::vector<std::string>& keywords) {
    NotAvailable("The quick profile dialog");
  }
  virtual void SendMail(const std::string& address, const std::string& subject,
                        const std::string& body) {
    NotAvailable("Sending an e-mail from a window");
  }

  // --- Shutdown
  // Records the positions of the windows still open in the settings.
  virtual void StorePositions(TSettings& settings) {}
  // Closes and frees every window.
  virtual void CloseWindows() {}

 protected:
  // "<what> is not available in this program." as an error.
  virtual void NotAvailable(const std::string& what);
};
