/*
 * Adapts the user, session, site and hit reports to a list view: each list fills its report,
 * declares its columns, supplies headers and footers, sorts, and builds one row of captions (with
 * markup) at a time. Refresh binds a column set, rewrites its headers and footers from the list,
 * then re-sorts by the column marked as sorted. ColumnCount and ColumnInfo read that bound column
 * set, so they only give real answers after Refresh. The hit list sorts a permutation of report
 * indices rather than the report itself, and FillHitList must end with Filled to reset that
 * permutation.
 */
#include "ui/summary/DetailLists.h"

#include <algorithm>
#include <iterator>

#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "core/AdvAscii.h"
#include "core/AdvDates.h"
#include "monitor/HitData.h"
#include "monitor/HitIndicies.h"
#include "monitor/Hits.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzColumns.h"

namespace {

// Session starts are whole seconds; dividing by this gives the day-based value DateTimeCaption
// takes, e.g. a start of 43200 becomes 0.5.
constexpr int64_t kSecondsPerDay = 86400;

// First footer of each list, e.g. a count of 3 gives "Total: 3".
std::string Total(int64_t count) {
  return "Total: " + std::to_string(count);
}

// Direction of a column as the reports take it: 1 ascending, -1 descending.
int DirectionOf(const TZuzColumn& column) {
  // Zero counts as ascending; only a negative direction gives -1.
  return column.Direction() < 0 ? -1 : 1;
}

// Sizes above INT64_MAX are clamped to it, so converting to signed never turns a huge size
// negative for sorting or formatting.
int64_t HitSize(const THit& hit) {
  return int64_t(std::min<uint64_t>(hit.Size(), uint64_t(INT64_MAX)));
}

// Sizes the captions to the list's column count and marks the row as having no image, no failure
// and no bar (each -1 or false) until Row sets them.
void SetCount(TDetailRow& row, size_t columns) {
  row.Captions.resize(columns);
  row.Image = -1;
  row.Failed = false;
  row.Bar = -1;
}

// Images run in protocol order from kDetailProtocolImage, with failed ones offset by
// kDetailFailedImage, e.g. protocol 2 failed gives kDetailProtocolImage + 2 + kDetailFailedImage.
int ProtocolImage(uint8_t protocol, bool failed) {
  return kDetailProtocolImage + protocol + (failed ? kDetailFailedImage : 0);
}

// The first row at or after `from` (wrapping) whose name starts with `text`.
template <class NameOf>
int FindFrom(int count, int from, const std::string& text, NameOf&& nameOf) {
  // An empty search text or an empty list finds nothing.
  if (text.empty() || count == 0) return -1;
  // An out-of-range start is pulled to the first or last row instead of failing.
  from = std::clamp(from, 0, count - 1);
  for (int n = 0; n < count; ++n) {
    // Wraps past the end, e.g. with 5 rows from 3 it checks 3, 4, 0, 1, 2, so each row is tried
    // exactly once.
    const int i = (from + n) % count;
    const std::string& name = nameOf(i);
    // A case-sensitive prefix match; a name shorter than the text never matches.
    if (name.compare(0, text.size(), text) == 0) return i;
  }
  return -1;
}

void AddColumn(TZuzColumns& columns, const char* header, int width, bool right,
               bool sorted = false) {
  // Only the column flagged as sorted starts ascending; every column is centred vertically.
  columns.AddColumn(header, {}, width, true, right ? TZuzHorizontal::Right : TZuzHorizontal::Left,
                    TZuzVertical::Centre, -1, sorted ? TZuzOrder::Ascending : TZuzOrder::None);
}

}  // namespace

// ---------------------------------------------------------------------------
// TDetailList

void TDetailList::Refresh(TZuzColumns& columns) {
  // Kept for ColumnCount and ColumnInfo, which report nothing until this is set.
  m_columns = &columns;
  const std::vector<std::string> headers = Headers();
  const std::vector<std::string> footers = Footers();
  for (int i = 0; i < columns.Count(); ++i) {
    TZuzColumn& column = *columns.Column(i);
    // Headers are only overwritten where the list gives one; footers past the list's own are
    // cleared, so the site list's fourth footer is blank.
    if (size_t(i) < headers.size()) column.Header = headers[size_t(i)];
    column.Footer = size_t(i) < footers.size() ? footers[size_t(i)] : std::string();
  }
  // With no sorted column the list falls back to its first column, ascending.
  const int sorted = columns.SortedColumn();
  if (sorted >= 0)
    Sort(sorted, DirectionOf(*columns.Column(sorted)));
  else
    Sort(0, 1);
}

// Lists without names have no type-ahead search.
int TDetailList::FindPrefix(const std::string&, int) const {
  return -1;
}

std::vector<std::string> TDetailList::ProfileKeywords(int index) const {
  // A user's name is its own candidate; lists without names offer none.
  if (!Aliases()) return {};
  // Rows out of range give an empty key and so no candidates.
  const std::string key = RowKey(index);
  if (key.empty()) return {};
  return {key};
}

int TDetailList::ColumnCount() const {
  return m_columns ? m_columns->Count() : 0;
}

TListViewColumnInfo TDetailList::ColumnInfo(int column) const {
  TListViewColumnInfo info;
  // Without bound columns, or where no column is found, the default info is returned.
  const TZuzColumn* source = m_columns ? m_columns->Column(column) : nullptr;
  if (!source) return info;
  info.Alignment = uint8_t(source->Horizontal);
  info.Header = source->Header;
  info.Footer = source->Footer;
  info.Visible = source->Visible;
  return info;
}

std::string TDetailList::Caption(int item, int column) const {
  // Every cell request rebuilds the whole row into the scratch row and then picks one caption; a
  // column past the row's captions gives empty text.
  Row(item, m_scratch);
  return size_t(column) < m_scratch.Captions.size() ? m_scratch.Captions[size_t(column)]
                                                    : std::string();
}

std::string TDetailList::DateTimeCaption(double dateTime) const {
  // Uses the settings' date and time format for every date column.
  return DateTimeText(dateTime, m_settings.FormatSettings());
}

// ---------------------------------------------------------------------------
// Users

TUserList::TUserList(const TSettings& settings)
    : TDetailList(settings), m_report(AdvNew<TUserReport>()) {}

void TUserList::Fill(const TUsers& users, double now) {
  // The report is cleared first, and keeps `now` so Row can later describe each user's activity
  // relative to it.
  m_report->Clear();
  m_report->SetNow(now);
  m_report->Fill(users);
}

TUser* TUserList::User(int index) const {
  // Indices outside the report give null, which makes Row leave the row blank.
  return index >= 0 && index < m_report->Count() ? m_report->GetUser(index) : nullptr;
}

// Column order must match the headers, footers and the order table in Sort, six entries each.
void TUserList::MakeColumns(TZuzColumns& columns) const {
  columns.Clear();
  AddColumn(columns, "User / Sender", 170, false, true);
  AddColumn(columns, "Sessions", 70, true);
  AddColumn(columns, "Elapsed", 110, true);
  AddColumn(columns, "Hits", 70, true);
  AddColumn(columns, "Size", 110, true);
  AddColumn(columns, "Activity", 190, false);
}

std::vector<std::string> TUserList::Headers() const {
  return {"User / Sender",
          "Sessions",
          Settings().ElapsedCaption("Elapsed"),
          "Hits",
          Settings().SizeCaption("Size"),
          "Activity"};
}

std::vector<std::string> TUserList::Footers() const {
  const TUserReport& r = *m_report;
  return {Total(r.Count()),
          std::to_string(r.TotalSessions()),
          Settings().FormatElapsedSecondsWithUnit(r.TotalElapsed()),
          Settings().FormatCount(r.TotalHits()),
          Settings().FormatSizeWithUnit(r.TotalSize()),
          "Active: " + std::to_string(r.ActiveCount())};
}

// The clamped column is kept because Row picks the bar's measure from it, e.g. a column of 9
// becomes 5, Activity.
void TUserList::Sort(int column, int direction) {
  static constexpr TUserOrder kOrders[] = {TUserOrder::Name,    TUserOrder::Sessions,
                                           TUserOrder::Elapsed, TUserOrder::Hits,
                                           TUserOrder::Size,    TUserOrder::Activity};
  m_sortColumn = std::clamp(column, 0, int(std::size(kOrders)) - 1);
  m_report->SetDirection(direction);
  m_report->SortBy(kOrders[m_sortColumn]);
}

void TUserList::Row(int index, TDetailRow& row) const {
  SetCount(row, 6);
  const TUser* user = User(index);
  if (!user) return;
  const std::string name = MarkupEscape(user->Name());
  // With links on, the escaped name is both the link target and the bold text.
  row.Captions[kName] = m_links ? "<b><a " + name + ">" + name + "</a></b>" : name;
  row.Captions[kSessions] = std::to_string(user->Sessions().Count());
  const int64_t elapsed = user->TotalElapsed();
  row.Captions[kElapsed] = Settings().FormatElapsedSeconds(elapsed);
  row.Captions[kHits] = Settings().FormatCount(user->Hits());
  row.Captions[kSize] = Settings().FormatSize(user->Size());
  row.Captions[kActivity] = MarkupEscape(user->StatusText(m_report->Now()));
  row.Image = ProtocolImage(user->Protocol(), false);
  // Bars are only given when the settings show them; otherwise Bar stays -1.
  if (!Settings().ShowBars()) return;
  // The bar measures the sorted column: sessions, elapsed and size their
  // own values, every other column the hits.
  const TUserReport& r = *m_report;
  switch (m_sortColumn) {
    case kSessions:
      // Each bar is the user's share of the report's largest value, e.g. 30 sessions against a
      // maximum of 120 gives 0.25.
      row.Bar = double(user->Sessions().Count()) / double(r.MaxSessions());
      break;
    case kElapsed:
      row.Bar = double(elapsed) / double(r.MaxElapsed());
      break;
    case kSize:
      row.Bar = double(user->Size()) / double(r.MaxSize());
      break;
    default:
      row.Bar = double(user->Hits()) / double(r.MaxHits());
      break;
  }
}

int TUserList::FindPrefix(const std::string& text, int from) const {
  // Searches names in the current sorted order, starting from `from`.
  return FindFrom(Count(), from, text,
                  [this](int i) -> const std::string& { return m_report->GetUser(i)->Name(); });
}

// The key is the user's name; empty for rows out of range.
std::string TUserList::RowKey(int index) const {
  const TUser* user = User(index);
  return user ? user->Name() : std::string();
}

// ---------------------------------------------------------------------------
// Sessions

TSessionList::TSessionList(const TSettings& settings)
    : TDetailList(settings), m_report(AdvNew<TSessionReport>()) {}

// Cleared before filling so that sessions from a previous fill do not remain.
void TSessionList::Fill(const TSessions& sessions) {
  m_report->Clear();
  m_report->Fill(sessions);
}

TSession* TSessionList::Session(int index) const {
  return index >= 0 && index < m_report->Count() ? m_report->GetSession(index) : nullptr;
}

void TSessionList::MakeColumns(TZuzColumns& columns) const {
  columns.Clear();
  AddColumn(columns, "Session Start", 160, false, true);
  AddColumn(columns, "Sites", 60, true);
  AddColumn(columns, "Elapsed", 110, true);
  AddColumn(columns, "Hits", 70, true);
  AddColumn(columns, "Size", 110, true);
}

std::vector<std::string> TSessionList::Headers() const {
  return {"Session Start", "Sites", Settings().ElapsedCaption("Elapsed"), "Hits",
          Settings().SizeCaption("Size")};
}

std::vector<std::string> TSessionList::Footers() const {
  const TSessionReport& r = *m_report;
  return {Total(r.Count()), std::to_string(r.TotalSites()),
          Settings().FormatElapsedSecondsWithUnit(r.TotalElapsed()),
          Settings().FormatCount(r.TotalHits()), Settings().FormatSizeWithUnit(r.TotalSize())};
}

void TSessionList::Sort(int column, int direction) {
  static constexpr TSessionOrder kOrders[] = {TSessionOrder::Start, TSessionOrder::Sites,
                                              TSessionOrder::Elapsed, TSessionOrder::Hits,
                                              TSessionOrder::Size};
  // Unlike users, the sorted column is not kept, since session rows have no bars.
  m_report->SetDirection(direction);
  m_report->SortBy(kOrders[std::clamp(column, 0, int(std::size(kOrders)) - 1)]);
}

void TSessionList::Row(int index, TDetailRow& row) const {
  SetCount(row, 5);
  const TSession* session = Session(index);
  if (!session) return;
  // The start in seconds becomes a day-based date-time before formatting.
  const std::string start =
      MarkupEscape(DateTimeCaption(double(session->Start()) / kSecondsPerDay));
  // The link target is the raw start in seconds, the same text RowKey gives and IndexOfKey
  // matches.
  row.Captions[kStart] =
      m_links ? "<a " + std::to_string(session->Start()) + ">" + start + "</a>" : start;
  row.Captions[kSites] = std::to_string(session->Sites().Count());
  row.Captions[kElapsed] = Settings().FormatElapsedSeconds(session->ElapsedSeconds());
  row.Captions[kHits] = Settings().FormatCount(session->Hits());
  row.Captions[kSize] = Settings().FormatSize(session->Size());
}

std::string TSessionList::RowKey(int index) const {
  const TSession* session = Session(index);
  return session ? std::to_string(session->Start()) : std::string();
}

// A linear scan over the sorted sessions; -1 when no session has that start.
int TSessionList::IndexOfKey(const std::string& key) const {
  for (int i = 0; i < Count(); ++i)
    if (std::to_string(m_report->GetSession(i)->Start()) == key) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Sites

TSiteList::TSiteList(const TSettings& settings)
    : TDetailList(settings), m_report(AdvNew<TSiteReport>()) {}

void TSiteList::Fill(const TSiteTable& sites) {
  m_report->Clear();
  m_report->Fill(sites);
}

TSite* TSiteList::Site(int index) const {
  return index >= 0 && index < m_report->Count() ? m_report->GetSite(index) : nullptr;
}

void TSiteList::MakeColumns(TZuzColumns& columns) const {
  columns.Clear();
  AddColumn(columns, "Site / Recipient", 260, false, true);
  AddColumn(columns, "Hits", 70, true);
  AddColumn(columns, "Size", 110, true);
  AddColumn(columns, "Last Accessed", 160, false);
}

std::vector<std::string> TSiteList::Headers() const {
  return {"Site / Recipient", "Hits", Settings().SizeCaption("Size"), "Last Accessed"};
}

// Only three footers; Refresh clears the Last Accessed footer.
std::vector<std::string> TSiteList::Footers() const {
  return {Total(m_report->Count()), Settings().FormatCount(m_report->TotalHits()),
          Settings().FormatSizeWithUnit(m_report->TotalSize())};
}

void TSiteList::Sort(int column, int direction) {
  static constexpr TSiteOrder kOrders[] = {TSiteOrder::Name, TSiteOrder::Hits, TSiteOrder::Size,
                                           TSiteOrder::Accessed};
  m_report->SetDirection(direction);
  m_report->SortBy(kOrders[std::clamp(column, 0, int(std::size(kOrders)) - 1)]);
}

void TSiteList::Row(int index, TDetailRow& row) const {
  SetCount(row, 4);
  const TSite* site = Site(index);
  if (!site) return;
  row.Captions[kName] = MarkupEscape(site->Name());
  row.Captions[kHits] = Settings().FormatCount(site->Hits());
  row.Captions[kSize] = Settings().FormatSize(site->Size());
  row.Captions[kAccessed] = MarkupEscape(DateTimeCaption(site->Accessed()));
  // Failed sites are flagged and take the failed variant of their protocol image.
  row.Failed = site->Failed();
  row.Image = ProtocolImage(site->Protocol(), row.Failed);
}

int TSiteList::FindPrefix(const std::string& text, int from) const {
  return FindFrom(Count(), from, text,
                  [this](int i) -> const std::string& { return m_report->GetSite(i)->Name(); });
}

std::string TSiteList::RowKey(int index) const {
  const TSite* site = Site(index);
  return site ? site->Name() : std::string();
}

// Site rows offer the short name and the full name as profile candidates.
std::vector<std::string> TSiteList::ProfileKeywords(int index) const {
  const std::string name = RowKey(index);
  if (name.empty()) return {};
  return SiteProfileKeywords(name);
}

// The site's address, or empty for rows out of range.
std::string TSiteList::BrowseAddress(int index) const {
  const TSite* site = Site(index);
  return site ? site->SiteURL() : std::string();
}

// ---------------------------------------------------------------------------
// Hits

THitList::THitList(const TSettings& settings)
    : TDetailList(settings), m_report(AdvNew<THitReport>()) {}

// Resets the display order to report order; it must follow every fill, before Sort or Hit use the
// order.
void THitList::Filled() {
  m_order.resize(size_t(m_report->Count()));
  for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = int(i);
}

const THit* THitList::Hit(int index) const {
  // Row indices go through m_order into the report, so sorting changes what each index shows.
  return index >= 0 && size_t(index) < m_order.size() ? m_report->GetHit(m_order[size_t(index)])
                                                      : nullptr;
}

void THitList::MakeColumns(TZuzColumns& columns) const {
  columns.Clear();
  AddColumn(columns, "Initiated", 160, false, true);
  AddColumn(columns, "Site / Recipient", 180, false);
  AddColumn(columns, "Resource / Subject", 170, false);
  AddColumn(columns, "Size", 110, true);
  AddColumn(columns, "Profile", 110, false);
}

std::vector<std::string> THitList::Headers() const {
  return {"Initiated", "Site / Recipient", "Resource / Subject", Settings().SizeCaption("Size"),
          "Profile"};
}

std::vector<std::string> THitList::Footers() const {
  // Only the count and the total size have footers; the text columns stay blank.
  return {Total(Count()), {}, {}, Settings().FormatSizeWithUnit(m_report->TotalSize()), {}};
}

// Sorts only the permutation in m_order; the report keeps its fill order.
void THitList::Sort(int column, int direction) {
  const THitReport& report = *m_report;
  auto compare = [&](int x, int y) {
    const THit& a = *report.GetHit(x);
    const THit& b = *report.GetHit(y);
    int result = 0;
    // The Initiated column has no case of its own and falls to the time tie-break below.
    switch (column) {
      case kSite:
        result = CompareTextAscii(a.Destination(), b.Destination());
        break;
      case kResource:
        result = CompareTextAscii(a.Resource(), b.Resource());
        break;
      case kSize:
        result = HitSize(a) < HitSize(b) ? -1 : HitSize(a) > HitSize(b) ? 1 : 0;
        break;
      case kProfile:
        result = CompareTextAscii(a.Profile(), b.Profile());
        break;
      default:
        break;
    }
    // Ties go to the earlier hit, then to the lower report index, so the order is strict and
    // repeats across sorts.
    if (result == 0) result = a.Initiated() < b.Initiated() ? -1 : a.Initiated() > b.Initiated();
    if (result == 0) result = x < y ? -1 : x > y;
    // Descending reverses the whole comparison, tie-breaks included, e.g. equal sites then show
    // the latest hit first.
    return direction < 0 ? result > 0 : result < 0;
  };
  std::sort(m_order.begin(), m_order.end(), compare);
}

void THitList::Row(int index, TDetailRow& row) const {
  SetCount(row, 5);
  const THit* hit = Hit(index);
  if (!hit) return;
  row.Captions[kInitiated] = MarkupEscape(DateTimeCaption(hit->Initiated()));
  row.Captions[kSite] = MarkupEscape(hit->Destination());
  row.Captions[kResource] = MarkupEscape(hit->Resource());
  // Uses the same clamped size the sort compares.
  row.Captions[kSize] = Settings().FormatSize(HitSize(*hit));
  row.Captions[kProfile] = MarkupEscape(hit->Profile());
  row.Failed = hit->Failed();
  row.Image = ProtocolImage(hit->Protocol(), row.Failed);
}

std::string THitList::BrowseAddress(int index) const {
  const THit* hit = Hit(index);
  return hit ? hit->URL() : std::string();
}

std::vector<std::string> THitList::ProfileKeywords(int index) const {
  const THit* hit = Hit(index);
  if (!hit) return {};
  // Candidates are the short site name, the destination, the resource and their join.
  return HitProfileKeywords(std::string(hit->Destination()), std::string(hit->Resource()),
                            hit->Protocol());
}

std::string THitList::AliasText(int index) const {
  const THit* hit = Hit(index);
  // A hit's alias text is its destination; empty for rows out of range.
  return hit ? std::string(hit->Destination()) : std::string();
}

void FillHitList(THitList& list, const TRange& numbers, THitIndicies& store) {
  // The store may have lost hits (a restart); only those it still has are
  // announced, so that the report's count check holds.
  std::vector<int32_t> present;
  // Numbers whose lookup throws are treated as absent, like those the store returns null for.
  numbers.ForEachNumber([&](int32_t number) {
    try {
      if (store.GetHit(number)) present.push_back(number);
    } catch (const std::exception&) {
    }
  });
  THitReport& report = list.Report();
  report.Clear();
  // The report is told the exact count of hits it will receive before they are added.
  report.BeginFill(int(present.size()));
  for (int32_t number : present) report.Add(*store.GetHit(number));
  report.Close();
  // Resets the hit list's order to match the newly filled report.
  list.Filled();
}

std::vector<std::string> SiteProfileKeywords(const std::string& site) {
  return {SiteShortName(site), site};
}

std::vector<std::string> HitProfileKeywords(const std::string& destination,
                                            const std::string& resource, int protocol) {
  const bool joins = protocol != kProtocolMail && protocol != kProtocolNews;
  return {SiteShortName(destination), destination, resource,
          joins ? destination + resource : std::string()};
}

std::string SiteShortName(const std::string& name) {
  if (name.size() < 4 || name[3] != '.') return {};
  const std::string_view head(name.data(), 3);
  if (!SameTextAscii(head, "www") && !SameTextAscii(head, "ftp")) return {};
  const size_t dot = name.find('.', 4);
  // Without a further dot the rest of the name is taken, e.g. "ftp.host" gives "host".
  return name.substr(4, dot == std::string::npos ? std::string::npos : dot - 4);
}
