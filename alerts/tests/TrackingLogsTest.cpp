#include "alerts/TrackingLogs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <memory>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "alerts/EngineSettings.h"
#include "classify/Aliases.h"
#include "core/AdvDates.h"
#include "monitor/Hits.h"
#include "platform/Clock.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDirectives =
    "#Software: Varnex Vexa Tracking Log 2.2.2.1\r\n"
    "#Version: 1.0\r\n"
    "#Fields: date\ttime\tx-user\tc-ip\tx-protocol\tx-alert\tx-destination\tcs-uri\t"
    "x-subject\tbytes\ttime-taken\r\n";

struct THitSpec {
  std::string Source = "10.0.0.5";
  std::string Destination = "www.example.com";
  std::string Resource = "/index.html";
  std::string Query;
  double Initiated = EncodeDateTime(2009, 1, 31, 10, 20, 30, 456);
  uint8_t Protocol = kProtocolWeb;
  uint32_t Address = 0x0A000005;
  uint32_t In = 1000, Out = 234;
  uint32_t TimeTaken = 0;
};

TAdvRef<TVexaHit> MakeHit(const THitSpec& spec) {
  auto hit = AdvNew<TVexaHit>();
  hit->SetSource(spec.Source);
  hit->SetDestination(spec.Destination);
  hit->SetResource(spec.Resource);
  hit->SetQuery(spec.Query);
  hit->SetInitiated(spec.Initiated);
  hit->SetProtocol(spec.Protocol);
  hit->Data().SourceAddress = spec.Address;
  hit->Data().SourceSize = spec.In;
  hit->Data().DestinationSize = spec.Out;
  hit->Data().TimeTaken = spec.TimeTaken;
  return hit;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos;
       from = at + separator.size())
    pieces.push_back(text.substr(from, at - from));
  pieces.push_back(text.substr(from));
  return pieces;
}

class TrackingLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = vexatest::MakeTempFolder("track");
    m_settings->SetTrackingLogLocation(m_folder);
    m_settings->SetTrackingLogActivity(true);
    m_settings->SetTrackingLogAlerts(true);
    m_log->SetSettings(m_settings.get());
  }
  void TearDown() override { platform::SetCurrentClock(nullptr); }

  std::string File(const std::string& name) const {
    return vexatest::ReadFileText(m_folder + "/" + name);
  }
  static std::string DayFile(const std::string& date, const std::string& user = {}) {
    return "Varnex Vexa Tracking Log " + date + (user.empty() ? "" : " " + user) + ".log";
  }
  // The event lines of a file (directives left out), each split into fields.
  std::vector<std::vector<std::string>> Lines(const std::string& name) const {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : Split(File(name), "\r\n"))
      if (!line.empty() && line[0] != '#') lines.push_back(Split(line, "\t"));
    return lines;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string m_folder;
  std::unique_ptr<TEngineSettings> m_settings = std::make_unique<TEngineSettings>();
  TAdvRef<TTrackingLog> m_log = AdvNew<TTrackingLog>();
};

TEST_F(TrackingLogTest, WritesActivityLineWithDirectivesInDailyFile) {
  THitSpec spec;
  spec.Query = "q=1";
  spec.TimeTaken = 3723000;  // 1:02:03
  m_log->WriteHit(*MakeHit(spec));
  m_log->Flush();
  const std::string text = File(DayFile("2009-01-31"));
  EXPECT_EQ(text, std::string(kDirectives) +
                      "2009-01-31\t10:20:30.456\t10.0.0.5\t10.0.0.5\thttp\t-\twww.example.com\t"
                      "http://www.example.com/index.html?q=1\t-\t1234\t01:02:03\r\n");
}

TEST_F(TrackingLogTest, FieldsFollowTheProtocol) {
  struct TCase {
    uint8_t Protocol;
    std::string Resource, Query;
    std::string Protocol5, Uri8, Subject9;
  } cases[] = {
      {kProtocolWeb, "<unspecified>", "", "http", "http://www.example.com/", "-"},
      {kProtocolSecureWeb, "/a b", "", "https", "https://www.example.com/a b", "-"},
      {kProtocolTelnet, "/x", "", "telnet", "-", "-"},
      {kProtocolMail, "RE: Fw: budget", "", "smtp", "-", "budget"},
      {kProtocolUnknown, "/x", "", "", "-", "-"},
  };
  for (const TCase& c : cases) {
    THitSpec spec;
    spec.Protocol = c.Protocol;
    spec.Resource = c.Resource;
    spec.Query = c.Query;
    m_log->WriteHit(*MakeHit(spec));
  }
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-01-31"));
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(lines[i].size(), 11u);
    EXPECT_EQ(lines[i][4], cases[i].Protocol5);
    EXPECT_EQ(lines[i][7], cases[i].Uri8);
    EXPECT_EQ(lines[i][8], cases[i].Subject9);
  }
}

TEST_F(TrackingLogTest, UserComesFromUserNamesAndZeroAddressIsZeros) {
  auto names = AdvNew<TAliases>();
  names->FindOrAddAlias("John Smith")->Add("10.0.0.5");
  m_log->SetUserNames(names.Get());
  THitSpec spec;
  spec.Address = 0;
  m_log->WriteHit(*MakeHit(spec));
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-01-31"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][2], "John Smith");
  EXPECT_EQ(lines[0][3], "0.0.0.0");
}

TEST_F(TrackingLogTest, MidnightStartsNewFileAndReopenedFileGetsNoDirectives) {
  THitSpec before, after;
  before.Initiated = EncodeDateTime(2009, 1, 31, 23, 59, 59, 999);
  after.Initiated = EncodeDateTime(2009, 2, 1, 0, 0, 0, 0);
  m_log->WriteHit(*MakeHit(before));
  m_log->WriteHit(*MakeHit(after));
  EXPECT_EQ(m_log->FileName(), DayFile("2009-02-01"));
  // A late hit of the earlier day goes back to that day's file.
  m_log->WriteHit(*MakeHit(before));
  m_log->Close();

  EXPECT_EQ(Files(), (std::vector<std::string>{DayFile("2009-01-31"), DayFile("2009-02-01")}));
  const std::string first = File(DayFile("2009-01-31"));
  EXPECT_EQ(first.find(kDirectives), 0u);
  EXPECT_EQ(first.find("#Software", 1), std::string::npos);
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 2u);
  EXPECT_EQ(Lines(DayFile("2009-02-01"))[0][1], "00:00:00.000");
  EXPECT_EQ(Lines(DayFile("2009-01-31"))[0][1], "23:59:59.999");
}

// After a crash the program reads again what followed its last save: the
// lines written since are taken back at the next start, so they are in the
// files once, and a file made since goes (it comes again, directives first).
TEST_F(TrackingLogTest, LinesWrittenSinceTheLastCommitAreTakenBackAfterACrash) {
  const std::string marks = vexatest::MakeTempFolder("marks") + "/Default.Tracking";
  THitSpec saved, again, nextDay;
  again.Initiated = EncodeDateTime(2009, 1, 31, 11, 0, 0, 0);
  nextDay.Initiated = EncodeDateTime(2009, 2, 1, 9, 0, 0, 0);
  m_log->SetMarksFile(marks);
  m_log->WriteHit(*MakeHit(saved));
  m_log->Flush();
  m_log->CommitMarks();  // the read positions were saved here
  const std::string atSave = File(DayFile("2009-01-31"));
  m_log->WriteHit(*MakeHit(again));
  m_log->WriteHit(*MakeHit(nextDay));
  m_log->Flush();
  m_log = nullptr;  // the crash: no commit

  auto restarted = AdvNew<TTrackingLog>();
  restarted->SetSettings(m_settings.get());
  restarted->SetMarksFile(marks);
  EXPECT_EQ(restarted->RollBack(), 2);
  EXPECT_EQ(File(DayFile("2009-01-31")), atSave);
  EXPECT_EQ(Files(), std::vector<std::string>{DayFile("2009-01-31")});
  // The lines come again with the hits read again.
  restarted->WriteHit(*MakeHit(again));
  restarted->WriteHit(*MakeHit(nextDay));
  restarted->Flush();
  restarted->CommitMarks();
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 2u);
  EXPECT_EQ(File(DayFile("2009-02-01")).find(kDirectives), 0u);
  EXPECT_EQ(Lines(DayFile("2009-02-01")).size(), 1u);
  // A run that ended with a save leaves nothing to take back.
  restarted = nullptr;
  auto clean = AdvNew<TTrackingLog>();
  clean->SetMarksFile(marks);
  EXPECT_EQ(clean->RollBack(), 0);
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 2u);
}

// When the read positions come from the save before the last (the last one
// was damaged), the lines since that save are read again: the roll-back goes
// back to it with the marks' previous generation, and no earlier.
TEST_F(TrackingLogTest, ARollBackToThePreviousSaveTakesBackTheLinesSinceIt) {
  const std::string marks = vexatest::MakeTempFolder("marks") + "/Default.Tracking";
  THitSpec saved, between, after;
  between.Initiated = EncodeDateTime(2009, 1, 31, 11, 0, 0, 0);
  after.Initiated = EncodeDateTime(2009, 2, 1, 9, 0, 0, 0);
  m_log->SetMarksFile(marks);
  m_log->WriteHit(*MakeHit(saved));
  m_log->Flush();
  m_log->CommitMarks();  // the save the positions will come from
  const std::string atPrevious = File(DayFile("2009-01-31"));
  m_log->WriteHit(*MakeHit(between));
  m_log->Flush();
  m_log->CommitMarks();  // the save that will be found damaged
  EXPECT_TRUE(m_log->HasPreviousMarks());
  m_log->WriteHit(*MakeHit(after));
  m_log->Flush();
  m_log = nullptr;  // the crash

  auto restarted = AdvNew<TTrackingLog>();
  restarted->SetSettings(m_settings.get());
  restarted->SetMarksFile(marks);
  ASSERT_TRUE(restarted->HasPreviousMarks());
  EXPECT_EQ(restarted->RollBack(true), 2);
  EXPECT_EQ(File(DayFile("2009-01-31")), atPrevious);
  EXPECT_EQ(Files(), std::vector<std::string>{DayFile("2009-01-31")});
  EXPECT_FALSE(restarted->HasPreviousMarks());
  for (const THitSpec* spec : {&between, &after}) restarted->WriteHit(*MakeHit(*spec));
  restarted->Flush();
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 2u);
  EXPECT_EQ(Lines(DayFile("2009-02-01")).size(), 1u);
}

// A full disk can refuse the marks file its first block while the log's
// last block still takes a few lines: those lines must not be written, or
// the crash's roll-back (which has no mark for them) leaves them, and the
// hits read again write them a second time.
TEST_F(TrackingLogTest, NoLineIsWrittenPastAMarkThatCouldNotBeRecorded) {
  const std::string folder = vexatest::MakeTempFolder("marks");
  const std::string marks = folder + "/Default.Tracking";
  std::vector<std::string> errors;
  m_log->SetOnError([&](const std::string& message) { errors.push_back(message); });
  m_log->SetMarksFile(marks);
  m_log->WriteHit(*MakeHit({}));
  m_log->Flush();
  m_log->CommitMarks();  // the read positions were saved here
  const std::string atSave = File(DayFile("2009-01-31"));
  m_log->SetMarksFile(folder);  // a folder: no mark can be appended to it
  m_log->WriteHit(*MakeHit({}));
  m_log->Flush();
  EXPECT_EQ(File(DayFile("2009-01-31")), atSave);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Tracking log lines are being lost"), std::string::npos) << errors[0];
  m_log = nullptr;  // the crash

  auto restarted = AdvNew<TTrackingLog>();
  restarted->SetSettings(m_settings.get());
  restarted->SetMarksFile(marks);
  restarted->RollBack();
  restarted->WriteHit(*MakeHit({}));  // the hit read again
  restarted->Flush();
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 2u);
}

TEST_F(TrackingLogTest, AlertWithoutHitUsesClockAndPlaceholders) {
  platform::TManualClock clock(UtcFromLocalDateTime(EncodeDateTime(2009, 3, 4, 5, 6, 7, 8)));
  platform::SetCurrentClock(&clock);
  m_log->WriteAlertLine("jsmith", 0xC0A80001, "Too Much Browsing", nullptr);
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-03-04"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            (std::vector<std::string>{"2009-03-04", "05:06:07.008", "jsmith", "192.168.0.1", "-",
                                      "Too Much Browsing", "-", "-", "-", "0", "00:00:00"}));
}

TEST_F(TrackingLogTest, SwitchesSelectLineKinds) {
  m_settings->SetTrackingLogActivity(false);
  m_log->WriteHit(*MakeHit({}));
  m_log->WriteAlertLine("u", 0, "T", MakeHit({}).Get());
  m_settings->SetTrackingLogAlerts(false);
  m_log->WriteAlertLine("u", 0, "T2", MakeHit({}).Get());
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-01-31"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][5], "T");
  EXPECT_EQ(lines[0][4], "http");
}

TEST_F(TrackingLogTest, FiltersByUserOrDepartment) {
  auto departments = AdvNew<TDepartments>();
  departments->FindOrAddAlias("Sales")->Add("10.0.0.5");
  m_log->SetDepartments(departments.Get());

  m_settings->SetTrackingLogFilterMode(kTrackListedUsers);
  m_settings->TrackingLogFilterCriteria().Add("BOB");
  EXPECT_TRUE(m_log->PassesFilter("bob"));
  EXPECT_FALSE(m_log->PassesFilter("10.0.0.5"));

  m_settings->SetTrackingLogFilterMode(kTrackListedDepartments);
  m_settings->TrackingLogFilterCriteria().Clear();
  m_settings->TrackingLogFilterCriteria().Add("Miscellaneous");
  EXPECT_TRUE(m_log->PassesFilter("bob"));
  EXPECT_FALSE(m_log->PassesFilter("10.0.0.5"));

  m_settings->SetTrackingLogFilterMode(7);
  EXPECT_TRUE(m_log->PassesFilter("anyone"));
}

TEST_F(TrackingLogTest, PerUserFilesWithUnsafeNamesStayInFolder) {
  m_settings->SetTrackingLogPerUser(true);
  const std::string names[] = {
      "alice", "DOMAIN\\bob", "../../etc/passwd", ".hidden", std::string("tab\there", 8),
      "bob",   "alice"};
  for (const std::string& user : names) {
    THitSpec spec;
    spec.Source = user;
    m_log->WriteHit(*MakeHit(spec));
  }
  m_log->Close();
  EXPECT_EQ(Files(), (std::vector<std::string>{
                         DayFile("2009-01-31", "DOMAIN_bob"),
                         DayFile("2009-01-31", "___.._etc_passwd"),
                         DayFile("2009-01-31", "_hidden"),
                         DayFile("2009-01-31", "alice"),
                         DayFile("2009-01-31", "bob"),
                         DayFile("2009-01-31", "tab_here"),
                     }));
  EXPECT_EQ(Lines(DayFile("2009-01-31", "alice")).size(), 2u);
  // The user field keeps the real name (made safe only for the file name).
  EXPECT_EQ(Lines(DayFile("2009-01-31", "DOMAIN_bob"))[0][2], "DOMAIN\\bob");
}

TEST_F(TrackingLogTest, OverlongUserIsCutToFileNameLimit) {
  m_settings->SetTrackingLogPerUser(true);
  THitSpec spec;
  spec.Source = std::string(255, 'u');
  m_log->WriteHit(*MakeHit(spec));
  m_log->Close();
  const auto files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].size(), TTrackingLog::kMaxFileName);
  EXPECT_EQ(Lines(files[0])[0][2], spec.Source);
}

TEST_F(TrackingLogTest, ControlCharactersCannotForgeLinesOrFields) {
  THitSpec spec;
  spec.Source = "eve\r\n2009-01-31\t00:00:00.000\tadmin";
  spec.Destination = "evil.example\tx";
  spec.Protocol = kProtocolMail;
  spec.Resource = "hello\nworld\x7f";
  m_log->WriteHit(*MakeHit(spec));
  m_log->WriteAlertLine("a\tb", 0, "name\r\nforged", MakeHit({}).Get());
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-01-31"));
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 11u);
  EXPECT_EQ(lines[0][2], "eve  2009-01-31 00:00:00.000 admin");
  EXPECT_EQ(lines[0][6], "evil.example x");
  EXPECT_EQ(lines[0][8], "hello world ");
  ASSERT_EQ(lines[1].size(), 11u);
  EXPECT_EQ(lines[1][2], "a b");
  EXPECT_EQ(lines[1][5], "name  forged");
}

TEST_F(TrackingLogTest, LocaleTimeSeparatorIsUsed) {
  TAdvFormatSettings format;
  format.TimeSeparator = ".";
  m_settings->SetFormatSettings(format);
  THitSpec spec;
  spec.TimeTaken = 3723000;
  m_log->WriteHit(*MakeHit(spec));
  m_log->Flush();
  const auto lines = Lines(DayFile("2009-01-31"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][1], "10.20.30.456");
  EXPECT_EQ(lines[0][10], "01.02.03");
}

TEST_F(TrackingLogTest, UnopenableFileDropsLinesAndRecoversLater) {
  std::vector<std::string> errors;
  m_log->SetOnError([&](const std::string& message) { errors.push_back(message); });
  const std::string missing = m_folder + "/later";
  m_settings->SetTrackingLogLocation(missing);
  platform::TManualClock clock(UtcFromLocalDateTime(EncodeDateTime(2009, 1, 31, 12, 0, 0)), 5000);
  platform::SetCurrentClock(&clock);
  m_log->WriteHit(*MakeHit({}));
  EXPECT_EQ(m_log->FileName(), "");
  clock.Advance(TTrackingLog::kRetryInterval);
  m_log->WriteHit(*MakeHit({}));
  // Lost lines are told once, not once a line.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Tracking log lines are being lost: ", 0), 0u) << errors[0];
  fs::create_directory(missing);
  // Within the retry interval the open is not tried again.
  m_log->WriteHit(*MakeHit({}));
  EXPECT_EQ(m_log->FileName(), "");
  clock.Advance(TTrackingLog::kRetryInterval);
  m_log->WriteHit(*MakeHit({}));
  m_log->Close();
  const std::string text = vexatest::ReadFileText(missing + "/" + DayFile("2009-01-31"));
  EXPECT_EQ(text.find(kDirectives), 0u);
  EXPECT_EQ(Split(text, "\r\n").size(), 3u + 1 + 1);  // directives, one line, final empty
  // Written again, so a new failure is told again, but not within a minute
  // of the last telling.
  fs::remove_all(missing);
  clock.Advance(TTrackingLog::kRetryInterval);
  m_log->WriteHit(*MakeHit({}));
  EXPECT_EQ(errors.size(), 1u);
  fs::create_directory(missing);
  clock.Advance(TTrackingLog::kTellInterval);
  m_log->WriteHit(*MakeHit({}));
  m_log->Close();
  fs::remove_all(missing);
  clock.Advance(TTrackingLog::kRetryInterval);
  m_log->WriteHit(*MakeHit({}));
  EXPECT_EQ(errors.size(), 2u);
}

// A file that can take only part of the lines (a full disk; here a limit on
// the process's file size) is cut back to its last whole line, the loss is
// told once, and the lines written once there is room follow a whole line.
TEST_F(TrackingLogTest, AFullDiskLeavesWholeLinesOnly) {
  platform::TManualClock clock(UtcFromLocalDateTime(EncodeDateTime(2009, 1, 31, 12, 0, 0)), 5000);
  platform::SetCurrentClock(&clock);
  std::vector<std::string> errors;
  m_log->SetOnError([&](const std::string& message) { errors.push_back(message); });
  const std::string name = DayFile("2009-01-31");
  m_log->WriteHit(*MakeHit({}));
  m_log->Flush();
  const std::string whole = File(name);
  ASSERT_EQ(Lines(name).size(), 1u);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = whole.size() + 20;  // room for part of one more line
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  for (int i = 0; i < 3; ++i) {
    m_log->WriteHit(*MakeHit({}));
    m_log->Flush();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(File(name), whole);
  EXPECT_EQ(errors.size(), 1u);
  m_log->WriteHit(*MakeHit({}));
  m_log->Flush();
  EXPECT_EQ(Lines(name).size(), 2u);
  EXPECT_EQ(File(name).substr(0, whole.size()), whole);

  // A new day's file that takes only part of its directives starts again
  // with them whole.
  THitSpec nextDay;
  nextDay.Initiated = EncodeDateTime(2009, 2, 1, 9, 0, 0, 0);
  limited.rlim_cur = 20;
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  m_log->WriteHit(*MakeHit(nextDay));
  m_log->Flush();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  clock.Advance(TTrackingLog::kRetryInterval);
  m_log->WriteHit(*MakeHit(nextDay));
  m_log->Flush();
  EXPECT_EQ(File(DayFile("2009-02-01")).find(kDirectives), 0u);
  EXPECT_EQ(Lines(DayFile("2009-02-01")).size(), 1u);
}

TEST_F(TrackingLogTest, KeepsFilesOpenWhileUsedAndClosesIdleOnesAtFlush) {
  m_settings->SetTrackingLogPerUser(true);
  auto write = [&](const std::string& user) {
    THitSpec spec;
    spec.Source = user;
    m_log->WriteHit(*MakeHit(spec));
  };
  for (const char* user : {"alice", "bob", "alice", "bob"}) write(user);
  EXPECT_EQ(m_log->OpenFileCount(), 2u);
  m_log->Flush();
  EXPECT_EQ(m_log->OpenFileCount(), 2u);
  EXPECT_EQ(Lines(DayFile("2009-01-31", "bob")).size(), 2u);
  write("alice");
  m_log->Flush();
  EXPECT_EQ(m_log->OpenFileCount(), 1u);
  m_log->Flush();
  EXPECT_EQ(m_log->OpenFileCount(), 0u);
  EXPECT_EQ(Lines(DayFile("2009-01-31", "alice")).size(), 3u);

  // More users than files kept open: the least recently used is closed,
  // and no line is lost.
  for (size_t i = 0; i <= TTrackingLog::kMaxOpenFiles; ++i) write("user" + std::to_string(i));
  EXPECT_EQ(m_log->OpenFileCount(), TTrackingLog::kMaxOpenFiles);
  write("user0");
  m_log->Close();
  EXPECT_EQ(m_log->OpenFileCount(), 0u);
  EXPECT_EQ(Lines(DayFile("2009-01-31", "user0")).size(), 2u);
  EXPECT_EQ(Lines(DayFile("2009-01-31", "user32")).size(), 1u);
}

TEST_F(TrackingLogTest, NewLocationTakesEffectWithNextLine) {
  m_log->WriteHit(*MakeHit({}));
  const std::string other = vexatest::MakeTempFolder("track2");
  m_settings->SetTrackingLogLocation(other);
  m_log->WriteHit(*MakeHit({}));
  m_log->Close();
  EXPECT_EQ(Lines(DayFile("2009-01-31")).size(), 1u);
  EXPECT_EQ(vexatest::ReadFileText(other + "/" + DayFile("2009-01-31")).find(kDirectives), 0u);
}

TEST_F(TrackingLogTest, EmptyLocationWritesNothing) {
  m_settings->SetTrackingLogLocation("");
  m_log->WriteHit(*MakeHit({}));
  m_log->Close();
  EXPECT_EQ(m_log->FileName(), "");
  EXPECT_TRUE(Files().empty());
}

TEST_F(TrackingLogTest, LinesReachTheFileWhenTheBlockFills) {
  const std::string name = DayFile("2009-01-31");
  size_t written = 0;
  // Only the directives reach the file until a block is full.
  while (File(name).size() <= std::string(kDirectives).size()) {
    m_log->WriteHit(*MakeHit({}));
    ASSERT_LT(++written, 10000u);
  }
  EXPECT_GT(File(name).size(), TTrackingLog::kBlockSize);
  m_log = nullptr;  // freeing the log writes the rest
  EXPECT_EQ(Lines(name).size(), written);
}

// An existing file is appended to as it is; one left empty (truncated by
// hand) starts with the directives, as a new one does.
TEST_F(TrackingLogTest, AppendsToExistingFileWithoutDirectives) {
  const std::string name = DayFile("2009-01-31");
  const std::string emptied = DayFile("2009-02-01");
  vexatest::WriteFileText(m_folder + "/" + name, "#kept\r\n");
  vexatest::WriteFileText(m_folder + "/" + emptied, "");
  THitSpec nextDay;
  nextDay.Initiated = EncodeDateTime(2009, 2, 1, 8, 0, 0, 0);
  m_log->WriteHit(*MakeHit({}));
  m_log->WriteHit(*MakeHit(nextDay));
  m_log->WriteHit(*MakeHit({}));
  m_log->Close();
  const std::string text = File(name);
  EXPECT_EQ(text.find("#kept\r\n2009-01-31\t"), 0u);
  EXPECT_EQ(text.find("#Software"), std::string::npos);
  EXPECT_EQ(Lines(name).size(), 2u);
  EXPECT_EQ(File(emptied).find(std::string(kDirectives) + "2009-02-01\t"), 0u);
}

}  // namespace
