/*
 * Produces synthetic log lines in four formats (Squid, NCSA, W3C web server, W3C proxy) for
 * benchmarks. A TLogGenerator holds a xorshift64* state. When it has a user count, it hands
 * request choice and backlog timing to a TLogPopulation, which draws numbers through a callback
 * into Next. Otherwise RandomRequest picks each field from the fixed tables. AppendLine passes the
 * request to Format, which adjusts it to what the chosen format can show and appends one line.
 */
#include "bench/LogGeneration.h"

#include <cstdio>
#include <ctime>

namespace {

// The last two names, one with a blank and one with a backslash domain part, are the ones
// PlainUser turns into "-" for the web-server formats.
constexpr const char* kUsers[] = {"alice",   "bob",   "carol", "dave",       "eve",
                                  "frank",   "grace", "heidi", "ivan",       "judy",
                                  "mallory", "oscar", "peggy", "john smith", "corp\\\\trent"};
constexpr const char* kHosts[] = {
    "www.example.test",  "news.example.test",    "cdn.images.test",     "mail.example.test",
    "shop.example.test", "video.stream.test",    "casino.blocked.test", "search.example.test",
    "api.service.test",  "downloads.vendor.test"};
constexpr const char* kPaths[] = {"/",
                                  "/index.html",
                                  "/news/today.html",
                                  "/img/logo.png",
                                  "/static/app.js",
                                  "/css/site.css",
                                  "/search",
                                  "/dl/setup.exe",
                                  "/video/clip.mp4",
                                  "/api/v1/items/1234",
                                  "/cart/checkout.aspx",
                                  "/docs/report%202026.pdf"};
constexpr const char* kQueries[] = {"q=red+car", "id=42&page=2", "q=%22cheap+flights%22",
                                    "lang=en",   "v=3",          "s=offers&sort=price"};
constexpr const char* kTypes[] = {
    "text/html", "image/png", "application/javascript", "text/css", "application/octet-stream",
    "video/mp4"};
constexpr const char* kAgents[] = {"Mozilla/5.0 (Windows NT 10.0; Win64; x64)",
                                   "Mozilla/5.0 (X11; Linux x86_64)", "curl/7.88.1"};

template <typename T, size_t N>
constexpr uint32_t CountOf(const T (&)[N]) {
  return uint32_t(N);
}

// Formats into a 1024-byte stack buffer and appends what fit: snprintf returns the length it
// wanted, so a longer result is cut to 1023 characters, and a negative or zero result appends
// nothing.
void AppendF(std::string& out, const char* format, auto... args) {
  char buffer[1024];
  const int n = std::snprintf(buffer, sizeof(buffer), format, args...);
  if (n > 0) out.append(buffer, size_t(n) < sizeof(buffer) ? size_t(n) : sizeof(buffer) - 1);
}

// Web servers log only simple user names: no blank, no domain part.
const char* PlainUser(const char* user) {
  if (!user) return "-";
  const std::string_view name(user);
  return name.find(' ') == name.npos && name.find('\\') == name.npos ? user : "-";
}

}  // namespace

// Matches exact lower-case names only; on an unknown name it returns false and leaves kind as it
// was.
bool LogKindByName(std::string_view name, TLogKind& kind) {
  if (name == "squid")
    kind = TLogKind::Squid;
  else if (name == "ncsa")
    kind = TLogKind::Ncsa;
  else if (name == "w3c-web")
    kind = TLogKind::W3cWeb;
  else if (name == "w3c-proxy")
    kind = TLogKind::W3cProxy;
  else
    return false;
  return true;
}

// Seed 0 still gives state 1, and a nonzero start matters because a xorshift state of zero stays
// zero. A users value of 0 leaves no population.
TLogGenerator::TLogGenerator(TLogKind kind, uint64_t seed, uint32_t users)
    : m_kind(kind), m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {
  if (users > 0) {
    m_population = std::make_unique<TLogPopulation>(
        users, [](void* self) { return static_cast<TLogGenerator*>(self)->Next(); }, this);
  }
}

uint32_t TLogGenerator::Next() {
  // xorshift64*: fast, and good enough for picking log contents.
  m_state ^= m_state >> 12;
  m_state ^= m_state << 25;
  m_state ^= m_state >> 27;
  return uint32_t((m_state * 0x2545F4914F6CDD1DULL) >> 32);
}

std::string TLogGenerator::Header() const {
  // Only the two W3C kinds have a preamble; each #Fields line lists the columns in the order
  // Format writes them, and Squid and NCSA get an empty string.
  switch (m_kind) {
    case TLogKind::W3cWeb:
      return "\xEF\xBB\xBF#Software: web server\n#Version: 1.0\n#Date: 2026-12-09 00:00:00\n"
             "#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port cs-username c-ip "
             "cs(User-Agent) sc-status sc-substatus sc-win32-status sc-bytes cs-bytes time-taken\n";
    case TLogKind::W3cProxy:
      return "#Software: web proxy appliance\n#Version: 1.0\n#Date: 2026-12-09 00:00:00\n"
             "#Fields: date time time-taken c-ip cs-username s-action sc-status rs(Content-Type) "
             "cs-method cs-uri-scheme cs-host cs-uri-port cs-uri-path cs-uri-query sc-bytes "
             "cs-bytes cs(User-Agent) sc-filter-result\n";
    default:
      return {};
  }
}

std::vector<int64_t> TLogGenerator::BacklogTimes(int64_t lines, int64_t endMilliseconds) {
  if (m_population) return m_population->BacklogTimes(lines, endMilliseconds);
  // Lines 1..10 ms apart, the last one at the end: the steps are summed
  // first.
  const auto step = [](int64_t n) { return 1 + n * 7919 % 10; };
  // step gives 1 to 10 ms: n=0 gives 1, n=1 gives 10 (7919 % 10 is 9), n=2 gives 9. For three
  // lines ending at E the span is 20, so the times are E-19, E-9 and E. A zero or negative count
  // gives an empty vector.
  int64_t span = 0;
  for (int64_t n = 0; n < lines; ++n) span += step(n);
  std::vector<int64_t> times;
  times.reserve(size_t(std::max<int64_t>(lines, 0)));
  int64_t when = endMilliseconds - span;
  for (int64_t n = 0; n < lines; ++n) times.push_back(when += step(n));
  return times;
}

void TLogGenerator::AppendLine(std::string& out, int64_t unixMilliseconds) {
  TLogRequest r;
  if (m_population)
    m_population->NextRequest(unixMilliseconds, r);
  else
    RandomRequest(r);
  Format(out, r, unixMilliseconds);
}

void TLogGenerator::RandomRequest(TLogRequest& r) {
  // The top byte 0x0A prints as 10 and the second byte stays 0, so every client address has the
  // form 10.0.y.z, with y and z each from 1 + Below(250).
  r.Client = 0x0A000000u | (1 + Below(250)) << 8 | (1 + Below(250));
  // When Below(4) returns 0 the user is left null, and each format then prints "-".
  r.User = Below(4) == 0 ? nullptr : kUsers[Below(CountOf(kUsers))];
  r.Host = kHosts[Below(CountOf(kHosts))];
  r.Path = kPaths[Below(CountOf(kPaths))];
  r.Query = Below(4) == 0 ? kQueries[Below(CountOf(kQueries))] : nullptr;
  r.Method = Below(10) == 0 ? "POST" : "GET";
  r.Type = kTypes[Below(CountOf(kTypes))];
  r.Agent = kAgents[Below(CountOf(kAgents))];
  // The inner draw picks the range first: the larger bound is used only when Below(10) is 0.
  r.Bytes = 200 + Below(Below(10) == 0 ? 5000000 : 60000);
  r.RequestBytes = 150 + Below(900);
  r.Elapsed = Below(Below(20) == 0 ? 30000 : 400);
  // The thresholds are cumulative: values below 55 are plain misses, 55 to 74 hits, and so on.
  // Denials and 404s overwrite Bytes with a fixed size, and only the tunnel bucket sets CONNECT.
  const uint32_t outcome = Below(100);
  if (outcome < 55) {
    r.Code = "TCP_MISS", r.Status = 200;
  } else if (outcome < 75) {
    r.Code = "TCP_HIT", r.Status = 200;
  } else if (outcome < 82) {
    r.Code = "TCP_REFRESH_UNMODIFIED", r.Status = 304;
  } else if (outcome < 88) {
    r.Code = "TCP_TUNNEL", r.Status = 200, r.Tunnel = true, r.Method = "CONNECT";
  } else if (outcome < 93) {
    r.Code = "TCP_DENIED", r.Status = 403, r.Bytes = 3435;
  } else if (outcome < 98) {
    r.Code = "TCP_MISS", r.Status = 404, r.Bytes = 604;
  } else {
    r.Code = "TCP_MISS_ABORTED", r.Status = 0, r.Bytes = 0;
  }
}

void TLogGenerator::Format(std::string& out, const TLogRequest& request, int64_t unixMilliseconds) {
  // Works on a copy, so the caller's request stays unchanged. The NCSA and W3C web formats cannot
  // show tunnels, so Tunnel is cleared there, and a CONNECT that is no longer a tunnel is written
  // as GET unless the status is 0.
  TLogRequest r = request;
  if (m_kind == TLogKind::Ncsa || m_kind == TLogKind::W3cWeb) r.Tunnel = false;
  if (!r.Tunnel && r.Status != 0 && std::string_view(r.Method) == "CONNECT") r.Method = "GET";

  const uint32_t c = r.Client;
  const unsigned long long bytes = r.Bytes;
  const time_t seconds = time_t(unixMilliseconds / 1000);
  const int ms = int(unixMilliseconds % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  switch (m_kind) {
    case TLogKind::Squid: {
      // The proxy writes names lower-cased, blanks unescaped, backslashes doubled.
      AppendF(out, "%lld.%03d %6u %u.%u.%u.%u %s/%03u %llu %s ", (long long)seconds, ms, r.Elapsed,
              c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255, r.Code, r.Status, bytes, r.Method);
      // A tunnel is logged as host:443 with no scheme or path; any other request is logged as a
      // full http URL, with the query after '?' when there is one.
      if (r.Tunnel) {
        AppendF(out, "%s:443", r.Host);
      } else {
        AppendF(out, "http://%s%s%s%s", r.Host, r.Path, r.Query ? "?" : "", r.Query ? r.Query : "");
      }
      AppendF(out, " %s %s %s\n", r.User ? r.User : "-",
              r.Status == 403 ? "HIER_NONE/-" : "HIER_DIRECT/192.0.2.10", r.Type);
      break;
    }
    case TLogKind::Ncsa: {
      char when[64];
      std::strftime(when, sizeof(when), "%d/%b/%Y:%H:%M:%S +0000", &utc);
      AppendF(out, "%u.%u.%u.%u - %s [%s] \"%s %s%s%s HTTP/1.1\" %03u %llu \"-\" \"%s\"\n", c >> 24,
              (c >> 16) & 255, (c >> 8) & 255, c & 255, PlainUser(r.User), when, r.Method, r.Path,
              r.Query ? "?" : "", r.Query ? r.Query : "", r.Status, bytes, r.Agent);
      break;
    }
    case TLogKind::W3cWeb: {
      char when[64];
      std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &utc);
      std::string agent = r.Agent;
      // W3C fields are separated by blanks, so the blanks in the agent become '+'.
      for (char& ch : agent) {
        if (ch == ' ') ch = '+';
      }
      AppendF(out, "%s 10.0.0.5 %s %s %s %u %s %u.%u.%u.%u %s %u 0 0 %llu %u %u\n", when, r.Method,
              r.Path, r.Query ? r.Query : "-", Below(3) == 0 ? 443u : 80u, PlainUser(r.User),
              c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255, agent.c_str(), r.Status, bytes,
              r.RequestBytes, r.Elapsed);
      break;
    }
    case TLogKind::W3cProxy: {
      char when[64];
      std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &utc);
      // The user is quoted only when present, so a missing user prints a bare -; a tunnel line
      // shows scheme tcp, port 443 and path /.
      AppendF(out, "%s %u %u.%u.%u.%u %s%s%s %s %u %s %s %s %s %u %s %s %llu %u \"%s\" %s\n", when,
              r.Elapsed, c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255, r.User ? "\"" : "",
              r.User ? r.User : "-", r.User ? "\"" : "", r.Code, r.Status, r.Type, r.Method,
              r.Tunnel ? "tcp" : "http", r.Host, r.Tunnel ? 443u : 80u, r.Tunnel ? "/" : r.Path,
              r.Query ? r.Query : "-", bytes, r.RequestBytes, r.Agent,
              r.Status == 403 ? "DENIED" : "OBSERVED");
      break;
    }
  }
}
