// The screenshot tour's pictures of the summary window and the detail
// dialogs, one step per call (the tour's timer gives the windows time to
// paint between steps):
//   summary-users.png, summary-sessions.png, summary-sites.png   the three
//                         pages, down through the busiest user's session
//                         with the most sites
//   summary-bars.png      the users page with its bars, sorted by hits
//   dialog-alert.png      an alerts dialog, with the hits behind the alert
//                         when an alert has stored hits
//   dialog-user.png       a users dialog with its hourly chart
//   dialog-issue.png      the input issues dialog
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

class QPixmap;
class TDesktopWindows;
class TVexa;

// Runs step `step` (from 0); false once every picture was taken.
bool SummaryTourStep(int step, TVexa& application, TDesktopWindows& windows,
                     const std::function<void(const QPixmap&, const std::string&)>& save);
