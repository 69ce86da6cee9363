/*
 * Runs reverse look-ups of address texts on a driver thread and applies the names on the main
 * thread. Start picks the dotted addresses, begins the progress and launches Drive; Drive queues
 * each result under the shared lock and wakes the window through the posted callback; Poll swaps
 * the queue out, applies each named result as a user alias, and hands over to WindUp once Drive
 * has marked the batch done. Each batch gets a fresh TShared held by both threads, so it outlives
 * whichever side lets go first.
 */
#include "ui/config/AliasResolver.h"

#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "engine/Monitors.h"
#include "ui/config/AliasCommands.h"

TAliasResolver::TAliasResolver(TVexaCommands& application) : m_app(application) {}

// Only a running driver needs stopping; after WindUp the thread is already joined and the progress
// already ended, so nothing is done twice.
TAliasResolver::~TAliasResolver() {
  if (!m_driver.joinable()) return;
  m_shared->Cancel.store(true, std::memory_order_release);
  m_driver.join();
  // The window is going: the progress it started ends with it. The results
  // that came too late are dropped with the batch.
  m_app.EndProgress();
}

bool TAliasResolver::Start(const std::vector<std::string>& texts) {
  if (Running()) return false;
  std::vector<std::string> addresses;
  for (const std::string& text : texts)
    if (IsAddressText(text)) addresses.push_back(text);
  if (addresses.empty()) return false;
  m_applied = 0;
  m_shared = std::make_shared<TShared>();
  m_app.BeginProgress(int64_t(addresses.size()));
  // std::thread copies the lookup, the thread count and OnPosted, so setters called later do not
  // reach a running batch.
  m_driver = std::thread(Drive, m_shared, std::move(addresses), m_lookup, m_threadCount, OnPosted);
  return true;
}

void TAliasResolver::Stop() {
  if (m_shared) m_shared->Cancel.store(true, std::memory_order_release);
}

bool TAliasResolver::Stopped() const {
  return m_shared && m_shared->Cancel.load(std::memory_order_acquire);
}

void TAliasResolver::Drive(std::shared_ptr<TShared> shared, std::vector<std::string> addresses,
                           TReverseLookupFunction lookup, int threadCount,
                           std::function<void()> posted) {
  // The exchange lets only the first result since the last Poll call posted; later results find
  // Posted already true and only queue.
  auto wake = [&] {
    if (!shared->Posted.exchange(true, std::memory_order_acq_rel) && posted) posted();
  };
  try {
    auto dns = AdvNew<TAdvDNS>();
    dns->SetThreadCount(threadCount);
    if (lookup) dns->SetLookup(lookup);
    dns->SetOnResolved([&](TAdvDNS&, const std::string& address, const std::string& name) {
      {
        std::lock_guard<std::mutex> lock(shared->Lock);
        shared->Results.push_back({address, name});
      }
      wake();
    });
    for (std::string& address : addresses) dns->Addresses().Add(std::move(address));
    dns->Reset();
    while (dns->Busy() && !shared->Cancel.load(std::memory_order_acquire)) dns->Step();
    dns->Finish();
  } catch (const std::exception&) {
    // A worker that could not start reports an empty name; nothing else
    // raises here. The batch simply ends.
  }
  {
    std::lock_guard<std::mutex> lock(shared->Lock);
    shared->Done = true;
  }
  // Cleared so that the end-of-batch wake always calls posted, even while an earlier wake still
  // waits for Poll.
  shared->Posted.store(false, std::memory_order_release);
  wake();
}

void TAliasResolver::Poll() {
  if (!m_shared) return;
  if (m_app.Cancelled()) Stop();
  bool done;
  m_taken.clear();
  // Cleared before taking, so that a result queued after the take wakes
  // the main thread again.
  m_shared->Posted.store(false, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(m_shared->Lock);
    m_taken.swap(m_shared->Results);
    // Done is read under the lock Drive sets it under after its last push, so when it is true this
    // swap has taken every result.
    done = m_shared->Done;
  }
  const bool cancelled = Stopped();
  TMonitor& engine = m_app.Engine();
  for (const TResult& result : m_taken) {
    if (!cancelled && !result.Name.empty()) {
      try {
        ApplyUserAlias(engine, result.Name, result.Address, false);
        ++m_applied;
        if (OnStatus) OnStatus("Resolved " + result.Address + " <-> " + result.Name + ".");
      } catch (const std::exception& error) {
        m_app.HandleException(error);
      }
    }
    m_app.StepProgress();
  }
  if (done) WindUp();
}

void TAliasResolver::WindUp() {
  if (m_driver.joinable()) m_driver.join();
  m_shared.reset();
  m_app.EndProgress();
  TMonitor& engine = m_app.Engine();
  // Both indexes are rebuilt once here for the whole batch, since user names feed the host index.
  engine.UserNames().Reindex();
  engine.Hosts().Reindex();
  if (OnStatus) OnStatus(std::string());
  m_app.RefreshViews();
  if (OnFinished) OnFinished();
}
