/*
 * Test fixture for the monitor engine. SetUp gives each test a temporary state folder, a test
 * clock, and a monitor whose sounds and errors go into vectors. Tests add folder inputs that read
 * Squid-style access logs, append lines to them with Feed, and run processing cycles with Drain.
 * Loader plug-ins and class registration are set up once per process and shared by all tests. When
 * enabled, tracking log files are read back as plain lines.
 */
#include "engine/tests/MonitorFixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "activity/ActivityClasses.h"
#include "alerts/Alerts.h"
#include "alerts/EngineSettings.h"
#include "alerts/TrackingLogs.h"
#include "alerts/Triggers.h"
#include "classify/ClassifyClasses.h"
#include "core/AdvFactories.h"
#include "monitor/HitFilters.h"
#include "monitor/HitIndicies.h"
#include "monitor/LoaderLibraries.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "testing/TestEnvironment.h"

namespace monitortest {

namespace fs = std::filesystem;

namespace {

// Registry is filled from Libraries only after LoadFolder has run.
struct TShippedLoaders {
  TAdvRef<TLoaderLibraries> Libraries = AdvNew<TLoaderLibraries>();
  TAdvRef<TLoaderClasses> Registry = AdvNew<TLoaderClasses>();
};

TShippedLoaders& Shipped() {
  // Built on the first call. Load problems become test failures instead of stopping, so plug-ins
  // that did load still get registered.
  static TShippedLoaders* loaders = [] {
    auto* made = new TShippedLoaders();  // kept until exit: plug-in objects may outlive a test
    std::vector<std::string> problems;
    made->Libraries->LoadFolder(LoaderFolder(), problems);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    made->Libraries->RegisterClasses(*made->Registry);
    return made;
  }();
  return *loaders;
}

}  // namespace

void RegisterClassesOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterCoreClasses();
    RegisterHitClasses();
    RegisterMonitorFolderClasses();
    RegisterClassifyClasses();
    AdvFactory().RegisterAll(ActivityClasses());
    RegisterFilterClasses();
    RegisterAlertClasses();
    RegisterMonitorClasses();
  });
}

TAdvRef<TLoader> ShippedLoader(std::string_view name) {
  // Precondition: a loader class with this name was registered by the shipped plug-ins.
  TAdvRef<TLoader> loader(static_cast<TLoader*>(Shipped().Registry->GetByName(name)->Create()));
  return loader;
}

TAdvRef<TLoader> SquidLoader() {
  return ShippedLoader("Squid");
}

std::string SquidLine(int64_t unixMilliseconds, const std::string& client,
                      const std::string& result, int64_t bytes, const std::string& url,
                      const std::string& user) {
  char time[32];
  // Splits milliseconds into seconds and a zero-padded fraction, e.g. 1700000000005 gives
  // "1700000000.005".
  std::snprintf(time, sizeof time, "%lld.%03lld", static_cast<long long>(unixMilliseconds / 1000),
                static_cast<long long>(unixMilliseconds % 1000));
  std::ostringstream line;
  // Field order is timestamp, elapsed, client, result, bytes, method, URL, user, hierarchy,
  // content type.
  line << time << "     12 " << client << ' ' << result << ' ' << bytes << " GET " << url << ' '
       << user << " HIER_DIRECT/192.0.2.1 text/html";
  return line.str();
}

int64_t UtcMs(int year, int month, int day, int hour, int minute, int second) {
  // Days from civil (proleptic Gregorian), for 1970 onwards.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Check: 1970-01-01 gives y=1969, era=4, yoe=369, mp=10, doy=306, doe=135080, so days =
  // 584388+135080-719468 = 0.
  const int64_t days = int64_t(era) * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60000 + int64_t(second) * 1000;
}

void MonitorTest::SetUp() {
  RegisterClassesOnce();
  // Installed before Open and cleared only after Close, so the monitor runs against m_clock for
  // its whole lifetime.
  platform::SetCurrentClock(&m_clock);
  m_folder = vexatest::MakeTempFolder("engine");
  m_monitor = AdvNew<TMonitor>();
  m_monitor->SetStateFolder(m_folder);
  m_monitor->SetSoundPlayer([this](const std::string& key) { m_sounds.push_back(key); });
  m_monitor->SetOnError([this](const std::string& message) { m_errors.push_back(message); });
  m_monitor->Open();
}

void MonitorTest::TearDown() {
  m_monitor->Close();
  m_monitor = nullptr;
  platform::SetCurrentClock(nullptr);
}

TMonitorFolder& MonitorTest::AddInput(const std::string& name) {
  const std::string folder = m_folder + "/" + name;
  fs::create_directories(folder);
  auto input = AdvNew<TMonitorFolder>();
  input->SetFolder(new TFolder(folder));
  input->SetLoader(SquidLoader().Detach());
  input->SetIgnoreModifiedTime(true);
  TMonitorFolder& added = *input;
  m_monitor->Inputs().Add(input.Detach());
  // The index in m_logFiles matches the input's index in Inputs(), which Feed relies on. This
  // holds only while inputs are added through AddInput.
  m_logFiles.push_back(folder + "/access.log");
  return added;
}

void MonitorTest::FeedRequest(TMonitorFolder& input, int64_t unixMilliseconds,
                              const std::string& client, const std::string& url,
                              const std::string& user) {
  Feed(input, {SquidLine(unixMilliseconds, client, "TCP_MISS/200", 10, url, user)});
  Drain();
}

void MonitorTest::Feed(TMonitorFolder& input, const std::vector<std::string>& lines) {
  int index = m_monitor->Inputs().IndexOf(&input);
  ASSERT_GE(index, 0);
  // Binary append keeps '\n' as written. The stream is closed before Pass so the new lines are on
  // disk when the input reads them.
  std::ofstream out(m_logFiles[size_t(index)], std::ios::binary | std::ios::app);
  for (const std::string& line : lines) out << line << '\n';
  out.close();
  input.Pass();
  // Fails the test, with the issue text, if the pass left an active issue on the input.
  ASSERT_FALSE(input.IssueState().Active) << input.IssueState().Text;
}

// Runs at most limit cycles and stops after the first cycle that returns false. The count includes
// that cycle, so a false on the second cycle returns 2.
int MonitorTest::Drain(int limit) {
  int cycles = 0;
  while (cycles < limit) {
    ++cycles;
    if (!m_monitor->ProcessCycle()) break;
  }
  return cycles;
}

THitTrigger& MonitorTest::AddSiteTrigger(const std::string& name,
                                         const std::vector<std::string>& sites) {
  auto trigger = AdvNew<THitTrigger>();
  trigger->SetName(name);
  for (const std::string& site : sites) trigger->Sites().Add(site);
  THitTrigger& added = *trigger;
  // The returned reference points into the trigger now owned by the monitor's list.
  m_monitor->Triggers().Add(trigger.Detach());
  return added;
}

void MonitorTest::EnableTrackingLog() {
  m_logFolder = m_folder + "/tracking";
  fs::create_directories(m_logFolder);
  TEngineSettings& settings = m_monitor->Settings();
  settings.SetTrackingLogLocation(m_logFolder);
  settings.SetTrackingLogActivity(true);
  settings.SetTrackingLogAlerts(true);
  // Settings are filled in before the log is attached.
  m_monitor->SetTrackingLog(AdvNew<TTrackingLog>().Get());
}

std::vector<std::string> MonitorTest::TrackingLines() const {
  std::vector<std::string> lines;
  // Stays empty unless EnableTrackingLog was called.
  if (m_logFolder.empty()) return lines;
  // Flushes buffered entries so the files on disk hold everything written so far.
  if (m_monitor->TrackingLog()) m_monitor->TrackingLog()->Flush();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(m_logFolder)) files.push_back(entry.path());
  // Sorted so files are read in path order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Strips the CR from CRLF line endings. Blank lines and lines starting with '#' are skipped.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> MonitorTest::AlertLines() const {
  std::vector<std::string> alerts;
  for (const std::string& line : TrackingLines()) {
    // x-alert is the sixth field.
    size_t at = 0;
    // Steps past five tabs so at points to the sixth field. A line with fewer than five tabs ends
    // at npos and is dropped. A sixth field of "-" followed by a tab counts as no alert.
    for (int field = 0; field < 5 && at != std::string::npos; ++field) {
      at = line.find('\t', at);
      if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos && line.compare(at, 2, "-\t") != 0) alerts.push_back(line);
  }
  return alerts;
}

}  // namespace monitortest
