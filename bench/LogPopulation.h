// A stable population of proxy clients over a working day, for logs that
// look like a real office's: a fixed set of users, each with their own
// address and name, who browse popular sites (Zipf popularity, a few
// favourites each) in sessions separated by idle gaps, with a lunch break.
// A few users now and then do what the shipped triggers look for: a
// gambler, one who tries adult sites (the proxy denies them), one who
// fetches large downloads, a script that polls a server hundreds of times a
// minute, and one who browses for five hours without a pause.
//
// The day runs from 07:30 for 11 hours in 10-second slots; every schedule
// is drawn from the seed at construction, so a seed always gives the same
// people, addresses and day. Times of the lines are chosen by the caller
// (live) or by BacklogTimes, which spreads a backlog over the day in
// proportion to how many people are browsing. In a backlog the polling
// script bursts every half hour of its sessions; live, it bursts as the
// lines begin and every twenty minutes after, since a sliding window of
// the triggers counts only the hits near the clock.
//
// Thread safety: none; one population per generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One request as a log writer sees it; the population or the random
// generator fills it, the generator writes it in the chosen format.
struct TLogRequest {
  uint32_t Client = 0;
  const char* User = nullptr;  // null for none
  const char* Host = "";
  const char* Path = "/";
  const char* Query = nullptr;  // null for none
  const char* Method = "GET";
  const char* Code = "TCP_MISS";  // proxy result code
  uint32_t Status = 200;
  uint64_t Bytes = 0;
  uint32_t RequestBytes = 0;
  uint32_t Elapsed = 0;
  bool Tunnel = false;  // CONNECT host:443
  const char* Type = "-";
  const char* Agent = "-";
};

class TLogPopulation {
 public:
  // The random numbers come from the caller's generator (a function giving
  // 32 uniform bits), so one seed drives both the population and the lines.
  using TRandom = uint32_t (*)(void* context);

  TLogPopulation(uint32_t users, TRandom random, void* context);

  // Times (Unix milliseconds, ascending) for a backlog of `lines` lines
  // over the working day that ends at `endMilliseconds`; the day's origin
  // is set so that the requests chosen for these times follow the day.
  std::vector<int64_t> BacklogTimes(int64_t lines, int64_t endMilliseconds);

  // The request at `unixMilliseconds`. Without a backlog, the first call
  // places the day so that this instant is 10:00 (most people are in), and
  // the day repeats after its 11 hours.
  void NextRequest(int64_t unixMilliseconds, TLogRequest& request);

  uint32_t UserCount() const { return uint32_t(m_users.size()); }
  const std::string& UserName(uint32_t user) const { return m_users[user].Name; }
  uint32_t UserAddress(uint32_t user) const { return m_users[user].Address; }
  // What the user does besides ordinary browsing, as words ("gambling",
  // "adult", "downloads", "bursts", "marathon"), or "-".
  std::string UserRoles(uint32_t user) const;

  static constexpr int kSlotSeconds = 10;
  static constexpr int kDaySlots = 11 * 3600 / kSlotSeconds;
  static constexpr int kBurstLines = 700;  // in 40 seconds: a burst of 600 a minute

 private:
  enum TRole : uint8_t {
    kGambler = 1,
    kAdult = 2,
    kDownloader = 4,
    kPoller = 8,
    kMarathon = 16,
  };
  struct TUser {
    std::string Name;
    uint32_t Address = 0;
    float Weight = 1;  // share of the lines while browsing
    uint8_t Roles = 0;
    uint16_t Favourites[4] = {};
    // The page being loaded: its site and the lines it still makes.
    int Site = -1;
    int LinesLeft = 0;
    int LineOfPage = 0;
    uint32_t Counter = 0;  // the poller's page number
  };
  struct TSlotEntry {
    uint32_t User;
    float Cumulative;  // weights of the slot's entries up to this one
  };
  struct TBurst {
    uint32_t User;
    int Slot;  // first slot; the burst fills kBurstSlots
  };
  static constexpr int kBurstSlots = 4;

  uint32_t Next() { return m_random(m_context); }
  uint32_t Below(uint32_t n) { return uint32_t((uint64_t(Next()) * n) >> 32); }
  double Unit() { return Next() * (1.0 / 4294967296.0); }

  void MakeUsers(uint32_t count);
  void PlanDay();
  void AddSession(uint32_t user, int from, int to, std::vector<std::vector<uint32_t>>& slots);
  // The user of the next line (with kBurstLine for a burst's line).
  uint32_t PickUser(int slot, int64_t unixMilliseconds);
  static constexpr uint32_t kBurstLine = 0x80000000u;
  int PickSite(TUser& user);
  void StartPage(TUser& user);
  void FillBurstLine(TUser& user, TLogRequest& request);
  void FillPageLine(TUser& user, TLogRequest& request);

  TRandom m_random;
  void* m_context;
  std::vector<TUser> m_users;
  // Who is browsing in each slot of the day, with cumulative weights:
  // entries m_slotStart[s] .. m_slotStart[s + 1] - 1 of m_entries.
  std::vector<uint32_t> m_slotStart;
  std::vector<TSlotEntry> m_entries;
  std::vector<TBurst> m_bursts;  // in time order
  // Backlog: lines per slot and the poller's share of each burst slot.
  bool m_backlog = false;
  std::vector<float> m_burstShare;
  int64_t m_dayStart = 0;
  bool m_placed = false;
  // Live: when the next burst begins, and its lines still to come.
  static constexpr int64_t kNever = INT64_MIN;
  uint32_t m_poller = 0;
  int64_t m_liveBurstAt = kNever;
  int m_liveBurstLeft = 0;
  // The current line's composed path and query.
  std::string m_path;
  std::string m_query;
};
