#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// A wake-up from another thread ends a wait early without counting as a
// stop, and is used up: the next wait waits its whole time again. One given
// before the wait ends that wait at once.
TEST(Signals, AWakeUpEndsOneWaitWithoutAStop) {
  ASSERT_TRUE(platform::InstallStopSignals());
  platform::ClearStopRequest();
  auto start = Clock::now();
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::WakeWaiter();
  });
  EXPECT_FALSE(platform::WaitForStop(10000));
  waker.join();
  EXPECT_LT(MillisecondsSince(start), 5000.0);

  start = Clock::now();
  EXPECT_FALSE(platform::WaitForStop(50));
  EXPECT_GE(MillisecondsSince(start), 45.0) << "the wake-up was not used up";

  platform::WakeWaiter();
  platform::WakeWaiter();
  start = Clock::now();
  EXPECT_FALSE(platform::WaitForStop(10000));
  EXPECT_LT(MillisecondsSince(start), 5000.0);
  EXPECT_FALSE(platform::StopRequested());
  platform::RemoveStopSignals();
}
