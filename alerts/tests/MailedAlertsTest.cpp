#include "alerts/MailedAlerts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "monitor/Hits.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

uint64_t MarkFor(std::string_view user, double initiated, int64_t position) {
  auto hit = AdvNew<TVexaHit>();
  hit->SetInitiated(initiated);
  hit->SetPosition(position);
  return TMailedAlerts::MarkOf("Big Download", user, *hit);
}

class MailedAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_file = vexatest::MakeTempFolder("mailed") + "/Default.Mailed"; }
  // A new run of the program after the one before ended: the marks it left
  // are read.
  std::unique_ptr<TMailedAlerts> Restart() {
    auto marks = std::make_unique<TMailedAlerts>();
    EXPECT_EQ(marks->Open(m_file), "");
    return marks;
  }
  std::string m_file;
};

TEST_F(MailedAlertsTest, MarksTellTheLineThatRaisedTheAlert) {
  const uint64_t mark = MarkFor("10.0.0.5", 46000.5, 1200);
  EXPECT_NE(mark, 0u);
  EXPECT_EQ(mark, MarkFor("10.0.0.5", 46000.5, 1200));
  EXPECT_NE(mark, MarkFor("10.0.0.6", 46000.5, 1200));
  EXPECT_NE(mark, MarkFor("10.0.0.5", 46000.5, 1201));
  EXPECT_NE(mark, MarkFor("10.0.0.5", 46000.6, 1200));
  auto hit = AdvNew<TVexaHit>();
  hit->SetInitiated(46000.5);
  hit->SetPosition(1200);
  EXPECT_NE(mark, TMailedAlerts::MarkOf("Big Downloa", "d10.0.0.5", *hit));
}

TEST_F(MailedAlertsTest, AfterACrashEachMarkSparesOneEmailUntilTheInputsCatchUp) {
  const uint64_t a = MarkFor("u1", 46000.1, 10), b = MarkFor("u2", 46000.2, 20);
  auto run = Restart();
  EXPECT_EQ(run->AwaitedCount(), 0u);
  EXPECT_FALSE(run->TakeAwaited(a));
  ASSERT_TRUE(run->Record(a));
  ASSERT_TRUE(run->Record(a));  // the same line raised two alerts
  ASSERT_TRUE(run->Record(b));
  run.reset();  // a crash: nothing committed

  const std::string written = vexatest::ReadFileText(m_file);
  EXPECT_EQ(written.size(), 3 * 17u);
  vexatest::WriteFileText(m_file, written + "not a mark\n0000000000000000\n");
  auto again = Restart();
  EXPECT_EQ(again->AwaitedCount(), 3u);
  EXPECT_TRUE(again->TakeAwaited(a));
  EXPECT_FALSE(again->TakeAwaited(MarkFor("u3", 46000.3, 30)));
  // A save while the lines are still being read again keeps what is still
  // awaited, and only that, for a second crash.
  ASSERT_TRUE(again->Record(MarkFor("u3", 46000.3, 30)));
  ASSERT_TRUE(again->Commit(false));
  again.reset();
  auto third = Restart();
  EXPECT_EQ(third->AwaitedCount(), 2u);
  EXPECT_TRUE(third->TakeAwaited(a));
  EXPECT_FALSE(third->TakeAwaited(a));
  // Caught up: whatever was not raised again is not awaited any more.
  ASSERT_TRUE(third->Commit(true));
  EXPECT_FALSE(third->TakeAwaited(b));
  EXPECT_EQ(vexatest::ReadFileText(m_file), "");
  // A save after e-mails went out empties the file.
  ASSERT_TRUE(third->Record(b));
  ASSERT_TRUE(third->Commit(false));
  EXPECT_EQ(vexatest::ReadFileText(m_file), "");
}

TEST_F(MailedAlertsTest, AMarksFileThatCannotBeWrittenCostsOnlyTheMarks) {
  // A folder where the file should be: nothing to read, nothing written.
  ASSERT_EQ(mkdir(m_file.c_str(), 0700), 0);
  auto run = Restart();
  EXPECT_FALSE(run->Record(MarkFor("u1", 46000.1, 10)));
  EXPECT_FALSE(run->Record(MarkFor("u1", 46000.1, 10)));
  EXPECT_TRUE(run->Commit(true));
  EXPECT_EQ(run->AwaitedCount(), 0u);
}

}  // namespace
