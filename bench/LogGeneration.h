// Realistic log lines for the loader benchmarks and the log generator, in
// one of two shapes:
//  - random: every line draws its client address (one of 62 500), its user
//    (one of 15, or none), its site (10, equally popular), path, query,
//    outcome and size anew, with the mix of outcomes (misses, cache hits,
//    denials, errors, tunnels) a busy proxy or web server shows;
//  - population: a stable set of users, each with their own address, who
//    browse popular sites in sessions over a working day, and a few of whom
//    trip the shipped triggers now and then (LogPopulation.h).
// Deterministic for a given seed.
//
// Thread safety: one generator per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/LogPopulation.h"

enum class TLogKind : uint8_t { Squid, Ncsa, W3cWeb, W3cProxy };

// "squid", "ncsa", "w3c-web", "w3c-proxy"; false for another name.
bool LogKindByName(std::string_view name, TLogKind& kind);

class TLogGenerator {
 public:
  // `users` 0 gives the random shape, any other count a population of that
  // many users.
  explicit TLogGenerator(TLogKind kind, uint64_t seed = 1, uint32_t users = 0);
  // The population calls back into this object: it stays where it is made.
  TLogGenerator(TLogGenerator&&) = delete;

  // The header a new file starts with ("#Software" ... "#Fields:" for W3C,
  // nothing for the others).
  std::string Header() const;
  // Appends one line, with its LF, for the instant `unixMilliseconds`.
  void AppendLine(std::string& out, int64_t unixMilliseconds);

  // The instants (Unix milliseconds, ascending) of a backlog of `lines`
  // lines whose last one is no later than `endMilliseconds`: 1 to 10 ms
  // apart in the random shape; spread over the working day that ends then,
  // as people browse, in the population shape. A log never holds lines
  // from the future, and hits written after the clock would stay in every
  // sliding window.
  std::vector<int64_t> BacklogTimes(int64_t lines, int64_t endMilliseconds);

  // The population, or null in the random shape.
  const TLogPopulation* Population() const { return m_population.get(); }

 private:
  uint32_t Next();
  uint32_t Below(uint32_t n) { return Next() % n; }
  void RandomRequest(TLogRequest& r);
  void Format(std::string& out, const TLogRequest& r, int64_t unixMilliseconds);

  TLogKind m_kind;
  uint64_t m_state;
  std::unique_ptr<TLogPopulation> m_population;
};
