// An alert e-mail end to end: dispatched from the queue, handed to the
// running e-mail dispatcher and received by a loopback SMTP server.
#include <gtest/gtest.h>
#include <memory>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "activity/Users.h"
#include "alerts/AlertActions.h"
#include "alerts/AlertQueues.h"
#include "alerts/Alerts.h"
#include "alerts/EngineSettings.h"
#include "alerts/Triggers.h"
#include "core/AdvDates.h"
#include "core/AdvFactories.h"
#include "core/AdvTasks.h"
#include "mail/EmailTasks.h"
#include "mail/MailClasses.h"
#include "mail/tests/SmtpFixture.h"
#include "monitor/HitIndicies.h"
#include "monitor/Hits.h"
#include "platform/Clock.h"

namespace {

// Sends one alert along the whole path and checks the raw SMTP text. The four Register calls run
// before any object is made, and the test stops at once if the fixture has not started, since its
// port is needed for the account.
TEST(AlertMailDeliveryTest, SessionAlertArrivesWithHeaderAndTable) {
  RegisterCoreClasses();
  RegisterHitClasses();
  RegisterMailClasses();
  RegisterAlertClasses();
  mailtest::TSmtpFixture server;
  ASSERT_TRUE(server.Started());

  auto settings = std::make_unique<TEngineSettings>();
  // Sizes are reported in kilobytes: the hit's 1536 bytes are 1.5 KB, which the table below shows
  // as 2 in the Size column.
  settings->SetSizeUnit(kSizeKilobytes);
  auto users = AdvNew<TUsers>();
  auto hit = AdvNew<TVexaHit>();
  hit->SetSource("u101");
  hit->SetDestination("www.a.com");
  hit->SetInitiated(EncodeDateTime(2024, 3, 5, 10, 0, 0));
  hit->Data().SourceSize = 1536;
  // The hit opens a session for u101; the session's start becomes the alert's session and, in the
  // mail, the Started line.
  TSession* session = users->FindForHit(*hit)->Sessions().AddHit(*hit);

  auto alert = AdvNew<TAlert>("Big Downloads");
  alert->SetUser("u101");
  alert->SetSession(session->Start());
  auto trigger = AdvNew<TTrigger>();
  trigger->SetNotify(true);
  trigger->Tos().Clear();
  trigger->Tos().Add("boss@example.com");
  trigger->SetSubject("Download alert");
  auto queue = AdvNew<TAlertQueue>();
  queue->Append(alert.Get(), trigger.Get());

  auto dispatcher = AdvNew<TEmailDispatcher>();
  TSmtpAccount account;
  account.Server = "127.0.0.1";
  account.Port = server.Port();
  account.Sender = "alerts@vexa.test";
  dispatcher->SetAccount(account);
  auto adapter = AdvNew<TAdvTaskAdapter>(dispatcher.Get());
  // The adapter runs the dispatcher as a task, so mail is sent off the test thread; the task keeps
  // running until Terminate below.
  adapter->Run();

  TAlertActionContext context;
  context.Settings = settings.get();
  context.Users = users.Get();
  // EmailSinkFor ties SendEmail to the dispatcher, so DispatchAlerts hands each mail to it rather
  // than sending it itself.
  context.SendEmail = EmailSinkFor(*dispatcher);
  DispatchAlerts(*queue, context);

  // The first received message is read while the dispatcher task is still running; Terminate comes
  // only afterwards.
  const std::string message = server.Message(1);
  adapter->Terminate();
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message.find("Subject: Download alert"), std::string::npos);
  EXPECT_NE(message.find("boss@example.com"), std::string::npos);
  // The header block is one line per field, joined by CRLF; a session of a single hit has lasted
  // less than a second, hence "< 00:00:01".
  EXPECT_NE(message.find("\r\nAlert: Big Downloads\r\nUser: u101\r\n"
                         "Started: 05/03/2024 10:00:00\r\nElapsed: < 00:00:01\r\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Site/Recipient  Hits  Size (KB)        Last Accessed  \r\n"),
            std::string::npos)
      << message;
  // Each column is right-aligned and followed by two blanks: one hit, 2 KB and the hit's own time
  // as last access.
  EXPECT_NE(message.find("     www.a.com     1          2  05/03/2024 10:00:00  \r\n"),
            std::string::npos)
      << message;
  EXPECT_EQ(server.MessageCount(), 1);
}

// Texts taken from the log (user, site and alert name) reach the mail with their CR, LF and tab
// characters. The mail must still parse as one plain-text part, with each text kept on its own
// line.
TEST(AlertMailDeliveryTest, LogTextsCannotAddLinesOrPartsToTheMail) {
  // A request's user field as a web server writes it, escaped, and as the
  // loader decodes it: with real line ends, the boundary a mail of this
  // second from this host would once have had, and a part of its own.
  RegisterCoreClasses();
  RegisterHitClasses();
  RegisterMailClasses();
  RegisterAlertClasses();
  mailtest::TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  // A manual clock fixed at 10:05 local time is made current, so AdvNow returns that time; it is
  // reset to nullptr once the mail has been read.
  platform::TManualClock clock(UtcFromLocalDateTime(EncodeDateTime(2024, 3, 5, 10, 5, 0)));
  platform::SetCurrentClock(&clock);
  // (AdvNow() - kUnixEpochDateTime) counts days, so times 86400 and rounded it gives whole
  // seconds, and the fixed suffix follows.
  const std::string guessed =
      std::to_string(std::llround((AdvNow() - kUnixEpochDateTime) * 86400.0)) + "7F000001==";
  const std::string user =
      "u101\r\nInjected: yes\r\n\r\n--" + guessed + "\r\nContent-Type: text/html\r\n\r\n<b>x</b>";

  auto settings = std::make_unique<TEngineSettings>();
  auto users = AdvNew<TUsers>();
  auto hit = AdvNew<TVexaHit>();
  hit->SetSource(user);
  hit->SetDestination("www.a.com\r\nForged: site");
  hit->SetInitiated(EncodeDateTime(2024, 3, 5, 10, 0, 0));
  TSession* session = users->FindForHit(*hit)->Sessions().AddHit(*hit);
  auto alert = AdvNew<TAlert>("Watch\tlist");
  // The alert's user is taken back from the hit, so the very text set as the source is what
  // reaches the User line.
  alert->SetUser(std::string(hit->Source()));
  alert->SetSession(session->Start());
  auto trigger = AdvNew<TTrigger>();
  trigger->SetNotify(true);
  trigger->Tos().Clear();
  trigger->Tos().Add("boss@example.com");
  trigger->SetSubject("Watch list");
  auto queue = AdvNew<TAlertQueue>();
  queue->Append(alert.Get(), trigger.Get());

  auto dispatcher = AdvNew<TEmailDispatcher>();
  TSmtpAccount account;
  account.Server = "127.0.0.1";
  account.Port = server.Port();
  account.Sender = "alerts@vexa.test";
  dispatcher->SetAccount(account);
  auto adapter = AdvNew<TAdvTaskAdapter>(dispatcher.Get());
  adapter->Run();
  TAlertActionContext context;
  context.Settings = settings.get();
  context.Users = users.Get();
  context.SendEmail = EmailSinkFor(*dispatcher);
  DispatchAlerts(*queue, context);
  const mailtest::TParsedMessage parsed = server.Parsed(1);
  adapter->Terminate();
  platform::SetCurrentClock(nullptr);

  // No defects and a single text/plain part show that none of the texts started a header or a part
  // of its own.
  EXPECT_EQ(parsed.Defects, 0);
  ASSERT_EQ(parsed.Parts.size(), 1u);
  EXPECT_EQ(parsed.Parts[0].ContentType, "text/plain");
  // Each text stays on its own line, its line ends made blanks.
  std::vector<std::string> lines;
  const std::string& text = parsed.Parts[0].Content;
  // Splits the body at each CRLF; a last piece with no CRLF after it is not collected.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_GE(lines.size(), 5u);
  // The tab in "Watch\tlist" comes out as one blank.
  EXPECT_EQ(lines[1], "Alert: Watch list");
  // Each CR and each LF turns into one blank: "u101\r\nInjected" gives "u101  Injected", and
  // "\r\n\r\n" gives four blanks.
  EXPECT_EQ(lines[2],
            "User: u101  Injected: yes    --" + guessed + "  Content-Type: text/html    <b>x</b>");
  // The Started line is still the fourth line, so the user text added no lines of its own.
  EXPECT_EQ(lines[3].rfind("Started: ", 0), 0u) << lines[3];
  // The forged site stays in its own row, followed by the hit count.
  EXPECT_NE(text.find("www.a.com  Forged: site     1"), std::string::npos) << text;
  for (const std::string& line : lines)
    EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << line;
}

// A relay too slow for the alerts: those that find the dispatcher's queue
// full are not lost but arrive in one digest per trigger and recipients,
// one row each, once the relay has caught up.
TEST(AlertMailDeliveryTest, AlertsThatFindTheQueueFullArriveInDigests) {
  RegisterCoreClasses();
  RegisterHitClasses();
  RegisterMailClasses();
  RegisterAlertClasses();
  mailtest::TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  // The server holds what it receives, so later mails pile up in the dispatcher until Hold(false).
  server.Hold(true);

  auto settings = std::make_unique<TEngineSettings>();
  auto users = AdvNew<TUsers>();
  const auto makeTrigger = [](const char* to, const char* subject) {
    auto trigger = AdvNew<TTrigger>();
    trigger->SetNotify(true);
    trigger->Tos().Clear();
    trigger->Tos().Add(to);
    trigger->SetSubject(subject);
    return trigger;
  };
  auto downloads = makeTrigger("boss@example.com", "Download alert");
  auto games = makeTrigger("hr@example.com", "Games alert");
  // One alert per user u00..u22: u00 is being sent, u01..u16 fill the
  // queue, the rest (of both triggers) find it full.
  std::vector<std::string> names;
  // The user name comes from the count so far: 0..9 give u00..u09, later ones u10 and up. The
  // hit's second is the count after the push, so u17, the 18th, gets 10:00:18, which the digest
  // row checks.
  auto queueAlert = [&](TAlertQueue& queue, TTrigger& trigger, const char* name) {
    const std::string user = (names.size() < 10 ? "u0" : "u") + std::to_string(names.size());
    names.push_back(user);
    auto hit = AdvNew<TVexaHit>();
    hit->SetSource(user);
    hit->SetDestination("www.a.com");
    hit->SetInitiated(EncodeDateTime(2024, 3, 5, 10, 0, int(names.size())));
    TSession* session = users->FindForHit(*hit)->Sessions().AddHit(*hit);
    auto alert = AdvNew<TAlert>(name);
    alert->SetUser(user);
    alert->SetSession(session->Start());
    alert->SetAlerted(hit->Initiated());
    queue.Append(alert.Get(), &trigger);
  };

  auto dispatcher = AdvNew<TEmailDispatcher>();
  TSmtpAccount account;
  account.Server = "127.0.0.1";
  account.Port = server.Port();
  account.Sender = "alerts@vexa.test";
  account.ReplyTimeout = 30000;
  dispatcher->SetAccount(account);
  dispatcher->SetAddWait(100);
  auto adapter = AdvNew<TAdvTaskAdapter>(dispatcher.Get());
  adapter->Run();
  TAlertActionContext context;
  context.Settings = settings.get();
  context.Users = users.Get();
  context.SendEmail = EmailSinkFor(*dispatcher);

  auto first = AdvNew<TAlertQueue>();
  queueAlert(*first, *downloads, "Downloads");
  DispatchAlerts(*first, context);
  // u00 is dispatched alone, and the test waits until the server is holding it, so the dispatcher
  // is busy and its queue is empty when the rest come.
  ASSERT_TRUE(server.WaitUntilHolding());
  auto queue = AdvNew<TAlertQueue>();
  for (int i = 0; i < 16; ++i) queueAlert(*queue, *downloads, "Downloads");
  // Three more Downloads alerts (u17..u19), then two Games (u20, u21), then one more Downloads
  // (u22) after them. The digests are expected to group by trigger, not by arrival order.
  for (int i = 0; i < 3; ++i) queueAlert(*queue, *downloads, "Downloads");
  for (int i = 0; i < 2; ++i) queueAlert(*queue, *games, "Games");
  queueAlert(*queue, *downloads, "Downloads");
  DispatchAlerts(*queue, context);
  EXPECT_EQ(dispatcher->DroppedCount(), 0u);
  // 3 + 2 + 1 = 6 alerts folded, none dropped.
  EXPECT_EQ(dispatcher->FoldedCount(), 6u);

  server.Hold(false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // 23 = 1 + 16 + 6 alerts, each counted once as sent or failed; the wait gives up after 30
  // seconds.
  while (dispatcher->SentCount() + dispatcher->FailedCount() < 23 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  adapter->Terminate();
  EXPECT_EQ(dispatcher->SentCount(), 23u);
  // 19 mails = u00, 16 single mails and 2 digests.
  ASSERT_EQ(server.MessageCount(), 19);

  std::vector<std::string> texts;
  for (int n = 1; n <= 19; ++n) {
    const mailtest::TParsedMessage parsed = server.Parsed(n);
    ASSERT_EQ(parsed.Parts.size(), 1u) << n;
    // Header block up to the first blank line, then "\n", then the decoded body, so subject,
    // recipient and rows can be searched in one text.
    texts.push_back(server.Message(n).substr(0, server.Message(n).find("\r\n\r\n")) + "\n" +
                    parsed.Parts[0].Content);
  }
  // Every alert arrives, once.
  for (const std::string& name : names) {
    // Two-digit names keep u01..u09 from matching inside u10..u22, so each name should be found
    // exactly once in all texts.
    int seen = 0;
    for (const std::string& text : texts)
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        ++seen;
    EXPECT_EQ(seen, 1) << name;
  }
  // The first 17 mails are the single alerts u00..u16, in the order they were queued.
  for (int n = 0; n < 17; ++n)
    EXPECT_NE(texts[n].find("\r\nUser: " + names[n] + "\r\n"), std::string::npos) << texts[n];
  const std::string& downloadsDigest = texts[17];
  // A digest's subject is the trigger's subject with the number of alerts it holds.
  EXPECT_NE(downloadsDigest.find("Subject: Download alert (4 alerts)"), std::string::npos);
  EXPECT_NE(downloadsDigest.find("boss@example.com"), std::string::npos);
  EXPECT_NE(downloadsDigest.find("\r\nAlert: Downloads\r\nAlerts: 4\r\n"), std::string::npos)
      << downloadsDigest;
  EXPECT_NE(downloadsDigest.find(
                "            Alerted  User        Session Start  Elapsed (H:M:S)  Hits  \r\n"),
            std::string::npos)
      << downloadsDigest;
  // The u17 row: alerted and session start both at 10:00:18, one hit.
  EXPECT_NE(downloadsDigest.find(
                "05/03/2024 10:00:18   u17  05/03/2024 10:00:18       < 00:00:01     1  \r\n"),
            std::string::npos)
      << downloadsDigest;
  EXPECT_NE(downloadsDigest.find("Total: 4  "), std::string::npos);
  for (const char* user : {"u17", "u18", "u19", "u22"})
    EXPECT_NE(downloadsDigest.find(user), std::string::npos) << user;
  const std::string& gamesDigest = texts[18];
  EXPECT_NE(gamesDigest.find("Subject: Games alert (2 alerts)"), std::string::npos) << gamesDigest;
  EXPECT_NE(gamesDigest.find("hr@example.com"), std::string::npos);
  // The Games digest goes only to its own trigger's recipient.
  EXPECT_EQ(gamesDigest.find("boss@example.com"), std::string::npos);
  for (const char* user : {"u20", "u21"})
    EXPECT_NE(gamesDigest.find(user), std::string::npos) << user;
}

}  // namespace
