/*
 * Simulates an office's proxy traffic from a fixed set of people. The constructor makes the users
 * (unique names, one address each, a browsing weight, four favourite sites, and roles handed to
 * fixed indices), then PlanDay lays each person's sessions over the day's slots as per-slot
 * weighted lists. For a backlog, BacklogTimes must run first: it trims the poller's bursts,
 * spreads the lines over the slots and shifts the day so the last line falls on the end instant.
 * NextRequest then maps each instant to a slot, PickUser chooses a person or a burst line, and
 * FillPageLine or FillBurstLine writes the request. Per-user page state (Site, LinesLeft,
 * LineOfPage) carries over from one call to the next.
 */
#include "bench/LogPopulation.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

namespace {

using TList = std::span<const char* const>;

// How a site's lines look: tunnels are CONNECT host:443 lines, one per
// connection; the plain-HTTP kinds log one line per request.
enum class TPages : uint8_t { Tunnel, Intranet, Wiki, Ocsp, Crl, Probe, Updates, Packages };

// A named site: the host its lines go to, how those lines are shaped, and an optional second host
// that the last line of a tunnel page connects to.
struct TSite {
  const char* Host;
  TPages Pages;
  const char* Companion;  // a CDN host the pages also connect to, or null
};

// Popular hosts of an office's proxy log, most visited first (popularity
// falls with the rank, Zipf); a generated long tail follows them.
constexpr TSite kSites[] = {
    {"www.google.com", TPages::Tunnel, "www.gstatic.com"},
    {"intranet.corp.local", TPages::Intranet, nullptr},
    {"outlook.office365.com", TPages::Tunnel, "res.cdn.office.net"},
    {"teams.microsoft.com", TPages::Tunnel, "statics.teams.cdn.office.net"},
    {"login.microsoftonline.com", TPages::Tunnel, nullptr},
    {"www.youtube.com", TPages::Tunnel, "i.ytimg.com"},
    {"ocsp.digicert.com", TPages::Ocsp, nullptr},
    {"www.bing.com", TPages::Tunnel, "th.bing.com"},
    {"en.wikipedia.org", TPages::Tunnel, "upload.wikimedia.org"},
    {"www.linkedin.com", TPages::Tunnel, "static.licdn.com"},
    {"mail.google.com", TPages::Tunnel, "www.gstatic.com"},
    {"wiki.corp.local", TPages::Wiki, nullptr},
    {"www.facebook.com", TPages::Tunnel, "static.xx.fbcdn.net"},
    {"github.com", TPages::Tunnel, "avatars.githubusercontent.com"},
    {"docs.google.com", TPages::Tunnel, "fonts.gstatic.com"},
    {"www.amazon.com", TPages::Tunnel, "m.media-amazon.com"},
    {"stackoverflow.com", TPages::Tunnel, "cdn.sstatic.net"},
    {"www.bbc.co.uk", TPages::Tunnel, "ichef.bbci.co.uk"},
    {"www.reddit.com", TPages::Tunnel, "www.redditstatic.com"},
    {"connectivitycheck.gstatic.com", TPages::Probe, nullptr},
    {"drive.google.com", TPages::Tunnel, nullptr},
    {"www.nytimes.com", TPages::Tunnel, "securepubads.g.doubleclick.net"},
    {"ocsp.pki.goog", TPages::Ocsp, nullptr},
    {"www.theguardian.com", TPages::Tunnel, "i.guim.co.uk"},
    {"slack.com", TPages::Tunnel, "a.slack-edge.com"},
    {"zoom.us", TPages::Tunnel, nullptr},
    {"chatgpt.com", TPages::Tunnel, "cdn.oaistatic.com"},
    {"www.instagram.com", TPages::Tunnel, "scontent.cdninstagram.com"},
    {"x.com", TPages::Tunnel, "pbs.twimg.com"},
    {"www.cnn.com", TPages::Tunnel, "securepubads.g.doubleclick.net"},
    {"download.windowsupdate.com", TPages::Updates, nullptr},
    {"www.ebay.com", TPages::Tunnel, "i.ebayimg.com"},
    {"www.dropbox.com", TPages::Tunnel, nullptr},
    {"www.msftconnecttest.com", TPages::Probe, nullptr},
    {"open.spotify.com", TPages::Tunnel, nullptr},
    {"www.netflix.com", TPages::Tunnel, "assets.nflxext.com"},
    {"weather.com", TPages::Tunnel, "www.google-analytics.com"},
    {"www.paypal.com", TPages::Tunnel, nullptr},
    {"www.salesforce.com", TPages::Tunnel, nullptr},
    {"acme.atlassian.net", TPages::Tunnel, nullptr},
    {"www.apple.com", TPages::Tunnel, nullptr},
    {"crl3.digicert.com", TPages::Crl, nullptr},
    {"www.reuters.com", TPages::Tunnel, "securepubads.g.doubleclick.net"},
    {"www.bloomberg.com", TPages::Tunnel, nullptr},
    {"www.msn.com", TPages::Tunnel, "img-s-msn-com.akamaized.net"},
    {"news.yahoo.com", TPages::Tunnel, nullptr},
    {"duckduckgo.com", TPages::Tunnel, nullptr},
    {"www.booking.com", TPages::Tunnel, "cf.bstatic.com"},
    {"www.tripadvisor.com", TPages::Tunnel, nullptr},
    {"www.indeed.com", TPages::Tunnel, nullptr},
    {"archive.ubuntu.com", TPages::Packages, nullptr},
    {"www.espn.com", TPages::Tunnel, nullptr},
    {"www.imdb.com", TPages::Tunnel, "m.media-amazon.com"},
    {"www.pinterest.com", TPages::Tunnel, "i.pinimg.com"},
    {"www.twitch.tv", TPages::Tunnel, nullptr},
    {"www.wsj.com", TPages::Tunnel, nullptr},
    {"www.forbes.com", TPages::Tunnel, nullptr},
    {"www.canva.com", TPages::Tunnel, nullptr},
    {"www.notion.so", TPages::Tunnel, nullptr},
    {"www.figma.com", TPages::Tunnel, nullptr},
    {"translate.google.com", TPages::Tunnel, nullptr},
    {"www.deepl.com", TPages::Tunnel, nullptr},
    {"maps.google.com", TPages::Tunnel, "maps.gstatic.com"},
    {"calendar.google.com", TPages::Tunnel, nullptr},
    {"web.whatsapp.com", TPages::Tunnel, nullptr},
    {"discord.com", TPages::Tunnel, nullptr},
    {"www.etsy.com", TPages::Tunnel, nullptr},
    {"www.walmart.com", TPages::Tunnel, nullptr},
    {"www.ikea.com", TPages::Tunnel, nullptr},
    {"www.expedia.com", TPages::Tunnel, nullptr},
    {"www.airbnb.com", TPages::Tunnel, nullptr},
    {"www.udemy.com", TPages::Tunnel, nullptr},
    {"www.coursera.org", TPages::Tunnel, nullptr},
    {"www.khanacademy.org", TPages::Tunnel, nullptr},
    {"www.adobe.com", TPages::Tunnel, nullptr},
    {"support.microsoft.com", TPages::Tunnel, nullptr},
    {"www.office.com", TPages::Tunnel, nullptr},
    {"security.ubuntu.com", TPages::Packages, nullptr},
    {"www.glassdoor.com", TPages::Tunnel, nullptr},
    {"www.zillow.com", TPages::Tunnel, nullptr},
    {"www.economist.com", TPages::Tunnel, nullptr},
    {"www.ft.com", TPages::Tunnel, nullptr},
    {"www.washingtonpost.com", TPages::Tunnel, nullptr},
    {"www.npr.org", TPages::Tunnel, nullptr},
    {"medium.com", TPages::Tunnel, nullptr},
    {"www.quora.com", TPages::Tunnel, nullptr},
    {"www.bestbuy.com", TPages::Tunnel, nullptr},
    {"www.target.com", TPages::Tunnel, nullptr},
    {"www.costco.com", TPages::Tunnel, nullptr},
    {"www.homedepot.com", TPages::Tunnel, nullptr},
    {"www.accuweather.com", TPages::Tunnel, nullptr},
    {"www.skyscanner.net", TPages::Tunnel, nullptr},
    {"www.ryanair.com", TPages::Tunnel, nullptr},
    {"www.lufthansa.com", TPages::Tunnel, nullptr},
    {"www.nasa.gov", TPages::Tunnel, nullptr},
    {"www.who.int", TPages::Tunnel, nullptr},
    {"www.gov.uk", TPages::Tunnel, nullptr},
    {"www.irs.gov", TPages::Tunnel, nullptr},
    {"www.chase.com", TPages::Tunnel, nullptr},
    {"www.wellsfargo.com", TPages::Tunnel, nullptr},
};
// Site indices below this are kSites entries; indices from here up to kNamedSites + kTailSites are
// TailHosts entries; the enum values after them stand for the trippers' visits.
constexpr int kNamedSites = int(std::size(kSites));

// The long tail: small sites named from two words and a domain. None of the
// words is a keyword of the shipped gambling or adult profiles.
constexpr const char* kTailFirst[] = {
    "blue",  "green", "red",  "silver", "golden", "little", "happy", "bright", "quiet",  "rapid",
    "north", "south", "east", "west",   "urban",  "rural",  "smart", "simple", "modern", "classic",
    "daily", "local", "open", "clear",  "fresh",  "wild",   "sunny", "cozy",   "prime",  "maple"};
// Thirty first words and thirty second words give 900 names for each domain.
constexpr const char* kTailSecond[] = {
    "garden", "kitchen", "travel", "recipes", "design", "studio",  "motors", "homes",
    "pets",   "books",   "music",  "photo",   "health", "fitness", "tech",   "code",
    "labs",   "review",  "guide",  "tips",    "forum",  "works",   "craft",  "outdoor",
    "coffee", "bakery",  "tools",  "cycles",  "farm",   "print"};
// With 3000 tail sites the domain index i / 900 only reaches 0 to 3, so only the first four
// domains appear.
constexpr const char* kTailDomain[] = {".com", ".net", ".org", ".co.uk", ".de", ".io"};
constexpr int kTailSites = 3000;

// Hosts for trippers' lines: gambling tunnels go through like any other, while adult ones are
// turned into denials in FillPageLine.
constexpr const char* kGamblingHosts[] = {"www.bet365.com", "www.pokerstars.com",
                                          "sports.williamhill.com", "www.betfair.com"};
constexpr const char* kAdultHosts[] = {"www.pornhub.com", "xhamster.com", "chaturbate.com",
                                       "www.onlyfans.com"};
// A large file fetched in one line; Bytes is the file's size, and the logged line reports 300
// bytes more.
struct TDownload {
  const char* Host;
  const char* Path;
  uint64_t Bytes;
};
constexpr TDownload kDownloads[] = {
    {"releases.ubuntu.com", "/24.04/ubuntu-24.04.2-live-server-amd64.iso", 3213064192},
    {"cdimage.debian.org", "/debian-cd/current/amd64/iso-cd/debian-12.9.0-amd64-netinst.iso",
     662700032},
    {"download.virtualbox.org", "/virtualbox/7.1.6/VirtualBox-7.1.6-167084-Win.exe", 119128648},
    {"download.blender.org", "/release/Blender4.3/blender-4.3.2-windows-x64.msi", 352321536}};
// Every burst line goes to this host, with path /api/v2/jobs and a page counter in the query.
constexpr const char* kPollHost = "build.corp.local";

// The first line of an intranet page takes one of these paths; its later lines take
// kIntranetAssets.
constexpr const char* kIntranetPages[] = {"/",
                                          "/news/",
                                          "/news/2026/annual-meeting.html",
                                          "/news/2026/new-canteen-menu.html",
                                          "/hr/benefits.aspx",
                                          "/hr/holidays.aspx",
                                          "/it/helpdesk/ticket.aspx",
                                          "/apps/timesheet/",
                                          "/apps/rooms/book.aspx",
                                          "/search.aspx"};
constexpr const char* kIntranetAssets[] = {"/static/css/site.css",
                                           "/static/js/jquery-3.7.1.min.js",
                                           "/static/js/app.js",
                                           "/static/img/logo.png",
                                           "/static/img/banner-spring.jpg",
                                           "/favicon.ico",
                                           "/static/fonts/roboto-regular.woff2",
                                           "/api/notifications/count"};
// The wiki's pages and assets work like the intranet's: page on the first line, assets after.
constexpr const char* kWikiPages[] = {"/display/IT/VPN+Setup", "/display/HR/Travel+Policy",
                                      "/display/ENG/Release+Checklist", "/pages/viewpage.action",
                                      "/dosearchsite.action"};
constexpr const char* kWikiAssets[] = {"/s/batch.css", "/s/batch.js",
                                       "/download/attachments/98765/diagram.png",
                                       "/images/icons/profilepics/default.svg"};
// Added as the query only when a page path starts with /search or /dosearch.
constexpr const char* kSearches[] = {"q=expenses+policy", "q=parking", "q=vpn",
                                     "q=printer+3rd+floor", "q=holiday+calendar"};
constexpr const char* kCrls[] = {"/DigiCertGlobalRootG2.crl", "/DigiCertTLSRSASHA2562020CA1-4.crl",
                                 "/sha2-assured-cs-g1.crl"};
constexpr const char* kUpdates[] = {
    "/msdownload/update/v3/static/trustedr/en/authrootstl.cab",
    "/msdownload/update/v3/static/trustedr/en/disallowedcertstl.cab",
    "/c/msdownload/update/software/defu/2026/02/am_delta_patch_1.425.118.0_5d2b1c0e.exe",
    "/d/msdownload/update/software/updt/2026/02/windows10.0-kb5051987-x64_4a8b.psf"};
constexpr const char* kPackages[] = {
    "/ubuntu/dists/noble-updates/InRelease", "/ubuntu/dists/noble-security/InRelease",
    "/ubuntu/pool/main/o/openssl/libssl3t64_3.0.13-0ubuntu3.5_amd64.deb",
    "/ubuntu/pool/main/c/curl/libcurl4t64_8.5.0-2ubuntu10.6_amd64.deb"};

// Names are first.last drawn from these lists; MakeUsers appends a number when repeated draws keep
// colliding.
constexpr const char* kFirstNames[] = {
    "amelia", "oliver", "isla",   "george", "ava",    "noah",   "mia",    "leo",    "sofia",
    "arthur", "grace",  "oscar",  "emily",  "harry",  "lily",   "jacob",  "chloe",  "samuel",
    "priya",  "arjun",  "mei",    "wei",    "fatima", "omar",   "lucia",  "mateo",  "anna",
    "lukas",  "elena",  "marco",  "sara",   "jonas",  "hannah", "daniel", "olivia", "ethan",
    "zoe",    "david",  "nora",   "adam",   "julia",  "thomas", "laura",  "kevin",  "rachel",
    "simon",  "helen",  "victor", "ingrid", "tomasz", "aisha",  "kenji",  "yuki",   "carlos",
    "ines",   "pavel",  "irina",  "sean",   "niamh",  "rhys",   "megan",  "felix",  "clara"};
constexpr const char* kLastNames[] = {
    "smith",    "jones",    "taylor", "brown",  "wilson",   "evans",  "thomas",   "johnson",
    "roberts",  "walker",   "wright", "patel",  "khan",     "singh",  "chen",     "wang",
    "garcia",   "martinez", "rossi",  "muller", "schmidt",  "novak",  "kowalski", "nielsen",
    "larsen",   "dubois",   "moreau", "silva",  "santos",   "kim",    "park",     "nguyen",
    "tanaka",   "sato",     "murphy", "kelly",  "obrien",   "hughes", "lewis",    "clarke",
    "hall",     "young",    "king",   "green",  "baker",    "adams",  "nelson",   "hill",
    "campbell", "mitchell", "carter", "turner", "phillips", "parker"};
// Chosen by user index modulo the list length, so a person shows the same agent on every line.
constexpr const char* kAgents[] = {"Mozilla/5.0 (Windows NT 10.0; Win64; x64)",
                                   "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_3)",
                                   "Mozilla/5.0 (X11; Linux x86_64)"};

// The tail's host names live for the whole run: requests point into them.
const std::vector<std::string>& TailHosts() {
  // Built once on first use; the static vector owns the strings, so the c_str pointers
  // FillPageLine stores in requests remain valid for the whole run.
  static const std::vector<std::string> hosts = [] {
    std::vector<std::string> made;
    made.reserve(kTailSites);
    for (int i = 0; i < kTailSites; ++i) {
      // The first word cycles fastest, then the second, then the domain, so each index gives its
      // own triple: i = 31 takes the second first word, the second second word and the first
      // domain, and no two hosts share a name.
      const size_t a = size_t(i) % std::size(kTailFirst);
      const size_t b = size_t(i) / std::size(kTailFirst) % std::size(kTailSecond);
      const size_t c = size_t(i) / (std::size(kTailFirst) * std::size(kTailSecond));
      made.push_back(std::string(i % 3 ? "www." : "") + kTailFirst[a] + kTailSecond[b] +
                     kTailDomain[c % std::size(kTailDomain)]);
    }
    return made;
  }();
  return hosts;
}

// Cumulative Zipf weights (exponent 1) of the named sites and the tail.
const std::vector<double>& Popularity() {
  // Element k holds 1/1 + ... + 1/(k+1), so rank 2 weighs half of rank 1 and rank 10 a tenth;
  // PickSite scales its draw by the last element, the sum over all ranks.
  static const std::vector<double> cumulative = [] {
    std::vector<double> sums;
    double sum = 0;
    for (int rank = 1; rank <= kNamedSites + kTailSites; ++rank) sums.push_back(sum += 1.0 / rank);
    return sums;
  }();
  return cumulative;
}

const char* TypeOfPath(const char* path) {
  const std::string_view p(path);
  const auto ends = [&](std::string_view tail) { return p.ends_with(tail); };
  if (ends(".css")) return "text/css";
  if (ends(".js")) return "application/javascript";
  if (ends(".png")) return "image/png";
  if (ends(".jpg")) return "image/jpeg";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".ico")) return "image/x-icon";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".crl")) return "application/pkix-crl";
  if (ends(".deb")) return "application/vnd.debian.binary-package";
  if (ends(".iso") || ends(".cab") || ends(".psf") || ends(".msi"))
    return "application/octet-stream";
  if (ends(".exe")) return "application/x-msdownload";
  // "/count" is the notifications endpoint among the intranet assets; InRelease is a package
  // index.
  if (ends("/count") || ends("InRelease")) return "text/plain";
  return "text/html";
}

// A slot and the planned day in milliseconds; kMinute counts slots per minute, a whole number only
// when kSlotSeconds divides 60.
constexpr int64_t kSlotMs = int64_t(TLogPopulation::kSlotSeconds) * 1000;
constexpr int64_t kDayMs = int64_t(TLogPopulation::kDaySlots) * kSlotMs;
constexpr int kMinute = 60 / TLogPopulation::kSlotSeconds;  // slots

// Rounds toward minus infinity rather than toward zero, so instants before m_dayStart land in the
// previous day: FloorDiv(-1, 10) is -1, not 0, and FloorDiv(7, -2) is -4.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

// A request for 0 users still gets one, which keeps the role indices and m_poller (taken modulo
// the count) defined. PlanDay appends to m_entries, so it runs here once.
TLogPopulation::TLogPopulation(uint32_t users, TRandom random, void* context)
    : m_random(random), m_context(context) {
  MakeUsers(std::max<uint32_t>(users, 1));
  PlanDay();
}

void TLogPopulation::MakeUsers(uint32_t count) {
  m_users.resize(count);
  std::set<std::string> taken;
  for (uint32_t i = 0; i < count; ++i) {
    TUser& user = m_users[i];
    // Draws again while the name is empty or taken; from the ninth draw on, the attempt number is
    // appended, so a free name turns up even when first/last pairs run short.
    for (int attempt = 0; user.Name.empty() || taken.count(user.Name); ++attempt) {
      user.Name = std::string(kFirstNames[Below(uint32_t(std::size(kFirstNames)))]) + "." +
                  kLastNames[Below(uint32_t(std::size(kLastNames)))];
      if (attempt >= 8) user.Name += std::to_string(attempt);
    }
    taken.insert(user.Name);
    // Workstations of one office network, one address each.
    user.Address = 0x0A140000u | ((1 + i / 200) << 8) | (20 + i % 200);
    // A few people browse much more than the rest.
    const double u = Unit();
    // Cubing skews the weights toward the low end of 0.4..3.0: u = 0.5 gives only 0.725, and
    // weights above 1.7 need u above about 0.79.
    user.Weight = float(0.4 + 2.6 * u * u * u);
    // Each favourite is one PickSite draw; the draw is Zipf-weighted unless user.Site is already
    // non-negative.
    for (uint16_t& favourite : user.Favourites) favourite = uint16_t(PickSite(user));
  }
  // Roles go to fixed indices modulo the count, so small populations stack them: with 4 users,
  // user 3 gets gambling, adult and downloads, user 1 polls and user 2 is the marathon browser;
  // with 1 user, all five land on user 0.
  const auto give = [&](uint32_t index, TRole role) { m_users[index % count].Roles |= role; };
  give(3, kGambler);
  give(7, kAdult);
  give(11, kDownloader);
  give(5, kPoller);
  give(2, kMarathon);
  // Must match the index give(5, kPoller) used, since live bursts are credited to this user.
  m_poller = 5 % count;
  // Five hours without a pause: lines of their own every few seconds even
  // in a small backlog.
  for (TUser& user : m_users) {
    // Keeps the marathon browser among the heaviest users, whatever their random weight.
    if (user.Roles & kMarathon) user.Weight = std::max(user.Weight, 2.0f);
  }
}

// Joins the words of the user's roles in kWords order, e.g. "gambling,adult,downloads", or gives
// "-" for someone who only browses.
std::string TLogPopulation::UserRoles(uint32_t index) const {
  static constexpr std::pair<uint8_t, const char*> kWords[] = {{kGambler, "gambling"},
                                                               {kAdult, "adult"},
                                                               {kDownloader, "downloads"},
                                                               {kPoller, "bursts"},
                                                               {kMarathon, "marathon"}};
  std::string words;
  for (const auto& [role, word] : kWords) {
    if (!(m_users[index].Roles & role)) continue;
    if (!words.empty()) words += ',';
    words += word;
  }
  return words.empty() ? "-" : words;
}

// Adds the user to each slot in [from, to), clipped to the day. The poller's sessions arrive in
// time order, so m_bursts stays ascending by slot.
void TLogPopulation::AddSession(uint32_t user, int from, int to,
                                std::vector<std::vector<uint32_t>>& slots) {
  for (int s = std::max(from, 0); s < std::min(to, kDaySlots); ++s)
    slots[size_t(s)].push_back(user);
  if (!(m_users[user].Roles & kPoller)) return;
  // The poller's script runs a burst two minutes into every session and
  // every half hour while the session lasts.
  for (int s = from + 2 * kMinute; s + kBurstSlots <= to && s + kBurstSlots <= kDaySlots;
       s += 30 * kMinute)
    m_bursts.push_back({user, s});
}

// Builds each person's day as sessions, then flattens the per-slot lists into m_entries with
// running weights, indexed by m_slotStart.
void TLogPopulation::PlanDay() {
  std::vector<std::vector<uint32_t>> slots(kDaySlots);
  // Converts minutes to slots, truncating.
  const auto minutes = [](double m) { return int(m * kMinute); };
  for (uint32_t i = 0; i < m_users.size(); ++i) {
    const TUser& user = m_users[i];
    // 07:30 is slot 0; people come in within two hours and leave after
    // nine to eleven, with a lunch break between 11:45 and 13:15.
    const int arrive = minutes(120 * Unit());
    // Leaving is capped at the day's end, so no session runs past the last slot.
    const int leave = std::min(kDaySlots, minutes(540 + 120 * Unit()));
    const int lunch = minutes(255 + 90 * Unit());
    const int lunchEnd = lunch + minutes(30 + 30 * Unit());
    // The first ordinary session starts 0 to 20 minutes after arrival.
    int t = arrive + minutes(20 * Unit());
    if (user.Roles & kMarathon) {
      // Nearly five hours without a pause longer than a few seconds.
      const int end = std::min(leave, arrive + minutes(280 + 50 * Unit()));
      AddSession(i, arrive, end, slots);
      t = std::max(end, lunchEnd) + minutes(6 + 14 * Unit());
    }
    while (t < leave) {
      // A start that falls inside lunch moves to the end of lunch.
      if (t >= lunch && t < lunchEnd) t = lunchEnd;
      // Session length is 8 minutes plus an exponential draw with a 28-minute mean, capped at two
      // hours; the median is about 8 + 28·ln 2, roughly 27 minutes.
      int end = std::min(leave, t + minutes(std::min(8 - 28 * std::log(1 - Unit()), 120.0)));
      // A session that would run into lunch ends when lunch starts.
      if (t < lunch && end > lunch) end = lunch;
      if (end > t) AddSession(i, t, end, slots);
      // Idle gaps are longer than the five minutes that end a session.
      t = end + minutes(std::min(6 - 14 * std::log(1 - Unit()), 60.0));
    }
  }
  // m_slotStart gets kDaySlots + 1 offsets; slot s owns entries [m_slotStart[s],
  // m_slotStart[s+1]). The running sum restarts for each slot, so weights 0.5, 1.5 and 1.0 store
  // 0.5, 2.0 and 3.0, and a slot's last entry holds its total.
  m_slotStart.assign(1, 0);
  for (const std::vector<uint32_t>& active : slots) {
    float sum = 0;
    for (const uint32_t user : active) m_entries.push_back({user, sum += m_users[user].Weight});
    m_slotStart.push_back(uint32_t(m_entries.size()));
  }
}

// Returns ascending times for `lines` lines, in proportion to the weight browsing in each slot,
// plus the kept bursts; the day is shifted so the last time equals endMilliseconds.
std::vector<int64_t> TLogPopulation::BacklogTimes(int64_t lines, int64_t endMilliseconds) {
  // A first placement of the day, ending at the end instant; it is moved once the last line is
  // known.
  m_dayStart = endMilliseconds - kDayMs;
  // With these set, NextRequest keeps this placement instead of putting now at 10:00, and PickUser
  // takes the backlog branch.
  m_placed = m_backlog = true;
  // Bursts take a tenth of the backlog at most; when they would take more,
  // every k-th is kept, spread over the day.
  size_t kept = m_bursts.size();
  while (kept > 0 && int64_t(kept) * kBurstLines * 10 > lines) --kept;
  std::vector<TBurst> bursts;
  // Takes evenly spaced bursts: 20 planned and 5 kept gives indices 0, 4, 8, 12 and 16, spread
  // over the day because m_bursts is in slot order.
  for (size_t k = 0; k < kept; ++k) bursts.push_back(m_bursts[k * m_bursts.size() / kept]);
  m_bursts = bursts;

  // Each burst slot gets kBurstLines / kBurstSlots lines. Any remainder of that division is
  // dropped, and normal subtracts the same truncated amount, so the counts add up to `lines`.
  std::vector<int64_t> burstLines(kDaySlots, 0);
  for (const TBurst& burst : m_bursts) {
    for (int k = 0; k < kBurstSlots; ++k)
      burstLines[size_t(burst.Slot + k)] += kBurstLines / kBurstSlots;
  }
  // At least nine tenths of the backlog, since the kept bursts take no more than a tenth.
  const int64_t normal =
      lines - int64_t(m_bursts.size()) * (kBurstLines / kBurstSlots) * kBurstSlots;
  // The other lines follow the weight of the people browsing in each slot.
  double total = 0;
  // The total weight over the day: the sum of each occupied slot's last running weight.
  for (int s = 0; s < kDaySlots; ++s) {
    if (m_slotStart[s + 1] > m_slotStart[s]) total += m_entries[m_slotStart[s + 1] - 1].Cumulative;
  }
  std::vector<int64_t> times;
  times.reserve(size_t(lines));
  m_burstShare.assign(kDaySlots, 0);
  double sum = 0;
  int64_t before = 0;
  for (int s = 0; s < kDaySlots; ++s) {
    if (m_slotStart[s + 1] > m_slotStart[s]) sum += m_entries[m_slotStart[s + 1] - 1].Cumulative;
    // Each slot's lines are the rounded-down cumulative share minus the previous one; the last
    // slot takes exactly normal, so no line is lost to rounding. Three equal slots and normal 10
    // give 3, 3 and 4.
    const int64_t upTo = s + 1 == kDaySlots ? normal : int64_t(double(normal) * (sum / total));
    const int64_t count = upTo - before + burstLines[size_t(s)];
    before = upTo;
    // The fraction of this slot's lines that are burst lines; PickUser uses it as the chance of
    // returning a burst line: 3 of 12 gives 0.25.
    if (count > 0) m_burstShare[size_t(s)] = float(double(burstLines[size_t(s)]) / double(count));
    // Each line in its own part of the slot keeps the times ascending.
    for (int64_t i = 0; i < count; ++i)
      times.push_back(m_dayStart + s * kSlotMs + int64_t((double(i) + Unit()) * kSlotMs / count));
  }
  // The last one leaves before the day's end: the backlog ends with them.
  if (!times.empty()) {
    const int64_t late = endMilliseconds - times.back();
    m_dayStart += late;
    for (int64_t& when : times) when += late;
  }
  return times;
}

// Returns a user index, with kBurstLine set when the line belongs to the poller's script.
uint32_t TLogPopulation::PickUser(int slot, int64_t unixMilliseconds) {
  if (m_backlog) {
    if (m_burstShare[size_t(slot)] > 0 && Unit() < m_burstShare[size_t(slot)]) {
      for (const TBurst& b : m_bursts) {
        // The burst share is non-zero only in slots a kept burst covers, so this finds the burst
        // and returns its user.
        if (slot >= b.Slot && slot < b.Slot + kBurstSlots) return b.User | kBurstLine;
      }
    }
  } else if (unixMilliseconds >= m_liveBurstAt) {
    // Live: the script runs as the lines begin and every twenty minutes
    // after, taking six lines in ten until it has written its lines,
    // whatever the rate (at 20 lines a second or more they come within a
    // minute). Only bursts that end near the clock trip a sliding window.
    if (m_liveBurstLeft == 0) m_liveBurstLeft = kBurstLines;
    // Each line has a 0.6 chance of being a burst line; after the last one, the next burst is due
    // 20 minutes after that line's instant.
    if (Unit() < 0.6) {
      if (--m_liveBurstLeft == 0) m_liveBurstAt = unixMilliseconds + 20 * 60 * 1000;
      return m_poller | kBurstLine;
    }
  }

  // A weighted pick among the people browsing in this slot.
  const uint32_t first = m_slotStart[size_t(slot)];
  const uint32_t last = m_slotStart[size_t(slot) + 1];
  // In a slot with nobody browsing, such as a live clock outside office hours, any user may be
  // drawn, with equal chances.
  if (first == last) return Below(uint32_t(m_users.size()));  // nobody in: anyone
  // With running weights 0.5, 2.0 and 3.0, a draw r = 2.4 finds the first entry above it, the
  // third user.
  const float r = float(Unit()) * m_entries[last - 1].Cumulative;
  const auto it = std::upper_bound(m_entries.begin() + first, m_entries.begin() + last, r,
                                   [](float v, const TSlotEntry& e) { return v < e.Cumulative; });
  // Falls back to the slot's last entry when float rounding leaves r equal to the slot's total
  // weight.
  return it == m_entries.begin() + last ? m_entries[last - 1].User : it->User;
}

// Once a user has a current site, 4 pages in 10 go to one of their favourites; the other pages,
// and the user's first page, are a Zipf draw over the named and tail sites.
int TLogPopulation::PickSite(TUser& user) {
  if (user.Site >= 0 && Below(10) < 4) return user.Favourites[Below(4)];
  const std::vector<double>& cumulative = Popularity();
  const double r = Unit() * cumulative.back();
  const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), r);
  // Clamps to the last rank when the draw equals the final sum.
  return int(std::min<ptrdiff_t>(it - cumulative.begin(), ptrdiff_t(cumulative.size()) - 1));
}

// Sites past the named and tail ones stand for the trippers' visits.
enum : int {
  // Indices past every named and tail site, so they never clash with a PickSite result.
  kGamblingSite = kNamedSites + kTailSites,
  kAdultSite,
  kDownloadSite,
};

// Chooses the next page's site and how many lines it takes.
void TLogPopulation::StartPage(TUser& user) {
  user.LineOfPage = 0;
  // The roll ranges do not overlap (0-39 gambling, 40-69 adult, 70-79 downloads), so a user
  // holding several roles trips at most one of them per page: 4, 3 and 1 pages in a thousand.
  const uint32_t roll = Below(1000);
  if ((user.Roles & kGambler) && roll < 40) {
    user.Site = kGamblingSite, user.LinesLeft = 1 + int(Below(3));
  } else if ((user.Roles & kAdult) && roll >= 40 && roll < 70) {
    user.Site = kAdultSite, user.LinesLeft = 1 + int(Below(2));
  } else if ((user.Roles & kDownloader) && roll >= 70 && roll < 80) {
    user.Site = kDownloadSite, user.LinesLeft = 1;
  } else {
    user.Site = PickSite(user);
    // Tail sites take 1 to 3 tunnel lines.
    if (user.Site >= kNamedSites) {
      user.LinesLeft = 1 + int(Below(3));
    } else {
      switch (kSites[user.Site].Pages) {
        case TPages::Tunnel:
          // A tunnel page takes 1 or 2 lines, plus 1 when the site has a companion host, which
          // then gets the page's last line.
          user.LinesLeft = 1 + int(Below(2)) + (kSites[user.Site].Companion ? 1 : 0);
          break;
        case TPages::Intranet:
        case TPages::Wiki:
          user.LinesLeft = 2 + int(Below(10));
          break;
        default:
          user.LinesLeft = 1;
      }
    }
  }
}

// The path and query live in members because r only keeps pointers to them; they stay valid until
// the next line overwrites them.
void TLogPopulation::FillBurstLine(TUser& user, TLogRequest& r) {
  m_path = "/api/v2/jobs";
  // The counter grows by one per burst line, so pages run 1, 2, ... 4999, 0 and repeat.
  m_query = "page=" + std::to_string(++user.Counter % 5000);
  r.Host = kPollHost, r.Path = m_path.c_str(), r.Query = m_query.c_str();
  r.Type = "application/json";
  r.Bytes = 400 + Below(1600);
  r.Elapsed = 5 + Below(40);
}

void TLogPopulation::FillPageLine(TUser& user, TLogRequest& r) {
  // A page spans several calls; a new one starts only once the current one has no lines left.
  if (user.LinesLeft <= 0) StartPage(user);
  const int line = user.LineOfPage++;
  --user.LinesLeft;
  const auto tunnel = [&](const char* host) {
    r.Host = host, r.Method = "CONNECT", r.Tunnel = true, r.Code = "TCP_TUNNEL";
    // Tunnel sizes span 2^9 to 2^20 bytes plus up to 4095; one tunnel in 8 is held open for 30
    // seconds to 5 minutes, the rest for 0.1 to 4.1 seconds.
    r.Bytes = uint64_t(1u << (9 + Below(12))) + Below(4096);
    r.Elapsed = Below(8) == 0 ? 30000 + Below(270000) : 100 + Below(4000);
  };
  const auto pick = [&](TList list) { return list[Below(uint32_t(list.size()))]; };
  if (user.Site == kGamblingSite) return tunnel(pick(kGamblingHosts));
  if (user.Site == kAdultSite) {
    // The proxy's policy denies them.
    tunnel(pick(kAdultHosts));
    // Turns the tunnel into a denial: a short 403 page and almost no elapsed time.
    r.Code = "TCP_DENIED", r.Status = 403, r.Bytes = 3900 + Below(200), r.Elapsed = Below(3);
    r.Type = "text/html";
    return;
  }
  if (user.Site == kDownloadSite) {
    const TDownload& d = kDownloads[Below(uint32_t(std::size(kDownloads)))];
    // A whole download is one line; its type comes from the file's suffix.
    r.Host = d.Host, r.Path = d.Path, r.Bytes = d.Bytes + 300, r.Type = TypeOfPath(d.Path);
    r.Elapsed = 60000 + Below(840000);
    return;
  }
  if (user.Site >= kNamedSites) return tunnel(TailHosts()[size_t(user.Site - kNamedSites)].c_str());

  const TSite& site = kSites[user.Site];
  r.Host = site.Host;
  switch (site.Pages) {
    case TPages::Tunnel:
      // LinesLeft has already been decremented, so it is 0 on the page's last line; that line goes
      // to the companion when the page has more than one line.
      return tunnel(line > 0 && site.Companion && user.LinesLeft == 0 ? site.Companion : site.Host);
    case TPages::Intranet:
    case TPages::Wiki: {
      const bool intranet = site.Pages == TPages::Intranet;
      if (line == 0) {
        r.Path = intranet ? pick(kIntranetPages) : pick(kWikiPages);
        if (std::string_view(r.Path).starts_with("/search") ||
            std::string_view(r.Path).starts_with("/dosearch"))
          r.Query = pick(kSearches);
        else if (std::string_view(r.Path) == "/pages/viewpage.action")
          r.Query = "pageId=73400321";
        if (std::string_view(r.Path).starts_with("/apps/") && Below(5) == 0) r.Method = "POST";
        r.Bytes = 8000 + Below(60000);
      } else {
        r.Path = intranet ? pick(kIntranetAssets) : pick(kWikiAssets);
        r.Bytes = 300 + Below(120000);
        const uint32_t outcome = Below(100);
        // Asset outcomes out of 100: 0-34 memory hit, 35-44 not-modified 304, 45-46 a 404, 47-99
        // keep the request's default code.
        if (outcome < 35) {
          r.Code = "TCP_MEM_HIT";
        } else if (outcome < 45) {
          r.Code = "TCP_REFRESH_UNMODIFIED", r.Status = 304, r.Bytes = 250 + Below(100);
        } else if (outcome < 47) {
          r.Status = 404, r.Bytes = 604;
        }
      }
      r.Elapsed = 2 + Below(300);
      break;
    }
    case TPages::Ocsp: {
      static constexpr char kBase64[] =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      // A fixed prefix plus 24 random base64 characters makes each OCSP path distinct; it lives in
      // m_path for the same pointer reason as burst lines.
      m_path = "/MFEwTzBNMEswSTAJBgUrDgMCGgUABBS";
      for (int i = 0; i < 24; ++i) m_path += kBase64[Below(64)];
      r.Path = m_path.c_str(), r.Type = "application/ocsp-response";
      r.Bytes = 800 + Below(1200), r.Elapsed = 10 + Below(90);
      // The type is already set, so this returns before TypeOfPath.
      return;
    }
    case TPages::Crl:
      r.Path = pick(kCrls), r.Bytes = 900 + Below(30000), r.Elapsed = 10 + Below(200);
      break;
    case TPages::Probe: {
      const bool microsoft = std::string_view(site.Host).starts_with("www.msft");
      r.Path = microsoft ? "/connecttest.txt" : "/generate_204";
      r.Status = microsoft ? 200 : 204, r.Bytes = microsoft ? 187 : 120, r.Elapsed = 5 + Below(40);
      r.Type = microsoft ? "text/plain" : "-";
      return;
    }
    case TPages::Updates:
      r.Path = pick(kUpdates), r.Bytes = 10000 + Below(90000000), r.Elapsed = 50 + Below(60000);
      break;
    case TPages::Packages:
      r.Path = pick(kPackages), r.Bytes = 2000 + Below(3000000), r.Elapsed = 20 + Below(5000);
      // One package request in 3 becomes a 304 revalidation of 310 bytes.
      if (Below(3) == 0) r.Code = "TCP_REFRESH_UNMODIFIED", r.Status = 304, r.Bytes = 310;
      break;
  }
  // Cases that break rather than return take their type from the path.
  r.Type = TypeOfPath(r.Path);
}

// Fills r with one line for the given instant, from the person PickUser chooses.
void TLogPopulation::NextRequest(int64_t unixMilliseconds, TLogRequest& r) {
  if (!m_placed) {
    // Slot 0 is 07:30, so placing the day 150 minutes before the first instant makes that instant
    // 10:00.
    m_dayStart = unixMilliseconds - int64_t(150) * 60 * 1000;  // now is 10:00
    m_placed = true;
  }
  const int64_t since = unixMilliseconds - m_dayStart;
  // Instants outside the placed day wrap onto the same plan: since = -1 ms gives day -1 and the
  // day's last slot.
  const int64_t day = FloorDiv(since, kDayMs);
  const int slot = int((since - day * kDayMs) / kSlotMs);
  // In live mode, the first burst starts with the first line.
  if (!m_backlog && m_liveBurstAt == kNever) m_liveBurstAt = unixMilliseconds;
  const uint32_t picked = PickUser(slot, unixMilliseconds);
  // Drops the burst flag to get the user's index.
  TUser& user = m_users[picked & ~kBurstLine];

  // Starts from a fresh request, so no field from the previous line carries over.
  r = TLogRequest{};
  r.Client = user.Address;
  r.User = user.Name.c_str();
  r.Agent = kAgents[(picked & ~kBurstLine) % std::size(kAgents)];
  r.RequestBytes = 250 + Below(900);
  if (picked & kBurstLine)
    FillBurstLine(user, r);
  else
    FillPageLine(user, r);
}
