// The parser of the W3C extended log file format, as web servers, web
// proxies and firewalls write it: "#" directive lines, of which "#Fields:"
// names the columns of the data lines that follow, until the next
// "#Fields:" (a server that changes its settings writes a new header block
// in the middle of the file). Columns are separated by blanks; a column with
// blanks is quoted ("Mozilla/5.0 (X11)"), a doubled quote standing for one.
// "-" means no value. A "#Fields:" line may name any number of columns.
//
// Dates and times: "date" and "time" are UTC, "date-local" and "time-local"
// the server's local time (taken as the machine's, shifted by the loader's
// Timezone like any other). Times may carry a fraction of a second
// ("06:00:00.363"). A log with a time column but no date column (file
// transfer and mail services write these) takes its date from the last
// "#Date:" or "#Start-Date:" directive, and moves on by a day each time the
// clock goes back by more than an hour: lines are written in time order, so
// such a step back means midnight passed (a smaller one is a line written a
// little out of order).
//
// Columns read (names compared ignoring case; others are skipped):
//   date, time / date-local, time-local Initiated
//   c-ip / src-ip, c-port / src-port    SourceAddress, SourcePort
//   cs-username                         Source (else the client address)
//   cs-host, r-host, s-computername,    Destination, in that order of
//   s-ip, dst-ip, r-ip                  preference
//   cs-uri, or cs-uri-stem / cs-uri-path with cs-uri-query
//                                       Resource and Query via ApplyURL
//   cs-uri-scheme, cs-method, firewall  the protocol (CONNECT Secure Web; no
//   protocol, ports                     scheme: the server port's protocol)
//   s-port, cs-uri-port, r-port,        DestinationPort
//   dst-port
//   sc-status, s-action, action,        Status: DENIED/BLOCKED/DROP Blocked,
//   sc-filter-result                    HIT Cached, else by the HTTP status
//   sc-bytes (or firewall size),        SourceSize, DestinationSize
//   cs-bytes
//   time-taken                          TimeTaken in milliseconds (a value
//                                       with a fraction is read as seconds)
//   cs-method, s-action / action,       ExtraText1, ExtraText2, ExtraText3
//   cs(User-Agent)
//
// A data line before any "#Fields:", or with fewer columns than named, is an
// error; so is a time without a date to go with it. Directive and blank
// lines give no hit.
//
// Thread safety: see TLogParser. The column list and the directive date are
// per parser (per file).
#pragma once

#include <cstdint>
#include <vector>

#include "loaders/LogParsers.h"

class TW3cParser final : public TLogParser {
 public:
  TParseResult Parse(std::string_view line, int64_t position, THit& hit) override;
  void Reset() override;
  // What a parser that missed the start of a file needs from a line read
  // before the resumed position: the directives, and for a log dated by
  // directive the times of the data lines (which move the date on at
  // midnight). Gives no hit and no error; `scratch` is written over.
  void Replay(std::string_view line, THit& scratch);

  // Number of columns named by the last "#Fields:" (0 before one).
  size_t ColumnCount() const { return m_columns.size(); }

 private:
  // Where a data line's date comes from.
  enum class TDating : uint8_t {
    None,              // no time column: the line is refused
    Utc,               // "date" and "time"
    Local,             // "date-local" and "time-local"
    UtcByDirective,    // "time" alone, the date from the directives
    LocalByDirective,  // "time-local" alone
  };
  static constexpr int64_t kNoDay = INT64_MIN;

  void ReadDirective(std::string_view directive);
  void ReadFields(std::string_view names);
  // The directive date (days from 1970-01-01) for a time of day in
  // milliseconds, a day on when the clock went back past midnight; false
  // when no directive gave a date.
  bool DayForClock(int32_t clock, int64_t& day) const;

  std::vector<uint8_t> m_columns;  // column ids (W3cParser.cpp), one per named column
  TDating m_dating = TDating::None;
  int64_t m_directiveDay = kNoDay;  // from "#Date:"/"#Start-Date:", moved on at midnight
  int32_t m_lastClock = -1;         // ms into the day of the last time read against it
};
