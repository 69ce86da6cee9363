#include "app/ConsoleWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "app/Vexas.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "mail/EmailTasks.h"
#include "monitor/MonitorFolders.h"
#include "monitor/VexaIssues.h"
#include "platform/Clock.h"
#include "platform/Signals.h"

namespace {
constexpr uint32_t kProgressInterval = 250;
// Rates are measured over this many milliseconds.
constexpr uint32_t kRateInterval = 500;

}  // namespace

TConsoleWindows::TConsoleWindows(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

std::string TConsoleWindows::OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    // Log data reaches the terminal: an escape sequence in a user name must
    // show as text, never recolour or move the terminal's cursor.
    if (c == '\t') {
      line += "\\t";
    } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
      static constexpr char kHex[] = "0123456789abcdef";
      line += "\\x";
      line += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      line += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string TConsoleWindows::SummaryLine(int64_t accepted, int64_t filtered, int64_t alerts,
                                         int64_t issues) {
  return "hits: " + std::to_string(accepted) + " accepted, " + std::to_string(filtered) +
         " filtered; alerts: " + std::to_string(alerts) + "; issues: " + std::to_string(issues);
}

std::string TConsoleWindows::ProgressLine(const TSettings& settings, int64_t left, double rate,
                                          double byteRate) {
  std::string line = settings.FormatSizeWithUnit(left) + " left";
  // The rates are told once they were measured.
  if (rate >= 0) line += ", " + settings.FormatCount(int64_t(std::llround(rate))) + " hits/s";
  if (byteRate > 0)
    line += ", " + ElapsedText(int64_t(double(left) / byteRate) * 1000, settings.FormatSettings()) +
            " to go";
  return line;
}

void TConsoleWindows::ShowStartupText(const std::string& text) {
  if (m_verbose) m_err << text << std::endl;
}

void TConsoleWindows::ShowError(const std::string& title, const std::string& text) {
  ClearProgress();
  ++m_errors;
  m_err << "error: " << OneLine(text) << std::endl;
}

void TConsoleWindows::Started(TVexaCommands& application, bool anyInputEnabled) {
  m_started = true;
  // Alerts restored with the users were told in an earlier run: they are
  // known from the start and not printed again.
  application.Engine().RefreshStatus();
  m_feed.NoteListedAlerts(application.Engine());
  m_idle.Start(AdvNow());
  m_rateTick = m_lastDraw = platform::TickCount();
  m_rateHits = 0;
}

void TConsoleWindows::Refresh(TVexaCommands& application, bool alertRaised) {
  PrintNewAlerts(application);
  PrintNewIssues(application);
  NoteStoppedInputs(application);
}

// The run's end reads these: the engine is gone by then. The last refresh
// comes after the inputs' threads have stopped.
void TConsoleWindows::NoteStoppedInputs(TVexaCommands& application) {
  m_stopped.clear();
  TMonitorFolders& inputs = application.Engine().Inputs();
  for (int i = 0; i < inputs.Count(); ++i) {
    TMonitorFolder& input = *inputs.Input(i);
    const TInputIssueState issue = input.IssueState();
    if (!issue.Stopped) continue;
    std::string line = "Input '" + input.Folder().Name() + "' stopped: " + OneLine(issue.Text);
    if (!issue.Details.empty()) line += " (" + OneLine(issue.Details) + ")";
    m_stopped.push_back(std::move(line));
  }
}

void TConsoleWindows::PrintNewAlerts(TVexaCommands& application) {
  const std::vector<TAdvRef<TAlert>> fresh = m_feed.NewAlerts(application.Engine());
  for (const TAdvRef<TAlert>& alert : fresh) {
    ClearProgress();
    ++m_alerts;
    m_out << "alert: " << OneLine(alert->TriggerName()) << " [" << PriorityName(alert->Priority())
          << "] " << OneLine(alert->UserText());
    if (!alert->Description().empty()) m_out << ": " << OneLine(alert->Description());
    m_out << '\n';
  }
  // One flush for the refresh's lines: a backlog raises thousands at a time.
  if (!fresh.empty()) m_out.flush();
}

void TConsoleWindows::PrintNewIssues(TVexaCommands& application) {
  for (const TVexaIssue* issue : m_feed.NewIssues(application.Engine())) {
    ClearProgress();
    ++m_issues;
    m_err << "issue: " << OneLine(issue->Title()) << ": " << OneLine(issue->Text());
    if (!issue->Details().empty()) m_err << " (" << OneLine(issue->Details()) << ")";
    m_err << std::endl;
  }
}

void TConsoleWindows::Ticked(TVexaCommands& application, bool backlog) {
  if (m_progress) DrawProgress(application);
  // The run's final refresh prints the last alerts and issues.
  if (m_untilIdle && !backlog &&
      m_idle.IsIdle(application.Engine(), application.EmailDispatcher(), AdvNow()))
    application.Shutdown();
}

void TConsoleWindows::Wait(uint32_t milliseconds) {
  if (platform::WaitForStop(milliseconds)) {
    if (TAdvApplication* application = AdvApplication()) application->Terminate();
  }
}

void TConsoleWindows::DrawProgress(TVexaCommands& application) {
  const uint32_t now = platform::TickCount();
  if (now - m_lastDraw < kProgressInterval) return;
  m_lastDraw = now;
  const TMonitor& monitor = application.Engine();
  const int64_t left = monitor.Backlog();
  const int64_t hits = monitor.Counters().Accepted + monitor.Counters().Filtered;
  const uint32_t elapsed = now - m_rateTick;
  if (elapsed >= kRateInterval) {
    const double rate = double(hits - m_rateHits) * 1000.0 / double(elapsed);
    m_rate = m_rate == 0 ? rate : 0.5 * m_rate + 0.5 * rate;
    // The backlog shrinks as it is read (and grows when writers add to it):
    // only a shrinking one tells the reading speed.
    if (m_rateLeft >= 0 && m_rateLeft > left) {
      const double bytes = double(m_rateLeft - left) * 1000.0 / double(elapsed);
      m_byteRate = m_byteRate == 0 ? bytes : 0.5 * m_byteRate + 0.5 * bytes;
    }
    m_rateLeft = left;
    m_rateTick = now;
    m_rateHits = hits;
  }
  if (left <= 0 && !monitor.HasQueuedHits()) {
    ClearProgress();
    return;
  }
  const std::string line =
      ProgressLine(application.Settings(), left, m_rateLeft >= 0 ? m_rate : -1, m_byteRate);
  m_err << '\r' << line << "\x1b[K" << std::flush;
  m_progressShown = true;
}

void TConsoleWindows::ClearProgress() {
  if (!m_progressShown) return;
  m_err << "\r\x1b[K" << std::flush;
  m_progressShown = false;
}

void TConsoleWindows::CloseWindows() {
  ClearProgress();
}
