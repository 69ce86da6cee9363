/*
 * Runs the fixture script as a child process in a fresh temporary folder and talks to it only
 * through files there. The script writes its listening port to "port", the tests steer it with
 * "script.json", "hold" and "stop", and it leaves numbered files per accepted message plus session
 * and wire captures. The constructor polls for the port. Every reader waits for its file up to a
 * deadline and returns empty text if it never appears. The destructor requests a stop by creating
 * "stop".
 */
#include "mail/tests/SmtpFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/Processes.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace mailtest {

namespace {

constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kFileWait = std::chrono::seconds(10);

std::string NumberedName(int n, const char* prefix, const char* suffix) {
  char name[64];
  // Zero-pads n to four digits: 7 with "msg-" and ".eml" gives "msg-0007.eml". snprintf truncates
  // to the 64-byte buffer rather than overrunning it.
  std::snprintf(name, sizeof name, "%s%04d%s", prefix, n, suffix);
  return name;
}

}  // namespace

std::string FixtureScript() {
  // Beside this file in the source tree, wherever the tests run from.
  return (fs::path(__FILE__).parent_path() / "smtp_fixture.py").string();
}

TSmtpFixture::TSmtpFixture(const std::vector<std::string>& options)
    : m_folder(vexatest::MakeTempFolder("smtp")) {
  // The folder is the script's first argument, followed by the caller's options.
  std::vector<std::string> arguments{"/usr/bin/python3", FixtureScript(), m_folder};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::string error;
  m_pid = platform::StartProcess(arguments, &error);
  if (m_pid < 0) {
    ADD_FAILURE() << "cannot start the SMTP fixture: " << error;
    return;
  }
  // Polls every 10 ms until the port file has text, the child exits, or 20 s pass. An empty read
  // means the port is not written yet.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string port = vexatest::ReadFileText(m_folder + "/port");
    if (!port.empty()) {
      m_port = static_cast<uint16_t>(std::stoi(port));
      return;
    }
    // A zero timeout only probes the child. Once it has exited, m_pid becomes -1 so the destructor
    // skips it; on a timeout, m_pid stays set so the destructor still stops it.
    if (platform::WaitForProcess(m_pid, 0) != platform::kProcessStillRunning) {
      m_pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the SMTP fixture did not start (is python3-aiosmtpd installed?)";
}

TSmtpFixture::~TSmtpFixture() {
  if (m_pid < 0) return;
  // The child is asked to stop through the stop file and given 10 s; a child still running then is
  // passed to ReleaseProcess.
  vexatest::WriteFileText(m_folder + "/stop", "");
  if (platform::WaitForProcess(m_pid, 10000) == platform::kProcessStillRunning)
    platform::ReleaseProcess(m_pid);
}

std::string TSmtpFixture::Address() const {
  return "127.0.0.1:" + std::to_string(m_port);
}

void TSmtpFixture::SetScript(const std::string& json) const {
  // Writing under a temporary name and then renaming means the script never sees a half-written
  // script.json; the rename replaces any earlier script.
  vexatest::WriteFileText(m_folder + "/script.json.tmp", json);
  fs::rename(m_folder + "/script.json.tmp", m_folder + "/script.json");
}

void TSmtpFixture::Hold(bool held) const {
  if (held)
    vexatest::WriteFileText(m_folder + "/hold", "");
  else
    fs::remove(m_folder + "/hold");
}

bool TSmtpFixture::WaitUntilHolding() const {
  // An empty return cannot tell an empty file from a timeout, so existence is checked again.
  WaitForFile("holding");  // an empty file: its content says nothing
  return fs::exists(m_folder + "/holding");
}

std::string TSmtpFixture::WaitForFile(const std::string& name) const {
  const std::string path = m_folder + "/" + name;
  const auto deadline = std::chrono::steady_clock::now() + kFileWait;
  // Polls every 5 ms for up to 10 s; existence alone ends the wait, and {} comes back on timeout.
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return vexatest::ReadFileText(path);
}

std::string TSmtpFixture::Message(int n) const {
  return WaitForFile(NumberedName(n, "msg-", ".eml"));
}

std::string TSmtpFixture::Envelope(int n) const {
  return WaitForFile(NumberedName(n, "msg-", ".env"));
}

TParsedMessage TSmtpFixture::Parsed(int n) const {
  TParsedMessage parsed;
  // The parse is written before the message: once the message is there,
  // so is its parse.
  if (Message(n).empty()) return parsed;
  std::istringstream lines(
      vexatest::ReadFileText(m_folder + "/" + NumberedName(n, "msg-", ".parts")));
  std::string line;
  // The first line must be "defects N", and substr(8) skips "defects ". Otherwise Defects stays -1
  // and no parts are returned.
  if (!std::getline(lines, line) || line.rfind("defects ", 0) != 0) return parsed;
  parsed.Defects = std::stoi(line.substr(8));
  // Each further line describes one leaf part in four tab-separated fields. Its content is read
  // from the file numbered by its position: the second line of message 3 reads msg-0003.part-2.
  while (std::getline(lines, line)) {
    TMimePart part;
    std::istringstream fields(line);
    std::getline(fields, part.ContentType, '\t');
    std::getline(fields, part.Charset, '\t');
    std::getline(fields, part.Encoding, '\t');
    std::getline(fields, part.Disposition, '\t');
    const std::string suffix = ".part-" + std::to_string(parsed.Parts.size() + 1);
    part.Content = vexatest::ReadFileText(m_folder + "/" + NumberedName(n, "msg-", suffix.c_str()));
    parsed.Parts.push_back(std::move(part));
  }
  return parsed;
}

std::string TSmtpFixture::Session(int n) const {
  return WaitForFile(NumberedName(n, "session-", ".raw"));
}

std::string TSmtpFixture::Wire(int n) const {
  return WaitForFile(NumberedName(n, "wire-", ".raw"));
}

bool TSmtpFixture::HasMessage(int n) const {
  return fs::exists(m_folder + "/" + NumberedName(n, "msg-", ".eml"));
}

int TSmtpFixture::MessageCount() const {
  int count = 0;
  while (HasMessage(count + 1)) ++count;
  return count;
}

}  // namespace mailtest
