/*
 * Tests alert dispatch. DispatchAlerts empties a TAlertQueue, writes one tracking-log line for
 * each queued item and, when the trigger's Notify is on, hands an e-mail task to the context's
 * SendEmail. The fixture builds hits, folds them into user sessions the way the engine does, and
 * stores some of them in a hit store kept in a temporary folder. It wires settings, log, users and
 * store into a TAlertActionContext. Each test queues alert/trigger pairs and checks the mail
 * bodies line by line, the logged fields, failing sends and earlier mailings. The formatting
 * helpers AppendTable and RoundedSize are also tested on their own.
 */
#include "alerts/AlertActions.h"

#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "activity/Users.h"
#include "alerts/AlertQueues.h"
#include "alerts/Alerts.h"
#include "alerts/EngineSettings.h"
#include "alerts/MailedAlerts.h"
#include "alerts/TrackingLogs.h"
#include "alerts/Triggers.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "mail/EmailTasks.h"
#include "mail/MailClasses.h"
#include "monitor/CompressFiles.h"
#include "monitor/HitIndicies.h"
#include "monitor/Hits.h"
#include "platform/SystemInfo.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

// Every hit falls on 5 March 2024, so the expected texts can spell the day as "05/03/2024".
double At(int hour, int minute, int second) {
  return EncodeDateTime(2024, 3, 5, hour, minute, second);
}

TAdvRef<TVexaHit> MakeHit(const std::string& site, double when, uint32_t size,
                          const std::string& resource = "/", const std::string& profile = "") {
  auto hit = AdvNew<TVexaHit>();
  hit->SetSource("u101");
  hit->SetDestination(site);
  hit->SetResource(resource);
  hit->SetProfile(profile);
  hit->SetInitiated(when);
  hit->SetProtocol(kProtocolWeb);
  hit->Data().SourceAddress = 0x0A010203;
  hit->Data().SourceSize = size;
  return hit;
}

// Copies the task's body, one entry for each line of the message.
std::vector<std::string> BodyLines(const TEmailTask& task) {
  std::vector<std::string> lines;
  for (int i = 0; i < task.Body().Count(); ++i) lines.push_back(task.Body().GetItem(i));
  return lines;
}

class AlertActionsTest : public ::testing::Test {
 protected:
  // Registers the class families once for the whole suite, before any test creates objects.
  static void SetUpTestSuite() {
    RegisterCoreClasses();
    RegisterHitClasses();
    RegisterMailClasses();
    RegisterAlertClasses();
  }

  // The default size unit is KB; single tests switch it to MB. The store is attached to its
  // compressed file before it is opened. The log is given the store so it can find stored hits by
  // number, which is how the URL in the log line is filled. SendEmail only collects the tasks in
  // m_sent.
  void SetUp() override {
    m_settings->SetSizeUnit(kSizeKilobytes);
    m_settings->SetTrackingLogLocation(m_folder);
    m_settings->SetTrackingLogAlerts(true);
    m_log->SetSettings(m_settings.get());
    m_store->AttachFile(m_file.Get());
    m_store->OpenFile(m_folder + "/Default.Hits", false);
    m_log->SetHitStore(m_store.Get());
    m_context.Settings = m_settings.get();
    m_context.TrackingLog = m_log.Get();
    m_context.Users = m_users.Get();
    m_context.HitStore = m_store.Get();
    m_context.SendEmail = [this](TEmailTask* task) { m_sent.emplace_back(task); };
  }
  // Closes the hit file that SetUp opened in the test's folder.
  void TearDown() override { m_store->CloseFile(); }

  // Folds the hit into the activity as the engine does; returns its session.
  TSession* Fold(const TVexaHit& hit) {
    // Relies on FindForHit returning a user for "u101"; the result is not checked for null.
    TUser* user = m_users->FindForHit(hit);
    return user->Sessions().AddHit(hit);
  }
  // Wraps Add in a batch and returns the hit's number, which the tests add to alert->Hits(). The
  // const_cast is there because Add takes a non-const hit.
  int32_t Store(const TVexaHit& hit) {
    m_store->BeginBatch();
    const int32_t index = m_store->Add(const_cast<TVexaHit*>(&hit));
    m_store->EndBatch();
    return index;
  }
  TAdvRef<TAlert> MakeAlert(const std::string& name, const TSession* session) {
    auto alert = AdvNew<TAlert>(name);
    alert->SetUser("u101");
    alert->SetIP(0x0A010203);
    // A null session leaves the alert's session unset, as in the gone-user test.
    if (session) alert->SetSession(session->Start());
    return alert;
  }
  // Tos is cleared first because a new trigger starts with the placeholder recipient. The mail
  // then goes only to boss, with audit in Cc.
  TAdvRef<TTrigger> MakeTrigger(bool notify, const std::string& subject = "Alert mail") {
    auto trigger = AdvNew<TTrigger>();
    trigger->SetNotify(notify);
    trigger->Tos().Clear();
    trigger->Tos().Add("boss@example.com");
    trigger->Ccs().Add("audit@example.com");
    trigger->SetSubject(subject);
    return trigger;
  }
  // Splits the log file on CRLF and skips empty lines and lines that start with '#'. It then cuts
  // each line at tabs and keeps the text after the last tab too. For example, "a\tb" gives {"a",
  // "b"}.
  std::vector<std::vector<std::string>> LogLines() const {
    std::vector<std::vector<std::string>> lines;
    const std::string text = vexatest::ReadFileText(m_folder + "/" + m_log->FileName());
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
      const std::string line = text.substr(from, at - from);
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      size_t f = 0;
      for (size_t t; (t = line.find('\t', f)) != std::string::npos; f = t + 1)
        fields.push_back(line.substr(f, t - f));
      fields.push_back(line.substr(f));
      lines.push_back(fields);
    }
    return lines;
  }

  // Each test gets its own temporary folder, so the log, hit and mark files never carry over
  // between tests.
  std::string m_folder = vexatest::MakeTempFolder("actions");
  std::unique_ptr<TEngineSettings> m_settings = std::make_unique<TEngineSettings>();
  TAdvRef<TTrackingLog> m_log = AdvNew<TTrackingLog>();
  TAdvRef<TUsers> m_users = AdvNew<TUsers>();
  TAdvRef<TCompressFile> m_file = AdvNew<TCompressFile>();
  TAdvRef<THitIndicies> m_store = AdvNew<THitIndicies>();
  TAdvRef<TAlertQueue> m_queue = AdvNew<TAlertQueue>();
  TAlertActionContext m_context;
  std::vector<TAdvRef<TEmailTask>> m_sent;
};

TEST_F(AlertActionsTest, AppendTableLaysOutColumnsRightAligned) {
  auto body = AdvNew<TAdvStrings>();
  // Each cell is right-aligned to its column's widest text and followed by two blanks. The first
  // column is 8 wide ("Total: 1") and the second 4 ("Hits"). The separator spans 8 + 2 + 4 = 14
  // characters and leaves out the trailing blanks.
  AppendTable(*body, {"Name", "Hits"}, {{"abc.com", "3"}}, {"Total: 1", "3"});
  std::vector<std::string> lines;
  for (int i = 0; i < body->Count(); ++i) lines.push_back(body->GetItem(i));
  const std::string separator(14, '-');
  EXPECT_EQ(lines, (std::vector<std::string>{"", separator, "    Name  Hits  ", separator,
                                             " abc.com     3  ", separator, "Total: 1     3  ",
                                             separator}));
}

TEST_F(AlertActionsTest, RoundedSizeHalvesToEven) {
  struct {
    int64_t Bytes, Divisor, Expected;
  } cases[] = {{1536, 1024, 2}, {2560, 1024, 2}, {3584, 1024, 4},      {1535, 1024, 1},
               {0, 1024, 0},    {777, 1, 777},   {524288, 1048576, 0}, {1572864, 1048576, 2}};
  // Exact halves go to the even neighbour: 1536/1024 = 1.5 gives 2, 2560/1024 = 2.5 gives 2,
  // 3584/1024 = 3.5 gives 4, and 524288/1048576 = 0.5 gives 0.
  for (const auto& c : cases) EXPECT_EQ(RoundedSize(c.Bytes, c.Divisor), c.Expected) << c.Bytes;
}

TEST_F(AlertActionsTest, SessionAlertMailHasHeaderAndSitesTable) {
  // Both hits land in one session: 1000 + 536 = 1536 bytes is 1.5 KB, which shows as 2. The
  // elapsed time is the two minutes between the hits.
  Fold(*MakeHit("www.a.com", At(10, 0, 0), 1000));
  TSession* session = Fold(*MakeHit("www.a.com", At(10, 2, 0), 536));
  auto alert = MakeAlert("Big Downloads", session);
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);

  // The queue is emptied by the dispatch.
  EXPECT_EQ(m_queue->Count(), 0);
  ASSERT_EQ(m_sent.size(), 1u);
  const TEmailTask& mail = *m_sent[0];
  EXPECT_EQ(mail.Subject(), "Alert mail");
  EXPECT_EQ(mail.Tos().AsText(), "boss@example.com");
  EXPECT_EQ(mail.Ccs().AsText(), "audit@example.com");
  EXPECT_EQ(mail.Bccs().Count(), 0);
  const std::string separator(52, '-');
  EXPECT_EQ(BodyLines(mail), (std::vector<std::string>{
                                 "",
                                 "Alert: Big Downloads",
                                 "User: u101 [10.1.2.3]",
                                 "Started: 05/03/2024 10:00:00",
                                 "Elapsed: 00:02:00",
                                 "",
                                 separator,
                                 "Site/Recipient  Hits  Size (KB)        Last Accessed  ",
                                 separator,
                                 "     www.a.com     2          2  05/03/2024 10:02:00  ",
                                 separator,
                                 "      Total: 1     2          2  ",
                                 separator,
                             }));
}

TEST_F(AlertActionsTest, SitesTableRoundsEachSiteAndTheTotal) {
  // Each site row is rounded: 1536 B and 2560 B both show as 2 KB. The total of 4096 B shows as 4,
  // and "Total: 2" counts the sites.
  Fold(*MakeHit("www.a.com", At(10, 0, 0), 1536));
  TSession* session = Fold(*MakeHit("www.b.com", At(10, 1, 0), 2560));
  auto alert = MakeAlert("Sites", session);
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  const auto lines = BodyLines(*m_sent[0]);
  auto hasLine = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(hasLine("     www.a.com     1          2  05/03/2024 10:00:00  "));
  EXPECT_TRUE(hasLine("     www.b.com     1          2  05/03/2024 10:01:00  "));
  EXPECT_TRUE(hasLine("      Total: 2     2          4  "));
}

TEST_F(AlertActionsTest, CumulativeAlertMailHasSessionsTableWithoutHits) {
  // The size unit is switched to MB, so sizes show with two decimals.
  m_settings->SetSizeUnit(kSizeMegabytes);
  Fold(*MakeHit("www.a.com", At(9, 0, 0), 1048576));
  Fold(*MakeHit("www.b.com", At(9, 0, 30), 1048576));
  Fold(*MakeHit("www.a.com", At(12, 0, 0), 524288));
  TSession* last = Fold(*MakeHit("www.a.com", At(12, 0, 10), 524288));
  // The three-hour gap puts the last two hits in a second session, which this assertion checks.
  ASSERT_EQ(m_users->FindUser("u101")->Sessions().Count(), 2);
  auto alert = MakeAlert("Daily Volume", last);
  alert->SetOverall(true);
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  const auto lines = BodyLines(*m_sent[0]);
  // The body has 5 header lines, then a blank, a separator, the column line and a separator, then
  // 2 session rows, then a separator, the total and a separator.
  ASSERT_EQ(lines.size(), 5u + 4 + 2 + 3);
  // "Started" is the start of the last session, not the first.
  EXPECT_EQ(lines[3], "Started: 05/03/2024 12:00:00");
  EXPECT_EQ(lines[7], "      Session Start  Sites  Elapsed (H:M:S)  Hits  Size (MB)  ");
  EXPECT_EQ(lines[9], "05/03/2024 09:00:00      2         00:00:30     2       2.00  ");
  EXPECT_EQ(lines[10], "05/03/2024 12:00:00      1         00:00:10     2       1.00  ");
  // Totals sum the session rows: 2 + 1 sites, 30 + 10 seconds, 2 + 1 MB.
  EXPECT_EQ(lines[12], "           Total: 2      3         00:00:40     4       3.00  ");
}

// The machine's locale (here German) writes the e-mail's dates, times and
// numbers: short date and long time, decimal and thousands separators.
TEST_F(AlertActionsTest, AlertMailWritesDatesAndNumbersAsTheLocaleDoes) {
  // LC_ALL is set only for this test's scope. The test is skipped when the locale reports no time
  // format.
  vexatest::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  if (!platform::ReadLocaleFormats().HasTime)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  m_settings->SetFormatSettings(MachineFormatSettings());
  m_settings->SetDurationUnit(kDurationMinutes);
  Fold(*MakeHit("www.a.com", At(9, 0, 0), 1024000));
  TSession* session = Fold(*MakeHit("www.b.com", At(9, 1, 30), 512000));
  auto alert = MakeAlert("Daily Volume", session);
  alert->SetOverall(true);
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  const auto lines = BodyLines(*m_sent[0]);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[3], "Started: 05.03.2024 09:00:00");
  // The settings use minutes for durations: 90 seconds is 1.50, written with a decimal comma.
  EXPECT_EQ(lines[4], "Elapsed: 1,50 Mns");
  EXPECT_EQ(lines[7], "      Session Start  Sites  Elapsed (Mns)  Hits  Size (KB)  ");
  // The size unit is still KB from SetUp: 1024000 + 512000 bytes is 1500 KB, which shows with one
  // decimal and a dot as the thousands separator.
  EXPECT_EQ(lines[9], "05.03.2024 09:00:00      2           1,50     2    1.500,0  ");
}

TEST_F(AlertActionsTest, HitAlertMailHasHitsTableAndFooter) {
  m_settings->SetSizeUnit(kSizeMegabytes);
  auto first = MakeHit("www.a.com", At(10, 0, 0), 2097152, "/big.iso", "Downloads");
  // A hit at midnight shows only its date in the Initiated column.
  auto second = MakeHit("www.b.com", EncodeDate(2024, 3, 6), 1048576, "/x.zip", "Downloads");
  second->SetStatus(kStatusFailed);
  Fold(*first);
  TSession* session = Fold(*second);
  auto alert = MakeAlert("Downloads", session);
  alert->Hits().AddValue(Store(*first));
  alert->Hits().AddValue(Store(*second));
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  const auto lines = BodyLines(*m_sent[0]);
  // Only the last 13 lines are checked: the hits table and the fixed footer.
  const std::vector<std::string> tail(lines.end() - 13, lines.end());
  const std::string separator(74, '-');
  EXPECT_EQ(tail,
            (std::vector<std::string>{
                "",
                separator,
                "          Initiated  Site/Recipient  Resource/Subject  Size(MB)    Profile  ",
                separator,
                "05/03/2024 10:00:00       www.a.com          /big.iso      2.00  Downloads  ",
                "         06/03/2024       www.b.com            /x.zip      1.00  Downloads  ",
                separator,
                "           Total: 2                                        2.00             ",
                separator,
                "",
                "Generated by Vexa 2.2",
                "https://www.varnex.example/vexa/",
                "mailto:support@varnex.example",
            }));
}

TEST_F(AlertActionsTest, ControlCharactersOfHitTextsBecomeBlanks) {
  // Every body entry is one line of the message: nothing a request wrote
  // may break one in two.
  auto hit = MakeHit("www.a.com\x0b", At(10, 0, 0), 1024, "/a\r\nForged: 1", "Dl\x7f");
  TSession* session = Fold(*hit);
  auto alert = MakeAlert("Watch\tlist", session);
  alert->Hits().AddValue(Store(*hit));
  auto trigger = MakeTrigger(true, "Alert\tmail");
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0]->Subject(), "Alert mail");
  const auto lines = BodyLines(*m_sent[0]);
  for (const std::string& line : lines)
    EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 || c == 127;
    })) << line;
  // 1024 bytes show as "1.0" in KB.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "05/03/2024 10:00:00      www.a.com      /a  Forged: 1       1.0      Dl   "),
            lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(AlertActionsTest, GoneUserLeavesOutHeaderAndSessionTables) {
  auto alert = MakeAlert("Renamed", nullptr);
  // "nobody" is not among the users, so no session or elapsed time can be found for the alert.
  alert->SetUser("nobody");
  auto trigger = MakeTrigger(true);
  m_queue->Append(alert.Get(), trigger.Get());
  // The same alert is queued once as a session alert and once with Overall. Both mails are still
  // sent, each with an empty body.
  alert->SetOverall(true);
  m_queue->Append(alert.Get(), trigger.Get());
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_EQ(m_sent[0]->Body().Count(), 0);
  EXPECT_EQ(m_sent[1]->Body().Count(), 0);
}

TEST_F(AlertActionsTest, NotifyOffStillLogsEveryQueuedItem) {
  TSession* session = Fold(*MakeHit("www.a.com", At(10, 0, 0), 100));
  auto hit = MakeHit("www.a.com", At(10, 0, 5), 100, "/p");
  Fold(*hit);
  auto alert = MakeAlert("Refire", session);
  alert->Hits().AddValue(Store(*hit));
  auto quiet = MakeTrigger(false);
  // The same alert and quiet trigger are queued three times; each item is logged even though no
  // mail goes out.
  for (int i = 0; i < 3; ++i) m_queue->Append(alert.Get(), quiet.Get());
  DispatchAlerts(*m_queue, m_context);
  EXPECT_TRUE(m_sent.empty());
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  // Field 1 is the hit time with milliseconds, field 2 the user, field 5 the alert name and field
  // 7 the URL built from the stored hit.
  EXPECT_EQ(lines[0][1], "10:00:05.000");
  EXPECT_EQ(lines[0][2], "u101");
  EXPECT_EQ(lines[0][5], "Refire");
  EXPECT_EQ(lines[0][7], "http://www.a.com/p");
}

TEST_F(AlertActionsTest, AnAlertMailedBeforeACrashIsLoggedButNotMailedAgain) {
  const std::string marks = m_folder + "/Default.Mailed";
  {
    // Records a mark in the mark file and closes it at the end of the block, before the new
    // TMailedAlerts opens the same file.
    TMailedAlerts crashed;  // the run before: one e-mail went out
    ASSERT_EQ(crashed.Open(marks), "");
    ASSERT_TRUE(crashed.Record(0x1234));
  }
  TMailedAlerts mailed;
  ASSERT_EQ(mailed.Open(marks), "");
  m_context.Mailed = &mailed;
  TSession* session = Fold(*MakeHit("www.a.com", At(10, 0, 0), 100));
  auto alert = MakeAlert("Once", session);
  auto trigger = MakeTrigger(true);
  // Queues three items carrying the marks 0x1234, 0x1234 and 0x5678.
  for (const uint64_t mark : {0x1234u, 0x1234u, 0x5678u})
    AppendAlertQueueItem(*m_queue, alert.Get(), trigger.Get(), mark);
  DispatchAlerts(*m_queue, m_context);
  // All three items are logged, but only two mails go out, one for each distinct mark.
  EXPECT_EQ(LogLines().size(), 3u);
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_EQ(m_sent[0]->Mark(), 0x1234u);
  EXPECT_EQ(m_sent[1]->Mark(), 0x5678u);
}

TEST_F(AlertActionsTest, NotifyIsReadAtDispatchTime) {
  TSession* session = Fold(*MakeHit("www.a.com", At(10, 0, 0), 100));
  auto alert = MakeAlert("Late switch", session);
  auto trigger = MakeTrigger(false);
  m_queue->Append(alert.Get(), trigger.Get());
  // Notify is switched on after the item was queued and a mail still follows, while the subject
  // changed at the same point does not show.
  trigger->SetNotify(true);
  trigger->SetSubject("changed later");
  DispatchAlerts(*m_queue, m_context);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0]->Subject(), "Alert mail");  // the copy taken when queued
}

TEST_F(AlertActionsTest, FailingItemIsNeverRepeatedAndLaterItemsWait) {
  TSession* session = Fold(*MakeHit("www.a.com", At(10, 0, 0), 100));
  std::vector<TAdvRef<TAlert>> alerts;
  std::vector<TAdvRef<TTrigger>> triggers;
  for (const char* name : {"one", "two", "three", "four"}) {
    alerts.push_back(MakeAlert(name, session));
    triggers.push_back(MakeTrigger(true, name));
    m_queue->Append(alerts.back().Get(), triggers.back().Get());
  }
  m_context.SendEmail = [this](TEmailTask* task) {
    TAdvRef<TEmailTask> held(task);
    // The send of "two" throws, and the exception leaves DispatchAlerts.
    if (task->Subject() == "two") throw std::runtime_error("relay refused the hand-over");
    m_sent.push_back(held);
  };
  EXPECT_THROW(DispatchAlerts(*m_queue, m_context), std::runtime_error);
  ASSERT_EQ(m_sent.size(), 1u);
  // "one" was sent and "two" dropped, so "two" is never tried again; "three" and "four" stay
  // queued in their order.
  ASSERT_EQ(m_queue->Count(), 2);
  EXPECT_EQ(m_queue->Item(0)->Subject(), "three");
  EXPECT_EQ(m_queue->Item(1)->Subject(), "four");

  // The next dispatch goes on where the last one stopped.
  DispatchAlerts(*m_queue, m_context);
  EXPECT_EQ(m_queue->Count(), 0);
  std::vector<std::string> subjects;
  for (const auto& task : m_sent) subjects.push_back(task->Subject());
  EXPECT_EQ(subjects, (std::vector<std::string>{"one", "three", "four"}));
  std::vector<std::string> logged;
  for (const auto& line : LogLines()) logged.push_back(line[5]);
  // "two" is in the log although its mail failed.
  EXPECT_EQ(logged, (std::vector<std::string>{"one", "two", "three", "four"}));
}

}  // namespace
