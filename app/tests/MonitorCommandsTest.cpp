/*
 * Runs the command-line front end in process against a private home, capturing its output, error
 * text and exit status. Each test builds state with a chain of Run calls: what one command adds or
 * sets is stored and seen by the next, so order matters. Status 2 means a usage error, 1 a failed
 * command and 0 success. Runs with --until-idle read the configured inputs until idle and report
 * their counters in the output, which the tests search.
 */
#include "app/MonitorCommands.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <sstream>

#include "app/tests/VexaTestSupport.h"
#include "core/AdvPaths.h"
#include "platform/Sockets.h"

namespace {

using apptest::TPrivateHome;

// Status starts at -1 so a result that was never filled in cannot pass for a real status.
struct TResult {
  int Status = -1;
  std::string Out, Err;
};

class MonitorCommandsTest : public testing::Test {
 protected:
  // A loopback port nothing listens on (bound, then let go).
  static int ClosedPort() {
    const uint32_t loopback = 0x7F000001;
    const platform::TSocketHandle probe = platform::SocketCreate(AF_INET, SOCK_STREAM, 0);
    uint32_t address = 0;
    uint16_t port = 0;
    platform::SocketBind(probe, loopback, 0);
    platform::SocketLocalAddress(probe, address, port);
    platform::SocketClose(probe);
    return port;
  }
  // Each call runs one command with fresh streams, so output from earlier calls never mixes in.
  TResult Run(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    TResult result;
    result.Status = RunMonitorCommand("vexa-monitor", arguments, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
  }
  TPrivateHome m_home;
};

TEST_F(MonitorCommandsTest, WrongArgumentsGiveTheUsageAndStatusTwo) {
  // Each case is missing a value, has an extra argument, or gives a value the option refuses, such
  // as a timer of zero or a recipient without an at-sign.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"input"},
      {"input", "add"},
      {"input", "add", "a", "b"},
      {"input", "add", "a", "--timer"},
      {"input", "add", "a", "--timer", "0"},
      {"input", "add", "a", "--timer", "ten"},
      {"input", "add", "a", "--bogus"},
      {"input", "list", "extra"},
      {"setting", "set", "Threshold"},
      {"trigger", "notify", "X"},
      {"trigger", "notify", "X", "--to", "a@b", "--off"},
      {"trigger", "notify", "X", "--to", "no-at-sign"},
      {"trigger", "notify", "X", "--to", "a@b;<c@d>"},
      {"run", "--until"},
      {"input", "resume"},
      {"input", "enable", "a", "b"},
  };
  for (const auto& arguments : cases) {
    const TResult result = Run(arguments);
    std::string line;
    for (const auto& a : arguments) line += a + " ";
    // The joined arguments are printed with any failure to show which case broke.
    EXPECT_EQ(result.Status, 2) << line;
    EXPECT_NE(result.Err.find("usage: vexa-monitor"), std::string::npos) << line;
    EXPECT_EQ(result.Out, "") << line;
  }
}

TEST_F(MonitorCommandsTest, InputsAreAddedListedAndRemoved) {
  const std::string logs = m_home.Root + "/logs";
  ForceFolders(logs);
  vexatest::WriteFileText(logs + "/access.log",
                          "1700000000.000 10 10.0.0.1 TCP_MISS/200 100 GET http://a.example/ - "
                          "DIRECT/192.0.2.1 text/html\n");
  TResult added = Run({"input", "add", logs, "--mask", "*.log", "--loader", "squid", "--no-recurse",
                       "--timer", "250", "--ignore-modified-time", "--from-end"});
  ASSERT_EQ(added.Status, 0) << added.Err;
  EXPECT_EQ(Run({"input", "add", logs}).Status, 1);  // exists already
  // The same folder through a link is the same input; a folder within a
  // recursive one, or around one, is told.
  const std::string link = m_home.Root + "/link";
  // A link to the same folder resolves to the existing input, so adding it fails with a message
  // naming both paths.
  std::filesystem::create_directory_symlink(logs, link);
  TResult linked = Run({"input", "add", link});
  EXPECT_EQ(linked.Status, 1);
  EXPECT_EQ(linked.Err, "error: Folder '" + link + "/' is the folder of input '" + logs + "/'\n");
  ForceFolders(logs + "/old");
  // Allowed without any message, because the input above was added with --no-recurse.
  TResult inner = Run({"input", "add", logs + "/old", "--loader", "squid"});
  EXPECT_EQ(inner.Status, 0) << inner.Err;
  EXPECT_EQ(inner.Err, "");  // the logs input does not recurse
  ASSERT_EQ(Run({"input", "remove", logs + "/old"}).Status, 0);
  const std::string tree = m_home.Root + "/tree";
  ForceFolders(tree + "/deep");
  ASSERT_EQ(Run({"input", "add", tree, "--loader", "squid"}).Status, 0);
  // Allowed too, but with a warning, since the tree input reads its sub-folders and so already
  // covers this one.
  TResult deep = Run({"input", "add", tree + "/deep", "--loader", "squid"});
  EXPECT_EQ(deep.Status, 0) << deep.Err;
  EXPECT_NE(deep.Err.find("warning: Folder '" + tree + "/deep/' lies within input '" + tree +
                          "/', which reads its sub-folders"),
            std::string::npos)
      << deep.Err;
  ASSERT_EQ(Run({"input", "remove", tree + "/deep"}).Status, 0);
  ASSERT_EQ(Run({"input", "remove", tree}).Status, 0);
  TResult missing = Run({"input", "add", m_home.Root + "/none"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("does not exist"), std::string::npos);
  // A loader name not found fails, and the message goes on to list the loaders that exist.
  TResult badLoader = Run({"input", "add", m_home.Root, "--loader", "Nope"});
  EXPECT_EQ(badLoader.Status, 1);
  EXPECT_NE(badLoader.Err.find("No loader named 'Nope' (loaders: "), std::string::npos);

  const TResult listed = Run({"input", "list"});
  ASSERT_EQ(listed.Status, 0);
  EXPECT_EQ(listed.Out, logs +
                            "/\tenabled=yes loader=Squid mask=*.log recurse=no resolve=no "
                            "timer=250 ignore-errors=no ignore-modified-time=yes skipped=0 "
                            "compressed=0\n");
  // --from-end: the line already there is not read.
  const TResult run = Run({"run", "--until-idle"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("hits: 0 accepted, 0 filtered; alerts: 0; issues: 0"), std::string::npos)
      << run.Out;

  // A trailing slash names the same input; a second remove then fails because it is gone.
  EXPECT_EQ(Run({"input", "remove", logs + "/"}).Status, 0);
  EXPECT_EQ(Run({"input", "remove", logs}).Status, 1);
  EXPECT_EQ(Run({"input", "list"}).Out, "");
}

TEST_F(MonitorCommandsTest, ANewInputReadsWhatItsFolderHoldsAlready) {
  const std::string logs = m_home.Root + "/logs";
  ForceFolders(logs);
  std::string lines;
  for (int i = 0; i < 3; ++i)
    lines += "1700000000.00" + std::to_string(i) +
             " 10 10.0.0.1 TCP_MISS/200 100 GET http://a.example/ - DIRECT/192.0.2.1 text/html\n";
  vexatest::WriteFileText(logs + "/access.log", lines);
  ASSERT_EQ(Run({"input", "add", logs, "--loader", "Squid", "--timer", "50"}).Status, 0);
  // The three lines above get distinct timestamps, so each is counted as a hit.
  ASSERT_EQ(Run({"setting", "set", "PurgeMode", "2"}).Status, 0);  // keep everything
  const TResult run = Run({"run", "--until-idle"});
  EXPECT_NE(run.Out.find("hits: 3 accepted, 0 filtered"), std::string::npos) << run.Out << run.Err;
}

namespace {

// The fraction 100 + n makes each line's timestamp and URL distinct.
std::string SquidLine(int n) {
  return "1700000000." + std::to_string(100 + n) +
         " 10 10.0.0.1 TCP_MISS/200 100 GET http://a.example/" + std::to_string(n) +
         " - DIRECT/192.0.2.1 text/html\n";
}

}  // namespace

// A malformed line stops its input: the run says so and fails until the
// input is resumed past the line, which reads every later line once.
TEST_F(MonitorCommandsTest, AStoppedInputFailsTheRunUntilResumed) {
  const std::string logs = m_home.Root + "/logs";
  ForceFolders(logs);
  const std::string bad = "not a squid line\n";
  vexatest::WriteFileText(logs + "/access.log", SquidLine(1) + bad + SquidLine(2));
  ASSERT_EQ(Run({"input", "add", logs, "--loader", "Squid", "--timer", "50"}).Status, 0);
  ASSERT_EQ(Run({"setting", "set", "PurgeMode", "2"}).Status, 0);
  // The bad line starts right after the first good one, so its byte offset is the first line's
  // length.
  const std::string at = std::to_string(SquidLine(1).size());
  const std::string where = "(In '" + logs + "/access.log' at byte " + at + ")";

  const TResult stopped = Run({"run", "--until-idle"});
  // The good line before the bad one is read, then the input stops and the run fails.
  EXPECT_EQ(stopped.Status, 1);
  EXPECT_NE(stopped.Out.find("hits: 1 accepted"), std::string::npos) << stopped.Out;
  EXPECT_NE(stopped.Err.find("error: Input '" + logs + "/' stopped: "), std::string::npos)
      << stopped.Err;
  EXPECT_NE(stopped.Err.find(where), std::string::npos) << stopped.Err;
  // Still stopped in the next run, which reads nothing.
  vexatest::WriteFileText(logs + "/access.log", SquidLine(1) + bad + SquidLine(2) + SquidLine(3));
  const TResult again = Run({"run", "--until-idle"});
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Out.find("hits: 0 accepted"), std::string::npos) << again.Out;
  const TResult listed = Run({"input", "list"});
  EXPECT_NE(listed.Out.find("enabled=no"), std::string::npos) << listed.Out;
  EXPECT_NE(listed.Out.find("\n  stopped: "), std::string::npos) << listed.Out;
  EXPECT_NE(listed.Out.find(where), std::string::npos) << listed.Out;

  const TResult resumed = Run({"input", "resume", logs});
  EXPECT_EQ(resumed.Status, 0) << resumed.Err;
  // Resume skips exactly the bad line, 17 bytes counting its newline, starting at the offset where
  // it stopped.
  EXPECT_EQ(resumed.Out, "Resumed input " + logs + "/, skipping " + std::to_string(bad.size()) +
                             " bytes of '" + logs + "/access.log' from byte " + at + "\n");
  const TResult goneOn = Run({"run", "--until-idle"});
  EXPECT_EQ(goneOn.Status, 0) << goneOn.Err;
  // The two good lines after the skipped one are read, each just once.
  EXPECT_NE(goneOn.Out.find("hits: 2 accepted"), std::string::npos) << goneOn.Out;
  EXPECT_NE(Run({"input", "list"}).Out.find("enabled=yes"), std::string::npos);

  // Disabled by the administrator: parked, not failed.
  ASSERT_EQ(Run({"input", "disable", logs}).Out, "Disabled input " + logs + "/\n");
  // A disabled input is not an error, so this run succeeds where the stopped one failed.
  EXPECT_EQ(Run({"run", "--until-idle"}).Status, 0);
  ASSERT_EQ(Run({"input", "enable", logs}).Out, "Enabled input " + logs + "/\n");
  EXPECT_EQ(Run({"input", "resume", m_home.Root + "/none"}).Status, 1);
}

// With errors ignored, the lines skipped are counted and told.
TEST_F(MonitorCommandsTest, SkippedLinesAreCountedAndShown) {
  const std::string logs = m_home.Root + "/logs";
  ForceFolders(logs);
  // With --ignore-errors the three bad lines are skipped; the two good ones are still read.
  vexatest::WriteFileText(logs + "/access.log",
                          SquidLine(1) + "bad one\nbad two\nbad three\n" + SquidLine(2));
  ASSERT_EQ(
      Run({"input", "add", logs, "--loader", "Squid", "--timer", "50", "--ignore-errors"}).Status,
      0);
  ASSERT_EQ(Run({"setting", "set", "PurgeMode", "2"}).Status, 0);
  const TResult run = Run({"run", "--until-idle"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The three skipped lines count as one issue for the input.
  EXPECT_NE(run.Out.find("hits: 2 accepted, 0 filtered; alerts: 0; issues: 1"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Err.find("issue: " + logs + "/: Lines the loader refused were skipped"),
            std::string::npos)
      << run.Err;
  const TResult listed = Run({"input", "list"});
  EXPECT_NE(listed.Out.find(" skipped=3 compressed=0\n"), std::string::npos) << listed.Out;
  const size_t first = SquidLine(1).size();
  // Each bad line is 8 bytes, so the third starts 16 bytes after the first.
  EXPECT_NE(
      listed.Out.find("  skipped: 3 lines of '" + logs + "/access.log', the first at byte " +
                      std::to_string(first) + ", the latest at byte " + std::to_string(first + 16)),
      std::string::npos)
      << listed.Out;
}

TEST_F(MonitorCommandsTest, ConfigurationCommandsNeitherReadNorWriteTheActivity) {
  ForceFolders(ExcludeTrailingDelimiter(m_home.StateFolder()));
  const std::string users = m_home.StateFolder() + "Default.Users";
  // A users file that cannot be parsed makes any read of it visible, in the error text or as a
  // .bad copy.
  vexatest::WriteFileText(users, "not a users file");
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"setting", "set", "Emails.Port", "2525"},
                                             {"input", "list"},
                                             {"trigger", "disable", "Large Downloads"}}) {
    const TResult result = Run(command);
    EXPECT_EQ(result.Status, 0) << command[0] << ": " << result.Err;
    EXPECT_EQ(result.Err.find("Default.Users"), std::string::npos) << result.Err;
  }
  // Unchanged contents and no .bad file show that no configuration command touched the file.
  EXPECT_EQ(vexatest::ReadFileText(users), "not a users file");
  EXPECT_FALSE(FileExists(users + ".bad"));
  // The run reads it, finds it damaged and keeps it aside.
  const TResult run = Run({"run", "--until-idle"});
  EXPECT_NE(run.Err.find("Default.Users"), std::string::npos) << run.Err;
  EXPECT_EQ(vexatest::ReadFileText(users + ".bad"), "not a users file");
  EXPECT_EQ(run.Status, 0);

  // A users file the exit cannot write is an error, and the run's status.
  std::filesystem::remove(users);
  // A folder with a child in place of the users file stops the exit save from writing it.
  ForceFolders(users + "/in the way");
  const TResult unsaved = Run({"run", "--until-idle"});
  EXPECT_EQ(unsaved.Status, 1);
  EXPECT_NE(unsaved.Err.find("error: "), std::string::npos) << unsaved.Err;
  EXPECT_NE(unsaved.Out.find("hits: 0 accepted"), std::string::npos) << unsaved.Out;
}

// A mail server that cannot be reached fails every alert's e-mail: each
// refresh tells the first failure and counts the others.
TEST_F(MonitorCommandsTest, FailedAlertEmailsAreToldOnceARefreshWithTheirCount) {
  const std::string logs = m_home.Root + "/logs";
  ForceFolders(logs);
  // Each line below is one large download from its own client address, and each one raises an
  // alert.
  constexpr int kAlerts = 40;
  std::string lines;
  for (int i = 0; i < kAlerts; ++i)
    lines += "1700000000.00" + std::to_string(i) + " 10 10.0.1." + std::to_string(i + 1) +
             " TCP_MISS/200 300000000 GET http://a.example/big.iso - DIRECT/192.0.2.1 "
             "application/octet-stream\n";
  vexatest::WriteFileText(logs + "/access.log", lines);
  ASSERT_EQ(Run({"input", "add", logs, "--loader", "Squid", "--timer", "50"}).Status, 0);
  ASSERT_EQ(Run({"setting", "set", "PurgeMode", "2"}).Status, 0);
  ASSERT_EQ(Run({"setting", "set", "Emails.Server", "127.0.0.1"}).Status, 0);
  // The server is set to a loopback port with no listener, so every send fails.
  ASSERT_EQ(Run({"setting", "set", "Emails.Port", std::to_string(ClosedPort())}).Status, 0);
  ASSERT_EQ(Run({"setting", "set", "Emails.Sender", "vexa@example.com"}).Status, 0);
  // Notification for this trigger sends its alerts by e-mail to the given recipient.
  ASSERT_EQ(Run({"trigger", "notify", "Large Downloads", "--to", "admin@example.com"}).Status, 0);

  const TResult run = Run({"run", "--until-idle"});
  EXPECT_NE(run.Out.find("alerts: " + std::to_string(kAlerts)), std::string::npos) << run.Out;
  int told = 0, counted = 0;
  std::istringstream err(run.Err);
  for (std::string line; std::getline(err, line);) {
    if (line.rfind("error: Unable to send e-mail", 0) != 0) continue;
    ++told;
    ++counted;
    if (const size_t more = line.find("(and "); more != std::string::npos)
      counted += std::stoi(line.substr(more + 5));
  }
  EXPECT_EQ(counted, kAlerts) << run.Err;
  // Fewer lines than alerts shows that failures were grouped rather than each told separately.
  EXPECT_LT(told, kAlerts);
}

// "Already running" is one reason the state files cannot be opened; the
// file error that stopped the start names the actual one.
TEST_F(MonitorCommandsTest, StateFilesThatCannotBeOpenedAreToldWithTheirCause) {
  // A plain file where the state folder belongs makes the state files impossible to open.
  vexatest::WriteFileText(m_home.Root + "/state", "a file where the folder goes");
  const TResult listed = Run({"input", "list"});
  EXPECT_EQ(listed.Status, 1);
  // The message's line breaks appear here as single spaces.
  EXPECT_NE(listed.Err.find("was unable to open the temporary data files used for monitoring log "
                            "files This may occur if Vexa 2.2 is already running."),
            std::string::npos)
      << listed.Err;
  // The path of the failing folder is named, so the actual cause can be found.
  EXPECT_NE(listed.Err.find(m_home.Root + "/state/"), std::string::npos) << listed.Err;
}

TEST_F(MonitorCommandsTest, SettingsAreReadAndWrittenByName) {
  EXPECT_EQ(Run({"setting", "get", "Emails.Port"}).Out, "25\n");
  EXPECT_EQ(Run({"setting", "set", "Emails.Port", "2525"}).Status, 0);
  // Setting names are matched without regard to case.
  EXPECT_EQ(Run({"setting", "get", "emails.port"}).Out, "2525\n");
  const TResult refused = Run({"setting", "set", "Emails.Port", "x"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("takes a port number"), std::string::npos);
  // The refused value leaves the earlier one in place.
  EXPECT_EQ(Run({"setting", "get", "Emails.Port"}).Out, "2525\n");
  EXPECT_EQ(Run({"setting", "get", "Nonsense"}).Status, 1);
  EXPECT_NE(Run({"setting", "list"}).Out.find("Emails.Sender="), std::string::npos);
  // The password is shown when asked for by name, never in the listing.
  EXPECT_NE(Run({"setting", "list"}).Out.find("Emails.Password=\n"), std::string::npos);
  EXPECT_EQ(Run({"setting", "set", "Emails.Password", "s3cret"}).Status, 0);
  const std::string listed = Run({"setting", "list"}).Out;
  EXPECT_EQ(listed.find("s3cret"), std::string::npos);
  EXPECT_NE(listed.find("Emails.Password=********\n"), std::string::npos);
  // Asked for by name, the password is shown in full.
  EXPECT_EQ(Run({"setting", "get", "Emails.Password"}).Out, "s3cret\n");
}

TEST_F(MonitorCommandsTest, MailSettingsRefuseWhatNoRelayWouldTake) {
  ASSERT_EQ(Run({"setting", "set", "Emails.Sender", "vexa@example.com"}).Status, 0);
  // Each value holds a line break, a space or a malformed address, none of which a mail relay
  // would take in that field.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"Emails.Sender", "vexa@example.com\r\nRCPT TO:<x@evil>"},
           {"Emails.Sender", "not an address"},
           {"Emails.Sender", "a@b@c"},
           {"Emails.Server", "mail.example.com\r\nQUIT"},
           {"Emails.Server", "mail example"},
           {"Emails.UserName", "ann\nAUTH"}}) {
    const TResult refused = Run({"setting", "set", name, value});
    EXPECT_EQ(refused.Status, 1) << name << "=" << value;
    EXPECT_NE(refused.Err.find("takes"), std::string::npos) << refused.Err;
  }
  EXPECT_EQ(Run({"setting", "get", "Emails.Sender"}).Out, "vexa@example.com\n");
  // Empty stays allowed: no sender set.
  EXPECT_EQ(Run({"setting", "set", "Emails.Sender", ""}).Status, 0);
}

TEST_F(MonitorCommandsTest, TriggersAreListedEnabledAndNotified) {
  TResult listed = Run({"trigger", "list"});
  ASSERT_EQ(listed.Status, 0);
  EXPECT_NE(listed.Out.find("Large Downloads\tkind=Single priority=medium enabled=yes notify=no"),
            std::string::npos)
      << listed.Out;
  // Trigger names are matched without regard to case.
  EXPECT_EQ(Run({"trigger", "disable", "large downloads"}).Status, 0);
  EXPECT_EQ(
      Run({"trigger", "notify", "Large Downloads", "--to", "a@example.com; b@example.com"}).Status,
      0);
  listed = Run({"trigger", "list"});
  // The two recipients are stored joined by a semicolon with the space after it dropped.
  EXPECT_NE(listed.Out.find("Large Downloads\tkind=Single priority=medium enabled=no "
                            "notify=a@example.com;b@example.com"),
            std::string::npos)
      << listed.Out;
  // --off clears the recipients, and the listing shows notify=no again.
  EXPECT_EQ(Run({"trigger", "notify", "Large Downloads", "--off"}).Status, 0);
  EXPECT_NE(Run({"trigger", "list"}).Out.find("enabled=no notify=no"), std::string::npos);
  EXPECT_EQ(Run({"trigger", "enable", "Nope"}).Status, 1);
}

}  // namespace
