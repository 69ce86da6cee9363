// "Resolve IP addresses" of the user names: the unassigned texts that are
// dotted IPv4 addresses are looked up in reverse, and each address that
// comes back with a host name gets that name as its user alias.
//
// The look-ups run on a driver thread of their own that works the batch
// resolver (TAdvDNS, up to 128 look-ups at once) and queues each result;
// the main thread takes the queued results in Poll, which the window calls
// when the driver wakes it (OnPosted) and on its own timer, and applies
// them there: the tables and the activity are only ever touched on the main
// thread, and no event loop runs inside another.
//
// Stop (and the application's cancel) hands out no further address; the
// look-ups already running end on their own and their results are dropped.
// Destroying the resolver stops it and waits for the driver, which waits for
// the running look-ups (each bounded by the system resolver's time-out).
//
// Thread safety: every member function on the main thread. OnPosted is
// called on the driver thread: it must only post to the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monitor/AdvDNSs.h"

class TVexaCommands;

class TAliasResolver {
 public:
  explicit TAliasResolver(TVexaCommands& application);
  ~TAliasResolver();
  TAliasResolver(const TAliasResolver&) = delete;
  TAliasResolver& operator=(const TAliasResolver&) = delete;

  // How addresses are looked up (tests); ReverseLookup by default.
  void SetLookup(TReverseLookupFunction lookup) { m_lookup = std::move(lookup); }
  void SetThreadCount(int count) { m_threadCount = count; }

  // Called on the driver thread when results wait (at most once until the
  // next Poll) and when the batch ended.
  std::function<void()> OnPosted;
  // Main thread: "Resolved <address> <-> <host>." for each alias made.
  std::function<void(const std::string& text)> OnStatus;
  // Main thread: the batch ended (finished or stopped) and was wound up.
  std::function<void()> OnFinished;

  // Starts a batch of the dotted-address texts among `texts` and the
  // application's progress with their count. False (nothing started) when
  // there is none or a batch runs.
  bool Start(const std::vector<std::string>& texts);
  bool Running() const { return m_driver.joinable(); }
  // No further address is handed out; results not applied yet are dropped.
  void Stop();
  bool Stopped() const;
  // Applies the results that wait; when the batch has ended, joins the
  // driver, ends the progress, rebuilds the user-name and host indexes,
  // refreshes the views and calls OnFinished.
  void Poll();
  // Host names applied in the current or last batch.
  int Applied() const { return m_applied; }

 private:
  struct TResult {
    std::string Address;
    std::string Name;
  };
  // What the driver and the main thread share.
  struct TShared {
    std::mutex Lock;
    std::vector<TResult> Results;  // guarded by Lock
    bool Done = false;             // guarded by Lock
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Posted{false};  // a wake-up is on its way
  };

  static void Drive(std::shared_ptr<TShared> shared, std::vector<std::string> addresses,
                    TReverseLookupFunction lookup, int threadCount, std::function<void()> posted);
  void WindUp();

  TVexaCommands& m_app;
  TReverseLookupFunction m_lookup;
  int m_threadCount = TAdvDNS::kDefaultThreadCount;
  std::shared_ptr<TShared> m_shared;
  std::thread m_driver;
  std::vector<TResult> m_taken;  // reused by Poll
  int m_applied = 0;
};
