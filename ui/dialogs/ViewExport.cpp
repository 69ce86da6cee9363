#include "ui/dialogs/ViewExport.h"

#include <algorithm>
#include <cstdio>

#include "activity/Users.h"
#include "core/AdvAscii.h"
#include "documents/AdvCharts.h"
#include "documents/AdvHTMLs.h"
#include "documents/AfsVolumes.h"
#include "documents/Generators.h"
#include "documents/ListViewTables.h"

namespace {

constexpr int64_t kSecondsPerHour = 3600;

int64_t FloorDiv(int64_t value, int64_t by) {
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}

void ExportHtml(const std::string& path, const std::string& title, const std::string& header,
                const TListViewSource& view, TAdvChart* chart) {
  const size_t cut = path.find_last_of('/');
  auto folder = AdvNew<TWindowsVolume>(cut == std::string::npos ? "./" : path.substr(0, cut + 1),
                                       TAfsVolume::kModeCreate);
  folder->OpenFolder();
  auto page = AdvNew<TAdvHTML>();
  page->SetFolder(folder.Get());
  page->SetFileName(cut == std::string::npos ? path : path.substr(cut + 1));
  page->SetTitle(title);
  page->Open();
  try {
    page->SetStyle("Heading").Paragraph(title);
    // The header's lines end in CR alone; the page breaks lines at CR LF.
    std::string lines;
    for (size_t i = 0; i < header.size(); ++i) {
      lines += header[i];
      if (header[i] == '\r' && (i + 1 == header.size() || header[i + 1] != '\n')) lines += '\n';
    }
    page->Paragraph(lines);
    if (chart && chart->Picture.IsValid()) page->Chart(*chart);
    auto table = AdvNew<TListViewTable>(view);
    page->Table(*table);
  } catch (...) {
    page->Close();
    throw;
  }
  page->Close();
}

}  // namespace

bool IsHtmlFileName(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string_view extension(path.data() + dot + 1, path.size() - dot - 1);
  return SameTextAscii(extension, "htm") || SameTextAscii(extension, "html");
}

void ExportView(const std::string& path, const std::string& title, const std::string& header,
                const TListViewSource& view, TAdvChart* chart) {
  if (IsHtmlFileName(path)) {
    ExportHtml(path, title, header, view, chart);
    return;
  }
  WriteTextReport(path, title, header, view);
}

void WriteTextReport(const std::string& path, const std::string& title, const std::string& header,
                     const TListViewSource& view) {
  auto generator = AdvNew<TGenerator>();
  generator->Path = path;
  generator->Title = title;
  generator->Open();
  try {
    generator->Text(header);
    generator->Table(view);
  } catch (...) {
    generator->Close();
    throw;
  }
  generator->Close();
}

double THourlyHits::Largest() const {
  double largest = 0;
  for (double value : Hits) largest = std::max(largest, value);
  return largest;
}

THourlyHits HourlyHits(const TUser& user, int64_t boundarySeconds, int64_t nowSeconds) {
  THourlyHits result;
  const TSessions& sessions = user.Sessions();
  if (sessions.Count() == 0) return result;
  const int64_t lastHour = FloorDiv(nowSeconds, kSecondsPerHour);
  int64_t firstHour =
      FloorDiv(std::max(boundarySeconds, sessions.GetSession(0)->Start()), kSecondsPerHour);
  firstHour = std::clamp(firstHour, lastHour - kMostChartHours + 1, lastHour);
  result.FirstHour = firstHour;
  result.Hits.assign(size_t(lastHour - firstHour + 1), 0.0);
  const int64_t from = firstHour * kSecondsPerHour;
  const int64_t to = (lastHour + 1) * kSecondsPerHour;  // exclusive
  for (int i = 0; i < sessions.Count(); ++i) {
    const TSession& session = *sessions.GetSession(i);
    const int64_t start = session.Start();
    const int64_t finish = session.Finish();
    const double hits = session.Hits();
    if (finish < from || start >= to || hits <= 0) continue;
    if (finish == start) {
      result.Hits[size_t(FloorDiv(start, kSecondsPerHour) - firstHour)] += hits;
      continue;
    }
    const double span = double(finish - start);
    for (int64_t hour = std::max(FloorDiv(start, kSecondsPerHour), firstHour);
         hour <= std::min(FloorDiv(finish, kSecondsPerHour), lastHour); ++hour) {
      const int64_t low = std::max(start, hour * kSecondsPerHour);
      const int64_t high = std::min(finish, (hour + 1) * kSecondsPerHour);
      if (high > low) result.Hits[size_t(hour - firstHour)] += hits * double(high - low) / span;
    }
  }
  return result;
}

std::string HourLabel(int64_t hour) {
  // Days since 1899-12-30 to a civil date (proleptic Gregorian).
  const int64_t days = FloorDiv(hour, 24) - 25569 + 719468;  // 1970-01-01 is day 25569
  const int64_t era = FloorDiv(days, 146097);
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d %02d:00", day, month,
                int(hour - FloorDiv(hour, 24) * 24));
  return text;
}

TAdvRef<TAdvChart> HourlyChart(const THourlyHits& hits, const std::string& userName) {
  auto chart = AdvNew<TAdvChart>();
  chart->Title = "Hits per hour of " + userName;
  chart->XAxisTitle = "Hour";
  chart->YAxisTitle = "Hits";
  for (size_t i = 0; i < hits.Hits.size(); ++i)
    chart->Points.push_back({hits.Hits[i], HourLabel(hits.FirstHour + int64_t(i))});
  return chart;
}
