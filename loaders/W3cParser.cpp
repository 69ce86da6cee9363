/*
 * Parses W3C extended logs, whose layout is named by "#Fields:" directives, into THit records. The
 * parser keeps state between lines: the column kinds from the last #Fields:, the dating mode they
 * imply, and for logs without a date column the day from #Date: or #Start-Date: plus the last
 * clock seen, used to step over midnight. Parse handles directives and data lines alike; Reset
 * clears the state and Replay feeds lines through Parse only where they can change it. A data line
 * is cut by TColumnCursor, its values gathered by column kind, validated, and only then committed
 * to the state and copied into the hit.
 */
#include "loaders/W3cParser.h"

#include "core/AdvDates.h"
#include "loaders/LogText.h"
#include "loaders/UrlBuffer.h"
#include "monitor/Hits.h"

using namespace logtext;

namespace {

// Each value indexes the per-line value array, so kColumnCount must stay last; kIgnored positions
// are never stored.
enum TColumn : uint8_t {
  kIgnored,
  kDate,
  kTime,
  kDateLocal,
  kTimeLocal,
  kClientIp,
  kClientPort,
  kUserName,
  kHost,              // cs-host
  kRemoteHost,        // r-host
  kComputerName,      // s-computername
  kServerIp,          // s-ip
  kDestinationIp,     // dst-ip
  kRemoteIp,          // r-ip
  kUri,               // cs-uri
  kUriStem,           // cs-uri-stem, cs-uri-path
  kUriQuery,          // cs-uri-query
  kUriScheme,         // cs-uri-scheme
  kMethod,            // cs-method
  kFirewallProtocol,  // protocol
  kServerPort,        // s-port
  kUriPort,           // cs-uri-port, r-port, dst-port
  kHttpStatus,        // sc-status
  kAction,            // s-action, action
  kFilterResult,      // sc-filter-result
  kServerBytes,       // sc-bytes
  kClientBytes,       // cs-bytes
  kSize,              // size (firewall)
  kTimeTaken,
  kUserAgent,
  kColumnCount
};

struct TColumnName {
  std::string_view Name;
  TColumn Column;
};

// Several log names share one kind, so "c-ip" and "src-ip" fill the same value slot; a later
// column of the same kind on a line overwrites an earlier one.
constexpr TColumnName kColumnNames[] = {
    {"date", kDate},
    {"time", kTime},
    {"date-local", kDateLocal},
    {"time-local", kTimeLocal},
    {"c-ip", kClientIp},
    {"src-ip", kClientIp},
    {"c-port", kClientPort},
    {"src-port", kClientPort},
    {"cs-username", kUserName},
    {"cs-host", kHost},
    {"r-host", kRemoteHost},
    {"s-computername", kComputerName},
    {"s-ip", kServerIp},
    {"dst-ip", kDestinationIp},
    {"r-ip", kRemoteIp},
    {"cs-uri", kUri},
    {"cs-uri-stem", kUriStem},
    {"cs-uri-path", kUriStem},
    {"cs-uri-query", kUriQuery},
    {"cs-uri-scheme", kUriScheme},
    {"cs-method", kMethod},
    {"protocol", kFirewallProtocol},
    {"s-port", kServerPort},
    {"cs-uri-port", kUriPort},
    {"r-port", kUriPort},
    {"dst-port", kUriPort},
    {"sc-status", kHttpStatus},
    {"s-action", kAction},
    {"action", kAction},
    {"sc-filter-result", kFilterResult},
    {"sc-bytes", kServerBytes},
    {"cs-bytes", kClientBytes},
    {"size", kSize},
    {"time-taken", kTimeTaken},
    {"cs(user-agent)", kUserAgent},
};

TColumn ColumnOf(std::string_view name) {
  for (const TColumnName& entry : kColumnNames) {
    // Names match with ASCII case ignored; an unknown name gives kIgnored, which keeps its
    // position counted but its value unread.
    if (EqualsNoCase(name, entry.Name)) return entry.Column;
  }
  return kIgnored;
}

// Cuts a data line into columns one at a time: blank-separated, a quoted
// column running to its closing quote ("" inside stands for a quote and is
// kept as written). Nothing is stored, so a line may hold any number of
// columns.
class TColumnCursor {
 public:
  enum class TStep : uint8_t { Column, End, Unterminated };

  explicit TColumnCursor(std::string_view line) : m_line(line) {}

  TStep Next(std::string_view& column) {
    size_t& i = m_at;
    while (i < m_line.size() && IsBlank(m_line[i])) ++i;
    if (i >= m_line.size()) return TStep::End;
    size_t start = i, end;
    if (m_line[i] == '"') {
      start = ++i;
      for (;;) {
        // Reaching the end inside quotes fails the line rather than taking the rest of the line as
        // one value.
        if (i >= m_line.size()) return TStep::Unterminated;
        if (m_line[i] == '"') {
          // A doubled quote is stepped over as two characters and stays doubled in the returned
          // column.
          if (i + 1 < m_line.size() && m_line[i + 1] == '"') {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      // The column ends before the closing quote, and the cursor moves past it.
      end = i++;
    } else {
      while (i < m_line.size() && !IsBlank(m_line[i])) ++i;
      end = i;
    }
    column = m_line.substr(start, end - start);
    return TStep::Column;
  }

 private:
  std::string_view m_line;
  size_t m_at = 0;
};

// yyyy-mm-dd as days from 1970-01-01.
bool ParseW3cDate(std::string_view date, int64_t& day) {
  int32_t year, month, dayOfMonth;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
      !ParseFixed(date.substr(0, 4), year) || !ParseFixed(date.substr(5, 2), month) ||
      !ParseFixed(date.substr(8, 2), dayOfMonth)) {
    return false;
  }
  // Years before 1601 are refused; the day of the month is checked against the real month length,
  // so "2025-02-29" fails.
  if (year < 1601 || month < 1 || month > 12 || dayOfMonth < 1 ||
      dayOfMonth > DaysInMonth(year, month)) {
    return false;
  }
  day = DaysFromCivilDate(year, month, dayOfMonth);
  return true;
}

// hh:mm:ss[.fff] as milliseconds into the day; digits of the fraction past
// the third are dropped. A leap second reads as the second before it.
bool ParseW3cClock(std::string_view time, int32_t& clock) {
  int32_t hour, minute, second;
  if (time.size() < 8 || time[2] != ':' || time[5] != ':' || !ParseFixed(time.substr(0, 2), hour) ||
      !ParseFixed(time.substr(3, 2), minute) || !ParseFixed(time.substr(6, 2), second)) {
    return false;
  }
  // A second of 60 is allowed here and folded to 59 below: "23:59:60.5" gives 86399500.
  if (hour > 23 || minute > 59 || second > 60) return false;
  int32_t fraction = 0;
  if (time.size() > 8) {
    if (time[8] != '.' || time.size() == 9) return false;
    int32_t scale = 100;
    for (const char c : time.substr(9)) {
      if (!IsDigit(c)) return false;
      fraction += (c - '0') * scale;
      scale /= 10;
    }
  }
  // Scale runs 100, 10, 1, 0 as in the proxy's time, so digits past the third add nothing.
  clock = ((hour * 60 + minute) * 60 + (second > 59 ? 59 : second)) * 1000 + fraction;
  return true;
}

// How far the clock of a log dated by directive may go back before the step
// is taken for midnight: servers that log a request when it ends write
// lines a little out of order.
constexpr int32_t kMidnightStep = 60 * 60 * 1000;

// Whole milliseconds, or seconds with a fraction ("0.015") as milliseconds.
bool ParseTimeTaken(std::string_view text, uint32_t& value) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return ParseCount(text, value);
  uint64_t seconds = 0;
  // Seconds are bounded so that seconds times 1000 fits 32 bits; "0.015" gives 15 and "2.5" gives
  // 2500.
  if (!ParseUnsigned(text.substr(0, dot), seconds) || seconds > UINT32_MAX / 1000) return false;
  uint64_t ms = seconds * 1000;
  uint64_t scale = 100;
  for (const char c : text.substr(dot + 1)) {
    if (!IsDigit(c)) return false;
    ms += uint64_t(c - '0') * scale;
    scale /= 10;
  }
  value = uint32_t(ms);
  return true;
}

bool Present(std::string_view value) {
  // Empty columns, never named or written blank, and "-" both count as absent.
  return !value.empty() && value != "-";
}

// Text with "+" standing for a blank (how servers write user agents).
void SetPlusBlanks(THitText& target, std::string_view text) {
  target.Set(text);
  // The replacement runs over the text as stored in the target, so only the characters kept by Set
  // are changed.
  for (size_t i = 0; i < target.Length; ++i) {
    if (target.Text[i] == '+') target.Text[i] = ' ';
  }
}

}  // namespace

void TW3cParser::Reset() {
  m_columns.clear();
  m_dating = TDating::None;
  m_directiveDay = kNoDay;
  // A last clock of -1 means none is known, which disables the midnight step.
  m_lastClock = -1;
}

void TW3cParser::ReadFields(std::string_view names) {
  m_columns.clear();
  bool date = false, time = false, dateLocal = false, timeLocal = false;
  size_t i = 0;
  for (;;) {
    while (i < names.size() && IsBlank(names[i])) ++i;
    if (i >= names.size()) break;
    const size_t start = i;
    while (i < names.size() && !IsBlank(names[i])) ++i;
    const TColumn column = ColumnOf(names.substr(start, i - start));
    date |= column == kDate;
    time |= column == kTime;
    dateLocal |= column == kDateLocal;
    timeLocal |= column == kTimeLocal;
    m_columns.push_back(column);
  }
  // A UTC time column takes precedence over a local one when both are named; without any time
  // column every data line fails.
  if (time) {
    m_dating = date ? TDating::Utc : TDating::UtcByDirective;
  } else if (timeLocal) {
    m_dating = dateLocal ? TDating::Local : TDating::LocalByDirective;
  } else {
    m_dating = TDating::None;
  }
}

void TW3cParser::ReadDirective(std::string_view directive) {
  // "#Date: 2026-12-09 08:00:00": when the entries below were written.
  std::string_view rest;
  // Directive names are matched with ASCII case ignored; any directive other than these three is
  // ignored.
  if (directive.size() >= 6 && EqualsNoCase(directive.substr(0, 6), "#Date:")) {
    rest = directive.substr(6);
  } else if (directive.size() >= 12 && EqualsNoCase(directive.substr(0, 12), "#Start-Date:")) {
    rest = directive.substr(12);
  } else if (directive.size() >= 8 && EqualsNoCase(directive.substr(0, 8), "#Fields:")) {
    ReadFields(directive.substr(8));
    return;
  } else {
    return;
  }
  std::string_view parts[2];
  const size_t count = SplitBlanks(rest, parts, 2);
  int64_t day = 0;
  // A date that cannot be read keeps the previous day and clock.
  if (count == 0 || !ParseW3cDate(parts[0], day)) return;  // an unreadable date changes nothing
  int32_t clock = -1;
  // A date without a readable clock keeps the day but clears the last clock, so the next line
  // cannot step past midnight.
  if (count < 2 || !ParseW3cClock(parts[1], clock)) clock = -1;
  m_directiveDay = day;
  m_lastClock = clock;
}

bool TW3cParser::DayForClock(int32_t clock, int64_t& day) const {
  if (m_directiveDay == kNoDay) return false;
  day = m_directiveDay;
  // This only works out the day; Parse stores the new day and clock after the whole line has
  // proved good.
  if (m_lastClock >= 0 && clock + kMidnightStep < m_lastClock) ++day;
  return true;
}

void TW3cParser::Replay(std::string_view line, THit& scratch) {
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  const bool directive = first < line.size() && line[first] == '#';
  // A position of -1 marks the result as not from the file; data lines in modes with their own
  // date column are not passed on, since they change no state.
  if (directive || m_dating == TDating::UtcByDirective || m_dating == TDating::LocalByDirective) {
    Parse(line, -1, scratch);
  }
}

TParseResult TW3cParser::Parse(std::string_view line, int64_t position, THit& hit) {
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  // Lines of blanks only are skipped, and leading blanks before "#" still make a directive.
  if (first == line.size()) return TParseResult::Skip;
  if (line[first] == '#') {
    ReadDirective(line.substr(first));
    return TParseResult::Skip;
  }
  if (m_columns.empty()) return Fail("Data line before a #Fields: directive");

  std::string_view v[kColumnCount];
  TColumnCursor cursor(line);
  size_t count = 0;
  for (std::string_view column;;) {
    const TColumnCursor::TStep step = cursor.Next(column);
    if (step == TColumnCursor::TStep::End) break;
    if (step == TColumnCursor::TStep::Unterminated) {
      return Fail("Unterminated quoted field in the log line");
    }
    // Columns beyond the #Fields: names are counted but ignored, and values for ignored kinds are
    // never stored.
    if (count < m_columns.size() && m_columns[count] != kIgnored) v[m_columns[count]] = column;
    ++count;
  }
  // Too few columns fails, because the value of a kind named later would be missing.
  if (count < m_columns.size()) return Fail("Fewer fields in the log line than #Fields: names");

  // The time, and the directive date it moves on (kept only once the line
  // is known to be good).
  int64_t day = 0;
  int32_t clock = 0;
  const bool local = m_dating == TDating::Local || m_dating == TDating::LocalByDirective;
  const bool byDirective =
      m_dating == TDating::UtcByDirective || m_dating == TDating::LocalByDirective;
  switch (m_dating) {
    case TDating::None:
      return Fail("No time column named by #Fields:");
    case TDating::Utc:
    case TDating::Local:
      if (!ParseW3cDate(v[local ? kDateLocal : kDate], day) ||
          !ParseW3cClock(v[local ? kTimeLocal : kTime], clock)) {
        return Fail("Invalid date or time in the log line");
      }
      break;
    case TDating::UtcByDirective:
    case TDating::LocalByDirective:
      if (!ParseW3cClock(v[local ? kTimeLocal : kTime], clock)) {
        return Fail("Invalid date or time in the log line");
      }
      if (!DayForClock(clock, day)) return Fail("No #Date: directive before a line without a date");
      break;
  }
  // An example: day 20430 and clock 3600000 give 20430 times kMillisecondsPerDay plus one hour.
  const int64_t ms = day * kMillisecondsPerDay + clock;

  uint32_t http = 0, serverBytes = 0, clientBytes = 0, size = 0, taken = 0, port = 0;
  if (Present(v[kHttpStatus]) && !ParseCount(v[kHttpStatus], http)) {
    return Fail("Invalid HTTP status in the log line");
  }
  if ((Present(v[kServerBytes]) && !ParseCount(v[kServerBytes], serverBytes)) ||
      (Present(v[kClientBytes]) && !ParseCount(v[kClientBytes], clientBytes)) ||
      (Present(v[kSize]) && !ParseCount(v[kSize], size))) {
    return Fail("Invalid byte count in the log line");
  }
  if (Present(v[kTimeTaken]) && !ParseTimeTaken(v[kTimeTaken], taken)) {
    return Fail("Invalid time taken in the log line");
  }

  // The directive state moves only here, after every check, so a line that fails on its status or
  // sizes leaves the day and last clock as they were.
  if (byDirective) {
    m_directiveDay = day;
    m_lastClock = clock;
  }

  hit.Clear();
  THitData& d = hit.Data();
  d.Initiated = local ? LocalClockTime(ms) : LocalTime(ms);
  d.Position = position;
  // A zero or absent sc-bytes falls back to the firewall's size column.
  d.SourceSize = serverBytes ? serverBytes : size;
  d.DestinationSize = clientBytes;
  d.TimeTaken = taken;

  const std::string_view client = v[kClientIp];
  if (Present(v[kUserName])) {
    d.Source.Set(v[kUserName]);
  } else {
    d.Source.Set(client);
  }
  ParseIPv4(client, d.SourceAddress);
  if (Present(v[kClientPort]) && ParseCount(v[kClientPort], port)) d.SourcePort = uint16_t(port);

  // The server port: the URI's own port first, else the server's.
  uint32_t serverPort = 0;
  // A URI port that is absent or unreadable falls back to s-port; an unreadable s-port leaves 0.
  if (!(Present(v[kUriPort]) && ParseCount(v[kUriPort], serverPort)) && Present(v[kServerPort])) {
    ParseCount(v[kServerPort], serverPort);
  }
  d.DestinationPort = uint16_t(serverPort > 65535 ? 0 : serverPort);

  std::string_view host;
  for (const TColumn column :
       {kHost, kRemoteHost, kComputerName, kServerIp, kDestinationIp, kRemoteIp}) {
    if (Present(v[column])) {
      host = v[column];
      break;
    }
  }
  // With neither dst-ip nor r-ip present, an empty or "-" text reaches ParseIPv4, which leaves
  // DestinationAddress at 0.
  std::string_view destinationIp = Present(v[kDestinationIp]) ? v[kDestinationIp] : v[kRemoteIp];
  ParseIPv4(destinationIp, d.DestinationAddress);

  // The protocol: the scheme written (or the one of a full URI), CONNECT,
  // else what the server port stands for.
  const std::string_view method = v[kMethod];
  std::string_view scheme = v[kUriScheme];
  if (!Present(scheme) && Present(v[kUri])) scheme = SchemeOfUrl(v[kUri]);
  if (!Present(scheme) && Present(v[kUriStem])) scheme = SchemeOfUrl(v[kUriStem]);
  // CONNECT wins over any scheme; a scheme not in the table falls through to the rules below.
  if (EqualsNoCase(method, "CONNECT")) {
    d.Protocol = kProtocolSecureWeb;
  } else if (Present(scheme) && ProtocolOfScheme(scheme) != kProtocolUnknown) {
    d.Protocol = ProtocolOfScheme(scheme);
  } else if (Present(v[kUri]) || Present(v[kUriStem]) || Present(method)) {
    // Any web request without a known scheme is Web, or Secure Web on port 443 or 8443; only lines
    // with no URI and no method, such as firewall lines, use the full port table.
    d.Protocol = serverPort == 443 || serverPort == 8443 ? kProtocolSecureWeb : kProtocolWeb;
  } else {
    d.Protocol = ProtocolOfPort(serverPort);
  }

  std::string_view query = Present(v[kUriQuery]) ? v[kUriQuery] : std::string_view();
  // A query written with its leading "?" has it dropped, so both forms are stored alike.
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  // A path alone names no host: the host column does.
  if (Present(v[kUri])) {
    ApplyUrlText(hit, v[kUri]);
    // front() is safe because Present has ruled out an empty URI.
    if (v[kUri].front() == '/') d.Destination.Set(host);
  } else if (Present(v[kUriStem])) {
    ApplyUrlParts(hit, {}, v[kUriStem], query);
    if (v[kUriStem].front() == '/') d.Destination.Set(host);
  } else {
    d.Destination.Set(host);
  }

  // The outcome: a proxy's or firewall's verdict first, then the status.
  const std::string_view action = v[kAction];
  const std::string_view verdict = v[kFilterResult];
  if (ContainsNoCase(action, "DENIED") || ContainsNoCase(action, "BLOCK") ||
      EqualsNoCase(action, "DROP") || EqualsNoCase(action, "REJECT") ||
      ContainsNoCase(verdict, "DENIED") || ContainsNoCase(verdict, "BLOCK")) {
    d.Status = kStatusBlocked;
  } else if (Present(v[kHttpStatus]) && (http == 0 || http >= 400)) {
    d.Status = StatusOfHttp(http);
  } else if (ContainsNoCase(action, "HIT")) {
    d.Status = kStatusCached;
  } else if (Present(v[kHttpStatus])) {
    d.Status = StatusOfHttp(http);
  }

  if (Present(method)) d.ExtraText1.Set(method);
  if (Present(action)) d.ExtraText2.Set(action);
  if (Present(v[kUserAgent])) SetPlusBlanks(d.ExtraText3, v[kUserAgent]);
  return TParseResult::Hit;
}
