// TConsoleWindows: the user interface of the headless monitor. Alerts go to
// standard output as one line each; input issues and errors go to standard
// error, each once while it lasts. Nothing is asked: every question is
// answered No. The run ends on SIGINT or SIGTERM (everything is then saved
// as at any shutdown) or, in until-idle mode, once the work is done: every
// enabled input has read what its folder holds, the queues are empty and the
// alert e-mails handed to the dispatcher were dealt with.
//
// While a backlog is worked off and standard error is a terminal, a progress
// line (bytes left, hits per second, time left) is redrawn a few times a
// second; never when standard error is not a terminal.
//
// Thread safety: main thread only (the application object's).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/IdleWatch.h"
#include "app/StatusFeed.h"
#include "app/VexaWindows.h"
#include "core/AdvObjects.h"

class TSettings;

class TConsoleWindows : public TVexaWindows {
 public:
  TConsoleWindows(std::ostream& out, std::ostream& err);

  // Ends the run once everything is done (run --until-idle).
  void SetUntilIdle(bool value) { m_untilIdle = value; }
  // Shows the progress line (only meant for a terminal).
  void SetProgress(bool value) { m_progress = value; }
  // Prints the start-up steps on standard error.
  void SetVerbose(bool value) { m_verbose = value; }

  void ShowStartupText(const std::string& text) override;
  void ShowError(const std::string& title, const std::string& text) override;
  bool Confirm(const std::string& title, const std::string& question) override { return false; }
  void Started(TVexaCommands& application, bool anyInputEnabled) override;
  void Refresh(TVexaCommands& application, bool alertRaised) override;
  // Lines on a console show no user lists.
  bool ShowsUserReports() const override { return false; }
  void Ticked(TVexaCommands& application, bool backlog) override;
  void Wait(uint32_t milliseconds) override;
  void CloseWindows() override;

  // The inputs that stopped over a failure, as the last refresh found them:
  // one line each naming the input, the failure and where it lies.
  const std::vector<std::string>& StoppedInputs() const { return m_stopped; }

  // Counts for the summary line.
  int64_t AlertCount() const { return m_alerts; }
  int64_t IssueCount() const { return m_issues; }
  int64_t ErrorCount() const { return m_errors; }

  // The progress line: bytes left, hits per second (when `rate` is not
  // negative) and the time left (when `byteRate` is positive), in the
  // settings' units and the machine's formats.
  static std::string ProgressLine(const TSettings& settings, int64_t left, double rate,
                                  double byteRate);
  // "hits: N accepted, M filtered; alerts: A; issues: I".
  static std::string SummaryLine(int64_t accepted, int64_t filtered, int64_t alerts,
                                 int64_t issues);
  // A message's text on one line: CR/LF pairs become blanks, and every other
  // control byte is shown escaped ("\t", "\x1b"), so that no text from a log
  // line can drive the terminal.
  static std::string OneLine(const std::string& text);

 private:
  void PrintNewAlerts(TVexaCommands& application);
  void PrintNewIssues(TVexaCommands& application);
  void NoteStoppedInputs(TVexaCommands& application);
  void DrawProgress(TVexaCommands& application);
  void ClearProgress();

  std::ostream& m_out;
  std::ostream& m_err;
  bool m_untilIdle = false;
  bool m_progress = false;
  bool m_verbose = false;
  bool m_started = false;

  int64_t m_alerts = 0;
  int64_t m_issues = 0;
  int64_t m_errors = 0;
  std::vector<std::string> m_stopped;
  TStatusFeed m_feed;
  TIdleWatch m_idle;

  // Progress.
  uint32_t m_lastDraw = 0;
  uint32_t m_rateTick = 0;
  int64_t m_rateHits = 0;
  double m_rate = 0;        // hits per second, smoothed
  int64_t m_rateLeft = -1;  // the backlog at the last sample; -1 before the first
  double m_byteRate = 0;    // backlog bytes read per second, smoothed
  bool m_progressShown = false;
};
