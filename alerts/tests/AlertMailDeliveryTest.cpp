// An alert e-mail end to end: dispatched from the queue, handed to the
// running e-mail dispatcher and received by a loopback SMTP server.
#include <gtest/gtest.h>
#include <memory>

#include <cmath>
#include <string>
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

TEST(AlertMailDeliveryTest, SessionAlertArrivesWithHeaderAndTable) {
  RegisterCoreClasses();
  RegisterHitClasses();
  RegisterMailClasses();
  RegisterAlertClasses();
  mailtest::TSmtpFixture server;
  ASSERT_TRUE(server.Started());

  auto settings = std::make_unique<TEngineSettings>();
  settings->SetSizeUnit(kSizeKilobytes);
  auto users = AdvNew<TUsers>();
  auto hit = AdvNew<TVexaHit>();
  hit->SetSource("u101");
  hit->SetDestination("www.a.com");
  hit->SetInitiated(EncodeDateTime(2024, 3, 5, 10, 0, 0));
  hit->Data().SourceSize = 1536;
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
  adapter->Run();

  TAlertActionContext context;
  context.Settings = settings.get();
  context.Users = users.Get();
  context.SendEmail = EmailSinkFor(*dispatcher);
  DispatchAlerts(*queue, context);

  const std::string message = server.Message(1);
  adapter->Terminate();
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message.find("Subject: Download alert"), std::string::npos);
  EXPECT_NE(message.find("boss@example.com"), std::string::npos);
  EXPECT_NE(message.find("\r\nAlert: Big Downloads\r\nUser: u101\r\n"
                         "Started: 05/03/2024 10:00:00\r\nElapsed: < 00:00:01\r\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Site/Recipient  Hits  Size (KB)        Last Accessed  \r\n"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("     www.a.com     1          2  05/03/2024 10:00:00  \r\n"),
            std::string::npos)
      << message;
  EXPECT_EQ(server.MessageCount(), 1);
}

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
  platform::TManualClock clock(UtcFromLocalDateTime(EncodeDateTime(2024, 3, 5, 10, 5, 0)));
  platform::SetCurrentClock(&clock);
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

  EXPECT_EQ(parsed.Defects, 0);
  ASSERT_EQ(parsed.Parts.size(), 1u);
  EXPECT_EQ(parsed.Parts[0].ContentType, "text/plain");
  // Each text stays on its own line, its line ends made blanks.
  std::vector<std::string> lines;
  const std::string& text = parsed.Parts[0].Content;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Alert: Watch list");
  EXPECT_EQ(lines[2],
            "User: u101  Injected: yes    --" + guessed + "  Content-Type: text/html    <b>x</b>");
  EXPECT_EQ(lines[3].rfind("Started: ", 0), 0u) << lines[3];
  EXPECT_NE(text.find("www.a.com  Forged: site     1"), std::string::npos) << text;
  for (const std::string& line : lines)
    EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << line;
}

}  // namespace
