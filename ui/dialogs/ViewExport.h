// Exporting a view to a file the user chose, and the hits-per-hour figures
// of a user that the users dialog charts.
//
// A file whose name ends in ".htm" or ".html" (any case) becomes an HTML
// page: the header as a paragraph, the chart as a picture when one is given,
// and the view's table; its picture goes into "<file>_files/". Any other
// name gets the plain-text report of the e-mails.
//
// The hourly figures come from the user's sessions, which keep their span
// and hit count but not the time of each hit: a session's hits are spread
// over the hours it spans in proportion to the time it spent in each (a
// session within one hour puts all of them there).
//
// No Qt here: tested without a display.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/AdvObjects.h"

class TAdvChart;
class TListViewSource;
class TUser;

// Writes the view to `path` (see the file comment); raises the document
// and folder errors.
void ExportView(const std::string& path, const std::string& title, const std::string& header,
                const TListViewSource& view, TAdvChart* chart = nullptr);
// The plain-text report of the view (header, table, signature) at `path`;
// raises the document and folder errors, keeping what was written.
void WriteTextReport(const std::string& path, const std::string& title, const std::string& header,
                     const TListViewSource& view);
// Whether `path` names an HTML file.
bool IsHtmlFileName(const std::string& path);

struct THourlyHits {
  int64_t FirstHour = 0;     // hours since 1899-12-30 00:00 (local)
  std::vector<double> Hits;  // one value per hour from FirstHour on
  double Largest() const;
};

// At most this many hours are charted (the latest ones).
constexpr int64_t kMostChartHours = 24 * 14;

// The user's hits per hour from the later of the retention boundary and
// the first session's start, up to the hour of `nowSeconds` (both on the
// hit time scale, seconds since 1899-12-30 local).
THourlyHits HourlyHits(const TUser& user, int64_t boundarySeconds, int64_t nowSeconds);
// "dd/mm hh:00" of an hour, with the settings' separators left to the caller.
std::string HourLabel(int64_t hour);
// The figures as a document chart (without its picture).
TAdvRef<TAdvChart> HourlyChart(const THourlyHits& hits, const std::string& userName);
