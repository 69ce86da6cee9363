/*
 * Tests e-mail tasks and the dispatcher that sends them in the background. The first group checks
 * a task alone: recipient lists without duplicates, Assign and Clear, the stored form, message
 * templates read through the class factory, a direct SMTP send, and a hand-over to the desktop
 * mail program. The dispatcher group runs a TEmailDispatcher through RunningDispatcher, feeds it
 * tasks with Add, and watches its counters and callbacks. It covers send order, failures, a full
 * queue that drops tasks or folds them into digests, waits for a free slot, a relay held back
 * after a time-out, cancellation by Terminate, and an account changed while running.
 */
#include "mail/EmailTasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AdvBinaryFilers.h"
#include "core/AdvFactories.h"
#include "core/AdvXMLFilers.h"
#include "mail/Emails.h"
#include "mail/MailClasses.h"
#include "mail/tests/SmtpFixture.h"
#include "platform/Clock.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using mailtest::TSmtpFixture;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so the program clock that some tests pin does not affect the times
// checked.
int64_t MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Each task has one To recipient and a body line built from its subject, so every stored message
// can be matched to its task by subject.
TAdvRef<TEmailTask> MakeTask(const std::string& to, const std::string& subject) {
  auto task = AdvNew<TEmailTask>();
  task->Tos().Add(to);
  task->SetSubject(subject);
  task->Body().Add("Alert: " + subject);
  return task;
}

// Tests shorten the reply time-out (300) where a silent relay must fail fast, and lengthen it
// (30000) where the fixture holds a session open.
TSmtpAccount AccountFor(const TSmtpFixture& server, uint32_t replyTimeout = 5000) {
  TSmtpAccount account;
  account.Server = "127.0.0.1";
  account.Port = server.Port();
  account.Sender = "alerts@vexa.test";
  account.ReplyTimeout = replyTimeout;
  return account;
}

// The dispatcher running on its own thread for one test.
struct RunningDispatcher {
  // Created with the struct so tests can set the account and callbacks before Run; the adapter
  // exists only once Run is called.
  TAdvRef<TEmailDispatcher> Dispatcher = AdvNew<TEmailDispatcher>();
  TAdvRef<TAdvTaskAdapter> Adapter;

  void Run() {
    // Starts the dispatcher's loop through an adapter that holds the dispatcher.
    Adapter = AdvNew<TAdvTaskAdapter>(Dispatcher.Get());
    Adapter->Run();
  }
  ~RunningDispatcher() {
    // Terminates only when Run was called and the test has not taken the adapter back by setting
    // it to null.
    if (Adapter) Adapter->Terminate();
  }
  bool Add(const TAdvRef<TEmailTask>& task) {
    // The task is copied into a new reference that Detach hands to the dispatcher, so the caller's
    // own reference stays valid.
    return Dispatcher->Add(TAdvRef<TEmailTask>(task).Detach());
  }
  // Waits until `count` sends have ended, one way or the other.
  bool WaitForSends(uint64_t count, int seconds = 20) const {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    // A send counts once it is either sent or failed, so the wait ends on either outcome. It polls
    // every 5 ms until the deadline; returning false lets an ASSERT fail the test instead of
    // hanging.
    while (Dispatcher->SentCount() + Dispatcher->FailedCount() < count) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

// A session file appearing in the fixture's folder shows that a session has begun; this polls for
// one for up to 10 seconds.
bool WaitForFile(const std::string& path) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(path)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(EmailTaskTest, ListsIgnoreDuplicatesAndClearingRestoresTheReportSubject) {
  auto task = AdvNew<TEmailTask>();
  // The default subject is the one a new task has and the one Clear restores.
  EXPECT_EQ(task->Subject(), "Varnex Vexa 2.2 Report");
  task->Tos().Add("a@x.test");
  task->Tos().Add("a@x.test");
  // SetAsText cuts at ";" and drops the duplicate copy, so AsText gives back two addresses joined
  // by ";".
  task->Ccs().SetAsText("c@x.test;c@x.test;d@x.test");
  EXPECT_EQ(task->Tos().Count(), 1);
  EXPECT_EQ(task->Ccs().AsText(), "c@x.test;d@x.test");
  EXPECT_TRUE(task->HasRecipients());

  auto copy = AdvNew<TEmailTask>();
  task->SetSubject("Copied");
  task->Body().Add("line");
  task->SetEnabled(false);
  // Assign copies the lists, the subject, the body and the Enabled switch kept by the base task.
  copy->Assign(*task);
  EXPECT_EQ(copy->Subject(), "Copied");
  EXPECT_EQ(copy->Ccs().AsText(), "c@x.test;d@x.test");
  EXPECT_EQ(copy->Body().Count(), 1);
  EXPECT_FALSE(copy->Enabled());

  // Clear empties every list and the body, restores the default subject and enables the task
  // again.
  copy->Clear();
  EXPECT_EQ(copy->Subject(), "Varnex Vexa 2.2 Report");
  EXPECT_EQ(copy->Tos().Count() + copy->Ccs().Count() + copy->Bccs().Count() + copy->Body().Count(),
            0);
  EXPECT_TRUE(copy->Enabled());
  EXPECT_FALSE(copy->HasRecipients());
}

TEST(EmailTaskTest, TheStoredFormKeepsListsSubjectBodyAndEnabled) {
  const std::string folder = vexatest::MakeTempFolder("task");
  auto task = MakeTask("a@x.test", "Stored");
  task->Ccs().Add("c@x.test");
  task->Bccs().Add("b@x.test");
  task->Body().Add("second");
  task->SetEnabled(false);
  // Saved with the binary writer and read back with the matching binary reader.
  task->SaveToFile(folder + "/task", &TAdvWriter::ClassInfo);
  auto loaded = AdvNew<TEmailTask>();
  loaded->LoadFromFile(folder + "/task", &TAdvReader::ClassInfo);
  EXPECT_EQ(loaded->Tos().AsText(), "a@x.test");
  EXPECT_EQ(loaded->Ccs().AsText(), "c@x.test");
  EXPECT_EQ(loaded->Bccs().AsText(), "b@x.test");
  EXPECT_EQ(loaded->Subject(), "Stored");
  // The body's stored text joins its lines with CRLF.
  EXPECT_EQ(loaded->Body().AsText(), "Alert: Stored\r\nsecond");
  EXPECT_FALSE(loaded->Enabled());
  // The loaded lists keep ignoring duplicates.
  loaded->Tos().Add("a@x.test");
  EXPECT_EQ(loaded->Tos().Count(), 1);
}

TEST(EmailTaskTest, MessageTemplatesAreMadeByTheFactoryWhenRead) {
  // The classes must be registered before reading, so the XML reader can make each stored template
  // by its class name.
  RegisterMailClasses();
  EXPECT_EQ(AdvFactory().Lookup("TEmail"), &TEmail::ClassInfo);
  EXPECT_EQ(AdvFactory().Lookup("TEmailSettings"), &TEmailSettings::ClassInfo);
  const std::string file = vexatest::MakeTempFolder("emails") + "/Default.Emails";
  auto emails = AdvNew<TEmails>();
  for (const char* name : {"Weekly", "Daily"}) {
    auto email = AdvNew<TEmail>();
    email->SetName(name);
    email->SetSubject(std::string(name) + " report");
    email->SetBody("line one\r\nline two");
    emails->Add(email.Detach());
  }
  emails->SaveToFile(file, &TAdvXMLWriter::ClassInfo);
  auto loaded = AdvNew<TEmails>();
  loaded->LoadFromFile(file, &TAdvXMLReader::ClassInfo);
  ASSERT_EQ(loaded->Count(), 2);
  // The lookup by "daily" finds the template saved as "Daily", so names are compared without
  // regard to case.
  auto* daily = AdvCast<TEmail>(loaded->GetByName("daily"));
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(daily->Subject(), "Daily report");
  EXPECT_EQ(daily->Body(), "line one\r\nline two");
}

TEST(EmailTaskTest, SendsItselfOverSmtpWithCopiesHtmlAndAnAttachment) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  const std::string file = vexatest::MakeTempFolder("att") + "/report.html";
  vexatest::WriteFileText(file, "<p>report</p>");
  auto task = MakeTask("a@x.test", "Alert: Gaming");
  task->Ccs().Add("c@x.test");
  task->Bccs().Add("b@x.test");
  task->SetHtml(true);
  // Sends to the relay and port with an attachment path and a sender. The Bcc address goes only
  // into the envelope, after the To and Cc addresses.
  task->SendSmtp("127.0.0.1", server.Port(), file, "alerts@vexa.test");
  EXPECT_EQ(server.Envelope(1),
            "MAIL alerts@vexa.test\nRCPT a@x.test\nRCPT c@x.test\nRCPT b@x.test\n");
  const std::string message = server.Message(1);
  EXPECT_NE(message.find("\r\nSubject: Alert: Gaming\r\n"), std::string::npos);
  EXPECT_NE(message.find("\r\nContent-Type: text/html\r\n"), std::string::npos);
  EXPECT_NE(message.find("filename=\"report.html\""), std::string::npos);
}

TEST(EmailTaskTest, ARefusedConnectionRaises) {
  uint16_t port;
  {
    TSmtpFixture gone({"--scripted"});
    ASSERT_TRUE(gone.Started());
    port = gone.Port();
  }
  auto task = MakeTask("a@x.test", "nowhere");
  EXPECT_THROW(task->SendSmtp("127.0.0.1", port, "", "s@x.test"), EAdvInternet);
}

TEST(EmailTaskTest, HandsItselfToTheDesktopMailProgram) {
  const std::string record = vexatest::MakeTempFolder("xdg") + "/args.txt";
  // The fake program writes each argument it gets into the record file, one per line in brackets.
  vexatest::ScopedFakeProgram program("xdg-email", "printf '[%s]\\n' \"$@\" > '" + record + "'");
  auto task = MakeTask("a@x.test", "By hand");
  task->Body().Add("second line");
  // The profile and password do not reach the program. The body's lines are joined by a bare LF,
  // and the recipient comes last.
  EXPECT_TRUE(task->SendMapi("profile", "password", "", false));
  EXPECT_EQ(
      vexatest::ReadFileText(record),
      "[--utf8]\n[--subject]\n[By hand]\n[--body]\n[Alert: By hand\nsecond line]\n[a@x.test]\n");
}

// ---------------------------------------------------------------------------
// The dispatcher

TEST(EmailDispatcherTest, SendsQueuedTasksInOrder) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  RunningDispatcher running;
  running.Dispatcher->SetAccount(AccountFor(server));
  running.Run();
  for (const char* subject : {"one", "two", "three"})
    EXPECT_TRUE(running.Add(MakeTask("a@x.test", subject)));
  ASSERT_TRUE(running.WaitForSends(3));
  EXPECT_EQ(running.Dispatcher->SentCount(), 3u);
  // Messages are numbered in the order the fixture received them, so these checks show the
  // dispatcher keeps the queue's order.
  EXPECT_NE(server.Message(1).find("Subject: one\r\n"), std::string::npos);
  EXPECT_NE(server.Message(2).find("Subject: two\r\n"), std::string::npos);
  EXPECT_NE(server.Message(3).find("Subject: three\r\n"), std::string::npos);
}

TEST(EmailDispatcherTest, AFailedTaskIsReportedAndTheNextIsStillSent) {
  // The fixture rejects this one recipient and accepts all others.
  TSmtpFixture server({"--reject", "nobody@x.test"});
  ASSERT_TRUE(server.Started());
  RunningDispatcher running;
  std::mutex lock;
  std::vector<std::string> failures;
  running.Dispatcher->SetOnSendFailed([&](const TEmailTask& task, const std::exception& error) {
    std::lock_guard<std::mutex> guard(lock);
    failures.push_back(task.Subject() + ": " + error.what());
  });
  std::vector<std::string> sent;  // only the relay's acceptance counts
  running.Dispatcher->SetOnSent([&](const TEmailTask& task) {
    std::lock_guard<std::mutex> guard(lock);
    sent.push_back(task.Subject());
  });
  // First a relay that refuses the connection, then a rejected recipient.
  uint16_t closed;
  {
    // A fixture started and destroyed only to get a port that refuses connections.
    TSmtpFixture gone({"--scripted"});
    ASSERT_TRUE(gone.Started());
    closed = gone.Port();
  }
  TSmtpAccount nowhere = AccountFor(server);
  nowhere.Port = closed;
  running.Dispatcher->SetAccount(nowhere);
  running.Run();
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "refused")));
  // Waiting for the first outcome before changing the account makes sure the first task used the
  // closed port.
  ASSERT_TRUE(running.WaitForSends(1));
  running.Dispatcher->SetAccount(AccountFor(server));
  EXPECT_TRUE(running.Add(MakeTask("nobody@x.test", "rejected")));
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "delivered")));
  ASSERT_TRUE(running.WaitForSends(3));
  // Two failures and one delivery. The delivered mail is the fixture's first message, so the
  // rejected transaction stored nothing.
  EXPECT_EQ(running.Dispatcher->FailedCount(), 2u);
  EXPECT_EQ(running.Dispatcher->SentCount(), 1u);
  EXPECT_NE(server.Message(1).find("Subject: delivered\r\n"), std::string::npos);
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(sent, std::vector<std::string>{"delivered"});
  ASSERT_EQ(failures.size(), 2u);
  // The refused connection's message ends with system text, so only its start is compared.
  EXPECT_EQ(failures[0].rfind("refused: (TAdvMail.Connect-connect): ", 0), 0u) << failures[0];
  EXPECT_EQ(failures[1],
            "rejected: (TAdvMail.Receive): 5.1.1 <nobody@x.test>: Recipient address rejected[550]");
}

TEST(EmailDispatcherTest, AFullQueueDropsAfterABoundedWaitAndReportsIt) {
  auto dispatcher = AdvNew<TEmailDispatcher>();  // not running: nothing is taken
  // The add wait before a drop; the timings below treat it as milliseconds.
  dispatcher->SetAddWait(100);
  std::vector<std::string> dropped;
  dispatcher->SetOnDropped([&](const TEmailTask& task) { dropped.push_back(task.Subject()); });
  // kCapacity tasks fill the queue, since nothing takes tasks from it.
  for (uint32_t i = 0; i < TEmailDispatcher::kCapacity; ++i)
    EXPECT_TRUE(dispatcher->Add(MakeTask("a@x.test", "queued").Detach()));

  auto start = Clock::now();
  auto late = MakeTask("a@x.test", "late");
  // A copy of the reference is detached, so `late` stays readable after the dispatcher drops its
  // own.
  EXPECT_FALSE(dispatcher->Add(TAdvRef<TEmailTask>(late).Detach()));
  EXPECT_GE(MillisecondsSince(start), 90);
  EXPECT_EQ(late->ReferenceCount(), 0);  // the dispatcher let go of its reference
  // Still full: the next one is dropped without waiting again.
  start = Clock::now();
  EXPECT_FALSE(dispatcher->Add(MakeTask("a@x.test", "later").Detach()));
  EXPECT_LT(MillisecondsSince(start), 50);
  // Each drop is counted and reported through the callback. The vector has no lock because no
  // dispatcher thread runs in this test.
  EXPECT_EQ(dispatcher->DroppedCount(), 2u);
  EXPECT_EQ(dropped, (std::vector<std::string>{"late", "later"}));
  // A null task is refused.
  EXPECT_FALSE(dispatcher->Add(nullptr));
}

// A test digest: the first part's recipients, its title as the subject,
// and one body line per part.
TAdvRef<TEmailTask> TestDigest(const std::vector<TAdvRef<TEmailTask>>& parts) {
  // Takes its recipients and title from the first part alone, so every part of a digest is
  // expected to share them through the digest key.
  auto digest = AdvNew<TEmailTask>();
  digest->Tos().Assign(parts.front()->Tos());
  digest->SetSubject(parts.front()->DigestRow()->Title + " x" + std::to_string(parts.size()));
  for (const auto& part : parts) digest->Body().Add("row " + part->DigestRow()->Cells.at(0));
  return digest;
}

// Each task carries a digest row. Key decides which tasks fold together, Title and Cells feed
// TestDigest through Compose, and the mark identifies the task in OnSent.
TAdvRef<TEmailTask> FoldableTask(const std::string& key, const std::string& cell, uint64_t mark) {
  auto task = MakeTask("a@x.test", key + " " + cell);
  auto row = std::make_shared<TEmailDigestRow>();
  row->Key = key;
  row->Title = key;
  row->Cells = {cell};
  row->Compose = &TestDigest;
  task->SetDigestRow(std::move(row));
  task->SetMark(mark);
  return task;
}

// A slow relay: tasks that find the queue full for the add wait are folded
// into one digest per key (never dropped), and the digests go out once
// there is room again, after the tasks queued before them; every part's
// mark is recorded as sent.
TEST(EmailDispatcherTest, TasksThatFindTheQueueFullAreFoldedIntoDigests) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  // The held fixture keeps the first session open, so nothing leaves the queue until Hold(false).
  server.Hold(true);
  RunningDispatcher running;
  running.Dispatcher->SetAccount(AccountFor(server, 30000));
  running.Dispatcher->SetAddWait(100);
  std::mutex lock;
  std::vector<uint64_t> marks;
  running.Dispatcher->SetOnSent([&](const TEmailTask& task) {
    std::lock_guard<std::mutex> guard(lock);
    marks.push_back(task.Mark());
  });
  running.Run();
  EXPECT_TRUE(running.Add(FoldableTask("first", "0", 1)));
  // Once the first task is in the held session, the queue is empty and takes exactly kCapacity
  // more tasks.
  ASSERT_TRUE(server.WaitUntilHolding());  // being sent: the queue is free
  for (uint32_t i = 1; i <= TEmailDispatcher::kCapacity; ++i)
    EXPECT_TRUE(running.Add(FoldableTask("queued", std::to_string(i), 100 + i)));
  const auto start = Clock::now();
  // The queue is full, so this add waits the 100 before it folds K1 instead of dropping it.
  EXPECT_TRUE(running.Add(FoldableTask("K1", "a", 201)));
  EXPECT_GE(MillisecondsSince(start), 90);  // the add waited once for room
  EXPECT_TRUE(running.Add(FoldableTask("K2", "b", 202)));
  // The later folds do not wait again, and the second K1 task joins the first K1 digest.
  EXPECT_TRUE(running.Add(FoldableTask("K1", "c", 203)));
  EXPECT_LT(MillisecondsSince(start), 1000);
  EXPECT_EQ(running.Dispatcher->FoldedCount(), 3u);
  EXPECT_EQ(running.Dispatcher->DroppedCount(), 0u);
  // The 20 pending tasks are the first task, kCapacity queued tasks and 3 folded parts, which puts
  // kCapacity at 16.
  EXPECT_EQ(running.Dispatcher->PendingCount(), 20u);

  server.Hold(false);
  ASSERT_TRUE(running.WaitForSends(20));
  EXPECT_EQ(running.Dispatcher->SentCount(), 20u);
  // SentCount counts every part, giving 20, while the fixture stores 19 messages: 17 single ones
  // and the two digests.
  EXPECT_EQ(running.Dispatcher->DigestCount(), 2u);
  EXPECT_EQ(running.Dispatcher->PendingCount(), 0u);
  EXPECT_EQ(server.MessageCount(), 19);
  // The digests come last, with K1 first because it was folded first.
  const std::string k1 = server.Message(18);
  EXPECT_NE(k1.find("Subject: K1 x2\r\n"), std::string::npos) << k1;
  EXPECT_NE(k1.find("row a\r\nrow c\r\n"), std::string::npos) << k1;
  const std::string k2 = server.Message(19);
  EXPECT_NE(k2.find("Subject: K2 x1\r\n"), std::string::npos) << k2;
  EXPECT_NE(k2.find("row b\r\n"), std::string::npos) << k2;
  std::lock_guard<std::mutex> guard(lock);
  std::vector<uint64_t> sorted = marks;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), 20u);
  EXPECT_EQ(sorted.back(), 203u);
  // The last three sent marks are the digest parts: K1's two in fold order, then K2's. So OnSent
  // runs once per part.
  EXPECT_EQ(std::vector<uint64_t>(marks.end() - 3, marks.end()),
            (std::vector<uint64_t>{201, 203, 202}));
}

TEST(EmailDispatcherTest, AnAddWaitsForTheSlotThatASendFrees) {
  TSmtpFixture server({"--scripted"});
  ASSERT_TRUE(server.Started());
  // The relay goes silent in the message phase, so the first send blocks until its reply time-out
  // of 300.
  server.SetScript(R"({"message": "silent"})");
  RunningDispatcher running;
  running.Dispatcher->SetAccount(AccountFor(server, 300));
  // An add wait far longer than the time-out, so the extra add succeeds by waiting rather than
  // being dropped.
  running.Dispatcher->SetAddWait(10000);
  running.Run();
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "stuck")));
  ASSERT_TRUE(WaitForFile(server.Folder() + "/session-0001.part"));  // it is being sent
  // kCapacity tasks fill the queue behind the stuck send.
  for (uint32_t i = 0; i < TEmailDispatcher::kCapacity; ++i)
    EXPECT_TRUE(running.Add(MakeTask("a@x.test", "waiting")));
  const auto start = Clock::now();
  // This add returns only once the stuck send fails and the dispatcher takes the next queued task,
  // which frees one slot.
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "one more")));
  // Room came when the stuck send gave up after its reply time-out.
  EXPECT_GE(MillisecondsSince(start), 100);
  EXPECT_EQ(running.Dispatcher->DroppedCount(), 0u);
}

// A relay that times out costs one time-out: the messages queued behind it
// fail at once, and the relay is tried again a minute later.
TEST(EmailDispatcherTest, ARelayThatTimedOutIsNotTriedAgainForAMinute) {
  TSmtpFixture server({"--scripted"});
  ASSERT_TRUE(server.Started());
  server.SetScript(R"({"message": "silent"})");
  // A manual program clock, so the silent window can be passed with Advance instead of waiting.
  platform::TManualClock clock(0, 1000);
  platform::SetCurrentClock(&clock);
  // Unsets the clock at scope end, even when an ASSERT leaves the test early.
  struct TRestore {
    ~TRestore() { platform::SetCurrentClock(nullptr); }
  } restore;
  std::mutex lock;
  std::vector<std::string> failures;  // outlives the dispatcher's thread
  RunningDispatcher running;
  running.Dispatcher->SetOnSendFailed([&](const TEmailTask& task, const std::exception& error) {
    std::lock_guard<std::mutex> guard(lock);
    failures.push_back(task.Subject() + ": " + error.what());
  });
  running.Dispatcher->SetAccount(AccountFor(server, 300));
  // All four tasks are queued before the dispatcher runs, so the last three are still waiting when
  // the first one times out.
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "timed out")));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(running.Add(MakeTask("a@x.test", "not tried")));
  running.Run();
  ASSERT_TRUE(running.WaitForSends(4));
  {
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NE(failures[0].find("timed out: (TAdvMail.Read-recv): "), std::string::npos)
        << failures[0];
    const std::string notTried =
        "not tried: (TEmailDispatcher.Step): Not tried: the mail server "
        "127.0.0.1:" +
        std::to_string(server.Port()) + " did not answer an e-mail less than a minute ago";
    for (size_t i = 1; i < failures.size(); ++i) EXPECT_EQ(failures[i], notTried);
  }
  // No second session file, so the skipped tasks never connected.
  EXPECT_FALSE(std::filesystem::exists(server.Folder() + "/session-0002.part"));

  // After kSilentWindow on the program clock the relay is tried again, as the new session file
  // shows.
  clock.Advance(TEmailDispatcher::kSilentWindow);
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "tried again")));
  EXPECT_TRUE(WaitForFile(server.Folder() + "/session-0002.part"));
}

TEST(EmailDispatcherTest, TerminateCancelsASendToASilentRelay) {
  TSmtpFixture server({"--scripted"});
  ASSERT_TRUE(server.Started());
  // The relay goes silent after the RCPT command and there is no reply time-out, so only Terminate
  // can end the send.
  server.SetScript(R"({"rcpt": "silent"})");
  RunningDispatcher running;
  running.Dispatcher->SetAccount(AccountFor(server, kAdvInfinite));
  running.Run();
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "never answered")));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(running.Add(MakeTask("a@x.test", "never sent")));
  ASSERT_TRUE(WaitForFile(server.Folder() + "/session-0001.part"));
  // A short pause so the send is blocked in its wait when Terminate is called.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = Clock::now();
  running.Adapter->Terminate();
  // Terminate returned within 2 seconds, so it cancelled the blocked wait.
  EXPECT_LT(MillisecondsSince(start), 2000);
  EXPECT_FALSE(running.Dispatcher->Continue());
  EXPECT_EQ(running.Dispatcher->SentCount(), 0u);
  // Only the cancelled send counts as failed; the five queued tasks count as neither sent nor
  // failed.
  EXPECT_EQ(running.Dispatcher->FailedCount(), 1u);
  // The adapter is already terminated, so clearing it keeps the struct's destructor from
  // terminating it again.
  running.Adapter = nullptr;
}

TEST(EmailDispatcherTest, APublishedAccountTakesEffectWithTheNextMessage) {
  TSmtpFixture first, second;
  ASSERT_TRUE(first.Started() && second.Started());
  RunningDispatcher running;
  running.Dispatcher->SetAccount(AccountFor(first));
  running.Run();
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "to the first")));
  ASSERT_TRUE(running.WaitForSends(1));
  TSmtpAccount changed = AccountFor(second);
  changed.Sender = "other@vexa.test";
  // The new account is set while the dispatcher runs and is used from the next message on: a
  // different relay and a different sender.
  running.Dispatcher->SetAccount(changed);
  EXPECT_TRUE(running.Add(MakeTask("a@x.test", "to the second")));
  ASSERT_TRUE(running.WaitForSends(2));
  // The first relay received only the message sent before the change.
  EXPECT_EQ(first.MessageCount(), 1);
  EXPECT_EQ(second.Envelope(1), "MAIL other@vexa.test\nRCPT a@x.test\n");
}

}  // namespace
