/*
 * Runs a screenshot tour, one step per call, where each step saves what the previous step opened
 * and then opens the next window or dialog. Steps must come in order from 0, with time to paint
 * between calls. The statics alertGroup and alertPosition carry the alert chosen in step 3 over to
 * step 4. Steps 1 to 3 need the summary window opened in step 0 and return false without it. Any
 * step outside 0 to 6 returns false, which ends the tour.
 */
#include "ui/desktop/SummaryTour.h"

#include <QPixmap>

#include "activity/Reports.h"
#include "alerts/Alerts.h"
#include "app/Vexas.h"
#include "engine/Monitors.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/dialogs/DetailDialog.h"
#include "ui/dialogs/VexaDialogs.h"
#include "ui/summary/DetailView.h"
#include "ui/summary/SummaryWindow.h"

namespace {

// The user with the most sessions (the deepest drill-down), or "".
std::string BusiestUser(const TMonitor& engine) {
  std::string best;
  int sessions = 0;
  engine.Users().ForEach([&](TAdvHashable* entry) {
    const auto* user = static_cast<TUser*>(entry);
    // Strict > keeps the first user on a tie; when no user has a session, the result stays "".
    if (user->Sessions().Count() > sessions) {
      sessions = user->Sessions().Count();
      best = user->Name();
    }
  });
  return best;
}

// The alert group and position of an alert with stored hits, else of any.
bool AlertWithHits(const TMonitor& engine, std::string& group, int& position) {
  const TGroups& groups = engine.Groups();
  bool found = false;
  for (int g = 0; g < groups.GroupCount(); ++g)
    for (int a = 0; a < groups.Group(g)->Count(); ++a) {
      // The first alert seen is taken as a fallback. It is replaced by, and returns at, the first
      // alert with hits: with group A's alert 0 empty and group B's alert 2 hit, A/0 is set first,
      // then B/2 returns true. False means no group holds any alert, and group and position are
      // then untouched.
      if (!found || groups.Group(g)->Alert(a)->Hits().MemberCount() > 0) {
        group = groups.Group(g)->Name();
        position = a;
        if (groups.Group(g)->Alert(a)->Hits().MemberCount() > 0) return true;
        found = true;
      }
    }
  return found;
}

void SaveDialog(TDesktopWindows& windows, TDetailKind kind, const std::string& name,
                const std::function<void(const QPixmap&, const std::string&)>& save,
                const std::string& file) {
  // When no dialog of that kind and name is open, nothing is saved and nothing is reported.
  if (TdlgDetails* dialog = windows.Dialogs()->Find(kind, name)) save(dialog->grab(), file);
}

}  // namespace

bool SummaryTourStep(int step, TVexa& app, TDesktopWindows& windows,
                     const std::function<void(const QPixmap&, const std::string&)>& save) {
  TMonitor& engine = app.Monitor();
  // These persist across calls and across tours, so a tour that finds no alert reuses the previous
  // group.
  static std::string alertGroup;
  static int alertPosition = 0;
  TfrmSummary* summary = windows.SummaryWindow();
  switch (step) {
    case 0:
      app.ShowSummary();
      // The pointer is fetched again because ShowSummary may only now have created the window.
      if ((summary = windows.SummaryWindow())) summary->resize(760, 440);
      return true;
    case 1:
      if (!summary) return false;
      save(summary->grab(), "summary-users.png");
      // The bars, sorted by hits, busiest first.
      summary->SetBars(true);
      summary->View()->OnColumnClick(3);
      summary->View()->OnColumnClick(3);
      save(summary->grab(), "summary-bars.png");
      summary->SetBars(false);
      // Opening the busiest user's link moves the window to that user's sessions, which step 2
      // saves.
      summary->OpenLink(BusiestUser(engine));
      return true;
    case 2:
      if (!summary) return false;
      save(summary->grab(), "summary-sessions.png");
      // The session with the most sites.
      if (const TSessionList& sessions = summary->Pages().Sessions(); sessions.Count() > 0) {
        // Strict > keeps the earliest session on a tie; the session's link is its Start value as
        // text.
        int best = 0;
        for (int i = 1; i < sessions.Count(); ++i)
          if (sessions.Session(i)->Sites().Count() > sessions.Session(best)->Sites().Count())
            best = i;
        summary->OpenLink(std::to_string(sessions.Session(best)->Start()));
      }
      return true;
    case 3:
      if (!summary) return false;
      save(summary->grab(), "summary-sites.png");
      summary->close();
      // With no alert, no dialog opens and step 4 saves nothing.
      if (AlertWithHits(engine, alertGroup, alertPosition))
        app.ShowDetails(TDetailKind::Alerts, alertGroup, alertPosition);
      return true;
    case 4:
      SaveDialog(windows, TDetailKind::Alerts, alertGroup, save, "dialog-alert.png");
      app.ShowDetails(TDetailKind::Users, "Active Users", 0);
      return true;
    case 5:
      // The dialog follows its user, to "Idle Users" if the gap ran out.
      SaveDialog(windows, TDetailKind::Users, "Active Users", save, "dialog-user.png");
      SaveDialog(windows, TDetailKind::Users, "Idle Users", save, "dialog-user.png");
      app.ShowDetails(TDetailKind::Issues, "Input Issues", -1);
      return true;
    case 6:
      SaveDialog(windows, TDetailKind::Issues, "Input Issues", save, "dialog-issue.png");
      windows.Dialogs()->CloseAll();
      return true;
    default:
      return false;
  }
}
