// Writes realistic log files for trying out the loaders and the monitor:
//
//   LogGenerator --format squid|ncsa|w3c-web|w3c-proxy --out FILE
//                (--lines N | --rate LINES_PER_SECOND [--seconds S])
//                [--users U] [--seed K] [--clock UNIX_MILLISECONDS]
//   LogGenerator --users U --list [--seed K]
//
// Without --users every line has a random client, user and site (the
// benchmarks' first shape). --users U gives a stable population of U people
// who browse over a working day, a few of whom trip the shipped triggers
// now and then (see LogPopulation.h); --list prints them, one a line: name,
// address and what they do besides browsing.
//
// --lines writes a backlog of N lines at once, ending now: one to ten
// milliseconds apart, or, with --users, spread over the working day that
// ends now as people browse. --rate appends that many lines every second,
// flushing after each second, for S seconds (or until stopped), so a
// monitored folder grows as under a live server; with --users, the start
// is 10:00 in the people's day, and the polling script's burst comes at
// once and every twenty minutes after. An existing file is appended to; a new one
// gets the format's header. --clock sets the lines' clock to that instant
// as the program starts (it then runs at the real pace), so that a log can
// be written for a given time of day, such as a test's own clock.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/LogGeneration.h"

namespace {

// Addresses are drawn from one /16 network.
constexpr long long kMaxUsers = 50000;

int Usage() {
  std::fprintf(stderr,
               "usage: LogGenerator --format squid|ncsa|w3c-web|w3c-proxy --out FILE\n"
               "                    (--lines N | --rate LINES_PER_SECOND [--seconds S])\n"
               "                    [--users U] [--seed K] [--clock UNIX_MILLISECONDS]\n"
               "       LogGenerator --users U --list [--seed K]\n");
  return 2;
}

int64_t SystemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The lines' clock: the system's, or moved by --clock.
int64_t g_clockOffset = 0;

int64_t NowMilliseconds() {
  return SystemMilliseconds() + g_clockOffset;
}

bool WriteAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

int List(const TLogPopulation& population) {
  for (uint32_t i = 0; i < population.UserCount(); ++i) {
    const uint32_t a = population.UserAddress(i);
    std::printf("%s %u.%u.%u.%u %s\n", population.UserName(i).c_str(), a >> 24, (a >> 16) & 255,
                (a >> 8) & 255, a & 255, population.UserRoles(i).c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string format, out;
  long long lines = -1, rate = -1, seconds = -1, seed = 1, users = 0;
  bool list = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--list") {
      list = true;
      --i;
      continue;
    }
    if (i + 1 == argc) return Usage();
    const char* value = argv[i + 1];
    if (name == "--format")
      format = value;
    else if (name == "--out")
      out = value;
    else if (name == "--lines")
      lines = std::atoll(value);
    else if (name == "--rate")
      rate = std::atoll(value);
    else if (name == "--seconds")
      seconds = std::atoll(value);
    else if (name == "--seed")
      seed = std::atoll(value);
    else if (name == "--users")
      users = std::atoll(value);
    else if (name == "--clock") {
      const long long clock = std::atoll(value);
      if (clock <= 0) return Usage();
      g_clockOffset = clock - SystemMilliseconds();
    } else
      return Usage();
  }
  if (users < 0 || users > kMaxUsers) return Usage();
  if (list) {
    if (users == 0 || !out.empty() || lines >= 0 || rate >= 0) return Usage();
    TLogGenerator generator(TLogKind::Squid, uint64_t(seed), uint32_t(users));
    return List(*generator.Population());
  }
  TLogKind kind;
  if (out.empty() || !LogKindByName(format, kind) || (lines < 0) == (rate < 0) || lines == 0 ||
      rate == 0) {
    return Usage();
  }

  std::FILE* file = std::fopen(out.c_str(), "ab");
  if (!file) {
    std::fprintf(stderr, "LogGenerator: cannot open %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  TLogGenerator generator(kind, uint64_t(seed), uint32_t(users));
  std::string text;
  if (std::ftell(file) == 0) text = generator.Header();

  bool ok = true;
  if (lines > 0) {
    const std::vector<int64_t> times = generator.BacklogTimes(lines, NowMilliseconds());
    for (size_t n = 0; n < times.size() && ok; ++n) {
      generator.AppendLine(text, times[n]);
      if (text.size() > (1 << 20)) {
        ok = WriteAll(file, text);
        text.clear();
      }
    }
    ok = ok && WriteAll(file, text) && std::fflush(file) == 0;
  } else {
    auto tick = std::chrono::steady_clock::now();
    for (long long second = 0; ok && (seconds < 0 || second < seconds); ++second) {
      const int64_t start = NowMilliseconds();
      for (long long n = 0; n < rate; ++n) generator.AppendLine(text, start + n * 1000 / rate);
      ok = WriteAll(file, text) && std::fflush(file) == 0;
      text.clear();
      tick += std::chrono::seconds(1);
      std::this_thread::sleep_until(tick);
    }
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "LogGenerator: writing %s failed: %s\n", out.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
