#include "monitor/MonitorFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <random>
#include <thread>

#include "core/AdvFactories.h"
#include "monitor/tests/PluginFixture.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

namespace fs = std::filesystem;

TAdvRef<TLoader> LineLoader() {
  vexatest::Plugins();
  TAdvRef<TLoader> loader = AdvCreate<TLoader>(AdvFactory().Lookup("TLineLoader"));
  EXPECT_TRUE(loader);
  return loader;
}

TAdvRef<TMonitorFolder> MakeInput(const std::string& folder) {
  auto input = AdvNew<TMonitorFolder>();
  input->SetFolder(new TFolder(folder));
  input->SetLoader(LineLoader().Detach());
  input->SetIgnoreModifiedTime(true);
  return input;
}

void Append(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

// A temporary folder holding the logs/ folder an input follows, and the path
// of the log written there.
struct TLogsFolder {
  explicit TLogsFolder(const char* name)
      : Base(vexatest::MakeTempFolder(name)), Folder(Base + "/logs"), Log(Folder + "/app.log") {
    fs::create_directory(Folder);
  }
  const std::string Base, Folder, Log;
};

// Polls a condition until it holds or a minute has passed since the
// waiter was made; whether it holds.
struct TWaiter {
  const std::chrono::steady_clock::time_point Deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool operator()(const std::function<bool()>& done) const {
    while (!done() && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  }
};

std::vector<std::string> Drain(TMonitorFolder& input) {
  std::vector<std::string> lines;
  auto hit = AdvNew<TVexaHit>();
  while (input.TakeHit(hit.Get())) lines.emplace_back(hit->Resource());
  return lines;
}

TEST(MonitorFolder, FullRingLeavesTheRestForTheNextPass) {
  std::string folder = vexatest::MakeTempFolder("ring");
  std::string text;
  for (int i = 0; i < 1100; ++i) text += "line " + std::to_string(i) + "\n";
  Append(folder + "/a.log", text);
  auto input = MakeInput(folder);
  input->Pass();
  std::vector<std::string> first = Drain(*input);
  ASSERT_EQ(first.size(), 1024u);
  EXPECT_EQ(first.back(), "line 1023");
  EXPECT_GT(input->LastBacklog(), 0);
  input->Pass();
  std::vector<std::string> second = Drain(*input);
  ASSERT_EQ(second.size(), 76u);
  EXPECT_EQ(second.front(), "line 1024");
  EXPECT_EQ(input->LastBacklog(), 0);
}

// A thread whose timer would not come round during the test: every pass
// after the first is one the engine's taking of hits asked for. A ring that
// filled is refilled once half of it is free, and a consumer that takes hits
// one at a time still receives the whole backlog in order.
TEST(MonitorFolderThread, FullRingIsRefilledOnceHalfOfItIsFree) {
  std::string folder = vexatest::MakeTempFolder("refill");
  std::string text;
  constexpr int kLines = 5000;
  for (int i = 0; i < kLines; ++i) text += "line " + std::to_string(i) + "\n";
  Append(folder + "/a.log", text);
  auto input = MakeInput(folder);
  input->SetTimer(600000);
  input->Start();
  const TWaiter waitFor;
  // The first pass stops at a full ring.
  ASSERT_TRUE(waitFor([&] { return input->LastBacklog() > 0; }));
  std::vector<std::string> lines;
  auto take = [&] {
    lines.emplace_back(input->Front().Resource());
    input->Pop();
  };
  for (uint32_t i = 0; i < TQueue::kSlots / 2 - 1; ++i) take();
  EXPECT_FALSE(input->Refilling()) << "woken before half the ring was free";
  take();
  while (lines.size() < size_t(kLines)) {
    if (!waitFor([&] { return input->HasHits(); })) break;
    take();
  }
  input->Stop();
  ASSERT_EQ(lines.size(), size_t(kLines));
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(lines[size_t(i)], "line " + std::to_string(i));
}

std::atomic<int> g_hitsWakes{0};
void CountHitsWake() {
  ++g_hitsWakes;
}

// An engine that emptied the ring while the thread refills it may wait for
// the hits instead of polling: the thread wakes it once it has pushed a
// handful, and again when its pass ends with fewer; a ring that still holds
// hits, or a refill that is over, needs no wait.
// An engine whose ring ran dry while the files still hold unread bytes asks
// the thread for a pass at once rather than waiting out its interval; an
// unread tail that is no record yet (a line being written) costs one such
// pass, not one every cycle.
TEST(MonitorFolderThread, ADryRingAsksForTheUnreadRestOnce) {
  std::string folder = vexatest::MakeTempFolder("dry");
  Append(folder + "/a.log", "line 1\nline 2\nhalf a li");
  auto input = MakeInput(folder);
  input->SetTimer(600000);
  struct TStop {
    TMonitorFolder& Input;
    ~TStop() { Input.Stop(); }
  } stop{*input};
  EXPECT_FALSE(input->RequestRefill()) << "not running";
  input->Start();
  const TWaiter waitFor;
  ASSERT_TRUE(waitFor([&] { return input->BacklogMeasured() && input->HasHits(); }));
  EXPECT_FALSE(input->RequestRefill()) << "hits are there";
  while (input->HasHits()) input->Pop();
  ASSERT_EQ(input->LastBacklog(), 9);
  EXPECT_TRUE(input->RequestRefill());
  ASSERT_TRUE(waitFor([&] { return !input->Refilling(); }));
  EXPECT_FALSE(input->HasHits());
  EXPECT_FALSE(input->RequestRefill()) << "the same tail again";
}

TEST(MonitorFolderThread, AnEngineWaitingForARefillIsWokenByItsHits) {
  std::string folder = vexatest::MakeTempFolder("wake");
  std::string text;
  // A ring, a handful, then fewer than a handful.
  const int lines = int(TQueue::kSlots + TMonitorFolder::kWakeBatch + 50);
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  Append(folder + "/a.log", text);
  auto input = MakeInput(folder);
  input->SetTimer(600000);
  // The thread reads on only while the test lets it: `allowed` hits in all.
  std::atomic<int> allowed{int(TQueue::kSlots)};
  std::atomic<int> read{0};
  input->SetHitHook([&](TMonitorFolder&, THit&) {
    while (read.load() >= allowed.load())
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ++read;
    return true;
  });
  // However the test ends, the thread is let go and stopped while the gate lives.
  struct TLetGo {
    std::atomic<int>& Allowed;
    TMonitorFolder& Input;
    ~TLetGo() {
      Allowed = std::numeric_limits<int>::max();
      Input.Stop();
    }
  } letGo{allowed, *input};
  g_hitsWakes = 0;
  input->Start();
  const TWaiter waitFor;
  auto takeAll = [&] {
    int taken = 0;
    for (; input->HasHits(); ++taken) input->Pop();
    return taken;
  };
  // The ring is full and the first pass is over: its end wakes an engine
  // that is waiting, which must not be taken for a wake of the refill.
  ASSERT_TRUE(waitFor([&] { return input->LastBacklog() > 0 && !input->InPass(); }));
  EXPECT_FALSE(input->ArmHitsWake(CountHitsWake)) << "not refilling: no wait";
  int taken = takeAll();
  g_hitsWakes = 0;
  ASSERT_TRUE(input->Refilling());
  EXPECT_TRUE(input->ArmHitsWake(CountHitsWake));
  allowed = int(TQueue::kSlots + TMonitorFolder::kWakeBatch) - 1;
  ASSERT_TRUE(waitFor([&] { return read.load() == allowed.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(g_hitsWakes.load(), 0) << "woken before a handful of hits";
  allowed = allowed + 1;
  ASSERT_TRUE(waitFor([&] { return g_hitsWakes.load() == 1; }));
  EXPECT_FALSE(input->ArmHitsWake(CountHitsWake)) << "hits are there: no wait";

  // The pass ends after fewer than a handful: that wakes too.
  taken += takeAll();
  ASSERT_TRUE(input->Refilling());
  EXPECT_TRUE(input->ArmHitsWake(CountHitsWake));
  allowed = lines;
  ASSERT_TRUE(waitFor([&] { return g_hitsWakes.load() == 2; }));
  EXPECT_FALSE(input->Refilling());
  taken += takeAll();
  EXPECT_EQ(taken, lines);
  EXPECT_FALSE(input->ArmHitsWake(CountHitsWake)) << "the refill is over: no wait";
}

// The engine reads an input's issue every cycle: it must not wait for the
// pass under way, which holds the tree for as long as it reads.
TEST(MonitorFolderThread, TheIssueIsReadWithoutWaitingForThePass) {
  std::string folder = vexatest::MakeTempFolder("issue");
  Append(folder + "/a.log", "line 0\nline 1\n");
  auto input = MakeInput(folder);
  input->SetTimer(600000);
  std::atomic<bool> inPass{false}, release{false};
  input->SetHitHook([&](TMonitorFolder&, THit&) {
    inPass = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  struct TLetGo {
    std::atomic<bool>& Release;
    TMonitorFolder& Input;
    ~TLetGo() {
      Release = true;
      Input.Stop();
    }
  } letGo{release, *input};
  input->Start();
  const TWaiter waitFor;
  ASSERT_TRUE(waitFor([&] { return inPass.load(); }));
  auto read = std::async(std::launch::async, [&] { return input->IssueState().Active; });
  EXPECT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "the issue waited for the pass";
  release = true;
  EXPECT_FALSE(read.get());
}

// A backlog spread over many files, taken by refill passes only (the timer
// does not come round): each pass after the first goes on from the file the
// one before stopped in, and every line arrives once, each file's in order.
TEST(MonitorFolderThread, RefillsGoOnThroughAFolderOfManyFiles) {
  std::string folder = vexatest::MakeTempFolder("many");
  constexpr int kFiles = 41, kLines = 100;
  for (int f = 0; f < kFiles; ++f) {
    std::string text;
    for (int i = 0; i < kLines; ++i) text += std::to_string(f) + " " + std::to_string(i) + "\n";
    Append(folder + "/app.log" + (f ? "." + std::to_string(f) : ""), text);
  }
  auto input = MakeInput(folder);
  input->SetTimer(600000);
  input->Start();
  std::map<int, int> next;  // file -> the next line expected of it
  int taken = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (taken < kFiles * kLines && std::chrono::steady_clock::now() < deadline) {
    if (!input->HasHits()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const std::string line(input->Front().Resource());
    input->Pop();
    const size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    ASSERT_EQ(std::stoi(line.substr(space + 1)), next[std::stoi(line.substr(0, space))]++) << line;
    ++taken;
  }
  input->Stop();
  EXPECT_EQ(taken, kFiles * kLines);
  EXPECT_FALSE(input->HasHits());
  for (int f = 0; f < kFiles; ++f) EXPECT_EQ(next[f], kLines) << "file " << f;
}

// Names that differ in case only are two files on this file system: each
// is read, once, and keeps its own position.
TEST(MonitorFolder, NamesThatDifferInCaseOnlyAreTwoFiles) {
  TLogsFolder logs("case");
  Append(logs.Folder + "/a.log", "a 1\na 2\n");
  Append(logs.Folder + "/A.log", "A 1\n");
  auto input = MakeInput(logs.Folder);
  input->Pass();
  std::vector<std::string> lines = Drain(*input);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"A 1", "a 1", "a 2"}));
  Append(logs.Folder + "/a.log", "a 3\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"a 3"}));
  EXPECT_EQ(input->Folder().FileCount(), 2);
}

TEST(MonitorFolder, PartialLineWaitsAndTruncatedFileStartsAgain) {
  std::string folder = vexatest::MakeTempFolder("part");
  std::string path = folder + "/a.log";
  Append(path, "one\ntw");
  auto input = MakeInput(folder);
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"one"}));
  Append(path, "o\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"two"}));
  fs::resize_file(path, 0);
  Append(path, "three\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"three"}));
  // Same size, other content: the fingerprint tells it apart.
  fs::resize_file(path, 0);
  Append(path, "THREE\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"THREE"}));
  fs::remove(path);
  input->Pass();
  EXPECT_EQ(input->FileCount(), 0);
}

TEST(MonitorFolder, BadRecordStopsOrIsSkippedWithIgnore) {
  std::string folder = vexatest::MakeTempFolder("bad");
  Append(folder + "/a.log", "one\nBAD\n");
  auto input = MakeInput(folder);
  EXPECT_THROW(input->Pass(), EFormat);
  EXPECT_EQ(input->IssueState().Style, kIssueFormat);
  EXPECT_EQ(input->IssueState().Text, "Bad record");
  EXPECT_EQ(input->IssueState().Details, "In '" + folder + "/a.log' at byte 4");
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"one"}));

  input->SetIgnore(true);
  // A complete bad line is skipped even as the file's last: once, and the
  // passes after it neither read nor count it again.
  input->Pass();
  input->Pass();
  EXPECT_TRUE(Drain(*input).empty());
  EXPECT_EQ(input->Problems().Skipped, 1);
  Append(folder + "/a.log", "two\nBAD, being writ");  // the last line is not complete yet
  input->Pass();
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"two"}));
  EXPECT_EQ(input->Problems().Skipped, 1);
  Append(folder + "/a.log", "ten\nthree\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"three"}));
  EXPECT_EQ(input->Problems().Skipped, 2);
  std::lock_guard lock(input->TreeLock());
  auto* file = input->Folder().Inputs().Input(0);
  ASSERT_EQ(file->Issues().Count(), 1);
  const TInputIssue& issue = *file->Issues().Issue(0);
  EXPECT_EQ(issue.First, 4);
  EXPECT_EQ(issue.Last, 7);
  EXPECT_EQ(ReadIssueRecord(folder + "/a.log", issue), "BAD\n");
}

// Log rotation leaves compressed copies of the older files beside the live
// one; their lines were read while they were text.
TEST(MonitorFolder, CompressedRotatedFilesArePassedOver) {
  TLogsFolder logs("archives");
  const std::string junk("\nBAD\n", 5);  // a bad record, were it read
  Append(logs.Log, "one\n");
  Append(logs.Folder + "/app.log.1.gz", std::string("\x1F\x8B\x08\x00", 4) + junk);
  Append(logs.Folder + "/app.log.2.bz2", "BZh91AY&SY" + junk);
  Append(logs.Folder + "/app.log.3.xz", std::string("\xFD"
                                                    "7zXZ\0",
                                                    6) +
                                            junk);
  Append(logs.Folder + "/app.log.4.zst", "\x28\xB5\x2F\xFD" + junk);
  Append(logs.Folder + "/app.log.5.zip", "PK\x03\x04" + junk);
  Append(logs.Folder + "/notes.log", "BZhello\n");  // text that starts like bzip2
  Append(logs.Folder + "/growing.gz", "\x1F");      // a compressor's first byte
  auto input = MakeInput(logs.Folder);
  input->Pass();
  std::vector<std::string> lines = Drain(*input);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"BZhello", "one"}));

  // The compressor goes on writing: the file stays passed over.
  Append(logs.Folder + "/growing.gz", "\x8B\x08" + junk);
  input->Pass();
  Append(logs.Folder + "/growing.gz", junk);
  Append(logs.Log, "two\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"two"}));
  EXPECT_EQ(input->Backlog(), 0);
}
// A refused record stops the input; the stop is saved with the disabled
// input, and resuming skips that record alone and goes on.
TEST(MonitorFolderThread, AStoppedInputResumesPastItsRecordAfterARestart) {
  TLogsFolder logs("stopped");
  Append(logs.Log, "one\nBAD\ntwo\n");
  auto input = MakeInput(logs.Folder);
  input->SetTimer(10);
  input->Start();
  TWaiter wait;
  bool failed = false;
  ASSERT_TRUE(wait([&] { return failed = failed || input->CheckFailure(); }));
  EXPECT_FALSE(input->Enabled());
  EXPECT_TRUE(input->Stopped());
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"one"}));
  const std::string log = input->Folder().Name() + "app.log";
  auto list = AdvNew<TMonitorFolders>();
  list->Add(input.Detach());
  list->SaveToFile(logs.Base + "/Default.Inputs");

  // Lines written while the monitor is down wait behind the record.
  Append(logs.Log, "three\n");
  auto loaded = AdvNew<TMonitorFolders>();
  loaded->LoadFromFile(logs.Base + "/Default.Inputs");
  TMonitorFolder& again = *loaded->Input(0);
  ASSERT_TRUE(again.Stopped());
  EXPECT_FALSE(again.Enabled());
  const TInputIssueState issue = again.IssueState();
  EXPECT_TRUE(issue.Active);
  EXPECT_FALSE(issue.Pending);  // told when it happened
  EXPECT_EQ(issue.Text, "Bad record");
  EXPECT_EQ(issue.Details, "In '" + log + "' at byte 4");
  EXPECT_EQ(again.StopRecord().First, 4);
  EXPECT_EQ(again.StopRecord().Last, 7);

  EXPECT_EQ(again.Resume(false), 4);
  EXPECT_TRUE(again.Enabled());
  EXPECT_FALSE(again.Stopped());
  EXPECT_FALSE(again.IssueState().Active);
  again.Rescan();
  again.Pass();
  EXPECT_EQ(Drain(again), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(again.Problems().Skipped, 1);
  // Disabling a stopped input parks it: it no longer stands as failed.
  Append(logs.Log, "BAD again\n");
  EXPECT_THROW(again.Pass(), EFormat);
  again.SetEnabled(false, false);
  EXPECT_FALSE(again.Stopped());
}

// With errors ignored, a file of malformed lines is read in one pass, and
// its skipped lines are one counted issue, shown on the input.
TEST(MonitorFolder, SkippedLinesAreCountedInOneIssue) {
  TLogsFolder logs("skipped");
  std::string text = "first\n";
  for (int i = 0; i < 3000; ++i) text += "BAD " + std::to_string(i) + "\n";
  Append(logs.Log, text + "last\n");
  auto input = MakeInput(logs.Folder);
  input->SetIgnore(true);
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"first", "last"}));
  {
    std::lock_guard lock(input->TreeLock());
    const TInputIssues& issues = input->Folder().Inputs().Input(0)->Issues();
    ASSERT_EQ(issues.Count(), 1);
    EXPECT_EQ(issues.Issue(0)->Count, 3000);
    EXPECT_EQ(issues.Issue(0)->First, 6);
    EXPECT_EQ(issues.Issue(0)->Last, 11);
    EXPECT_EQ(ReadIssueRecord(logs.Log, *issues.Issue(0)), "BAD 0\n");
  }
  const TInputIssueState issue = input->IssueState();
  EXPECT_TRUE(issue.Active);
  EXPECT_FALSE(issue.Stopped);
  EXPECT_EQ(issue.Text, "Lines the loader refused were skipped: Bad record");
  const int64_t latest = int64_t(text.size()) - int64_t(std::string("BAD 2999\n").size());
  EXPECT_EQ(issue.Details, "3000 lines skipped in 1 file; in '" + input->Folder().Name() +
                               "app.log' the first at byte 6, the latest at byte " +
                               std::to_string(latest));
  // More of them change the count, not the issue the status window shows.
  Append(logs.Log, "BAD more\nend\n");
  input->Pass();
  EXPECT_EQ(input->IssueState().Time, issue.Time);
  EXPECT_EQ(input->Problems().Skipped, 3001);

  // Saved and loaded with its count; the state of an older version, an
  // issue a skipped record, is folded into one.
  auto list = AdvNew<TMonitorFolders>();
  list->Add(input.Detach());
  auto* file = static_cast<TFile*>(list->Input(0)->Folder().Inputs().Input(0));
  file->Issues().AddIssue("Old", kIssueFormat, 1, 2);
  file->Issues().AddIssue("Old", kIssueFormat, 90000, 90004);
  list->SaveToFile(logs.Base + "/Default.Inputs");
  auto loaded = AdvNew<TMonitorFolders>();
  loaded->LoadFromFile(logs.Base + "/Default.Inputs");
  const TInputIssues& issues = loaded->Input(0)->Folder().Inputs().Input(0)->Issues();
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues.Issue(0)->Count, 3003);
  EXPECT_EQ(issues.Issue(0)->First, 1);
  EXPECT_EQ(issues.Issue(0)->Latest, 90000);
}

// Problems that do not stop the input are its issue while they last.
TEST(MonitorFolder, ProblemsThatLeaveNothingReadAreTold) {
  // A file in which no line end comes: CR alone ends its lines.
  TLogsFolder logs("noend");
  Append(logs.Log, "one\rtwo\rthree\r");
  Append(logs.Folder + "/partial.log", "still being writ");  // no CR: waits quietly
  auto input = MakeInput(logs.Folder);
  input->Pass();
  EXPECT_TRUE(Drain(*input).empty());
  EXPECT_EQ(input->IssueState().Text,
            "No line end found: lines that end in CR alone are not "
            "read in '" +
                input->Folder().Name() + "app.log'");
  EXPECT_EQ(input->IssueState().Style, kIssueFormat);
  Append(logs.Log, "\n");
  input->Pass();
  EXPECT_EQ(Drain(*input).size(), 1u);
  EXPECT_FALSE(input->IssueState().Active);

  // A followed folder that is gone, while it is retried.
  fs::remove_all(logs.Folder);
  input->Pass();
  EXPECT_TRUE(input->IssueState().Active);
  EXPECT_FALSE(input->IssueState().Stopped);
  EXPECT_EQ(input->IssueState().Text.rfind("Cannot read '" + input->Folder().Name() + "': ", 0), 0u)
      << input->IssueState().Text;
  EXPECT_EQ(input->IssueState().Style, kIssueInput);

  // A folder of compressed files alone; beside a log they are passed over.
  fs::create_directory(logs.Folder);
  Append(logs.Folder + "/app.log.1.gz", std::string("\x1F\x8B\x08\x00", 4) + "\nBAD\n");
  Append(logs.Folder + "/app.log.2.gz", std::string("\x1F\x8B\x08\x00", 4) + "\nBAD\n");
  input->Pass();
  EXPECT_EQ(input->IssueState().Text, "The folder holds only compressed files, which are not read");
  Append(logs.Log, "new\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"new"}));
  EXPECT_FALSE(input->IssueState().Active);
  EXPECT_EQ(input->Problems().Compressed, 2);
  // Known as compressed after a restart, though never opened again.
  auto list = AdvNew<TMonitorFolders>();
  list->Add(input.Detach());
  list->SaveToFile(logs.Base + "/Default.Inputs");
  auto loaded = AdvNew<TMonitorFolders>();
  loaded->LoadFromFile(logs.Base + "/Default.Inputs");
  EXPECT_EQ(loaded->Input(0)->Problems().Compressed, 2);
}

// A file the program may not read is one issue while it lasts.
TEST(MonitorFolder, AFileThatCannotBeOpenedIsOneIssue) {
  TLogsFolder logs("denied");
  Append(logs.Log, "one\n");
  fs::permissions(logs.Log, fs::perms::none);
  if (std::ifstream(logs.Log).is_open()) {
    fs::permissions(logs.Log, fs::perms::owner_all);
    GTEST_SKIP() << "permissions do not stop this user (root) from reading";
  }
  auto input = MakeInput(logs.Folder);
  for (int pass = 0; pass < 3; ++pass) input->Pass();
  {
    std::lock_guard lock(input->TreeLock());
    EXPECT_EQ(input->Folder().Inputs().Input(0)->Issues().Count(), 1);
  }
  EXPECT_EQ(
      input->IssueState().Text.rfind("Cannot read '" + input->Folder().Name() + "app.log'", 0), 0u)
      << input->IssueState().Text;
  fs::permissions(logs.Log, fs::perms::owner_all);
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(input->IssueState().Active);
}

TEST(MonitorFolder, SubFoldersOnlyWithRecurse) {
  std::string folder = vexatest::MakeTempFolder("sub");
  fs::create_directory(folder + "/s");
  Append(folder + "/s/a.log", "deep\n");
  auto input = MakeInput(folder);
  input->Folder().SetRecurse(false);
  input->Pass();
  EXPECT_TRUE(Drain(*input).empty());
  input->Folder().SetRecurse(true);
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"deep"}));
}

TEST(MonitorFolder, StartNeedsALoaderAndUnknownLoaderKeepsTheInput) {
  auto input = AdvNew<TMonitorFolder>();
  try {
    input->Start();
    FAIL();
  } catch (const EInput& error) {
    EXPECT_STREQ(error.what(), "(TMonitorFolder.Open): Loader not specified.");
  }
  // A stored input whose loader class no library supplies.
  std::string folder = vexatest::MakeTempFolder("unknown");
  auto list = AdvNew<TMonitorFolders>();
  auto stored = MakeInput(folder);
  stored->SetTimer(1234);
  list->Add(stored.Detach());
  list->SaveToFile(folder + "/Default.Inputs");
  std::string bytes = vexatest::ReadFileText(folder + "/Default.Inputs");
  size_t at = bytes.find("TLineLoader");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 11, "TGoneLoader");
  vexatest::WriteFileText(folder + "/Default.Inputs", bytes);
  auto loaded = AdvNew<TMonitorFolders>();
  loaded->LoadFromFile(folder + "/Default.Inputs");
  ASSERT_EQ(loaded->Count(), 1);
  TMonitorFolder& kept = *loaded->Input(0);
  EXPECT_TRUE(kept.LoaderMissing());
  EXPECT_EQ(kept.IssueState().Text, "Loader 'TGoneLoader' not found.");
  kept.Start();  // refused quietly: the issue stays
  EXPECT_FALSE(kept.Running());
  loaded->SaveToFile(folder + "/Again.Inputs");
  EXPECT_EQ(vexatest::ReadFileText(folder + "/Again.Inputs"), bytes);
}

TEST(MonitorFolder, UnlistableFolderFailsOnlyAfterTheRetryTime) {
  std::string folder = vexatest::MakeTempFolder("gone");
  auto input = MakeInput(folder + "/missing");
  EXPECT_THROW(input->Pass(), EInput);  // no good pass yet: fails at once
  auto second = MakeInput(folder);
  second->Pass();
  fs::remove_all(folder);
  second->Pass();  // within the retry time: quiet
  second->SetFailedInputRetrySeconds(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  try {
    second->Pass();
    FAIL();
  } catch (const EInput& error) {
    EXPECT_EQ(error.Operation(), "Process");
  }
}

// ---------------------------------------------------------------------------
// Every complete line is delivered exactly once, in order, by a running
// input, whatever the writer does in between.

class TLogWriter {
 public:
  TLogWriter(std::string folder, uint32_t seed) : m_folder(std::move(folder)), m_random(seed) {}

  std::string Main() const { return m_folder + "/app.log"; }

  // Complete lines (and maybe the start of one) to a random stream.
  void Write() {
    std::string stream = PickStream();
    std::string path = stream == "main" ? Main() : m_folder + "/" + stream + "/x.log";
    std::string text = std::exchange(m_partial[stream], "");
    int lines = int(m_random() % 6);
    for (int i = 0; i < lines; ++i) text += NextLine(stream);
    if (m_random() % 3 == 0) {
      std::string line = NextLine(stream);
      size_t cut = 1 + m_random() % (line.size() - 1);
      text += line.substr(0, cut);
      m_partial[stream] = line.substr(cut);
    }
    Append(path, text);
  }
  // Lines of the stream that are complete in the files.
  int Complete(const std::string& stream) {
    return m_written[stream] - (m_partial[stream].empty() ? 0 : 1);
  }
  void FinishMain() { Append(Main(), std::exchange(m_partial["main"], "")); }
  // Shifts app.log.N to N+1 (at most three kept), then app.log to .1, by
  // rename or by copy and truncate. With `between` the old content is out
  // of the folder for a while (renamed away, or its copy kept elsewhere
  // until after the truncation) and comes back as app.log.1 once `between`
  // has run. `readInto(line)` waits until the reader has received `line`.
  void Rotate(bool copy, const std::function<void()>& settle,
              const std::function<void(int)>& readInto,
              const std::function<void()>& between = nullptr) {
    FinishMain();
    if (fs::exists(Main() + ".3")) {
      settle();  // only a fully read file is deleted
      fs::remove(Main() + ".3");
    }
    for (int n = 2; n >= 1; --n)
      if (fs::exists(Main() + "." + std::to_string(n)))
        fs::rename(Main() + "." + std::to_string(n), Main() + "." + std::to_string(n + 1));
    if (!fs::exists(Main())) return;
    const std::string away = m_folder + "/../rotated.tmp";
    // A copy is told from a file that merely starts alike only by content
    // the reader has read into: content created and copied before any of it
    // was read leaves two unknown files with the same first bytes, which no
    // reader can tell apart without guessing. The copy may still hold
    // unread lines.
    if (copy && m_written["main"] > m_contentStart) readInto(m_contentStart);
    m_contentStart = m_written["main"];
    if (copy) {
      // The copy appears whole (written elsewhere, renamed in).
      fs::copy_file(Main(), away, fs::copy_options::overwrite_existing);
      if (!between) fs::rename(away, Main() + ".1");
      fs::resize_file(Main(), 0);
    } else {
      fs::rename(Main(), between ? away : Main() + ".1");
    }
    if (!between) return;
    between();
    fs::rename(away, Main() + ".1");
    // Lines written to the truncated file before a listing has seen the
    // copy back would be read before the copy's, by any reader.
    if (copy) settle();
  }
  void Truncate() {
    FinishMain();
    if (fs::exists(Main())) fs::resize_file(Main(), 0);
    m_contentStart = m_written["main"];
  }
  void AddSubFolder() {
    std::string name = "sub" + std::to_string(m_subs++);
    fs::create_directory(m_folder + "/" + name);
    m_streams.push_back(name);
  }
  // Finishes every partial line.
  void FinishAll() {
    for (auto& [stream, rest] : m_partial)
      if (!rest.empty())
        Append(stream == "main" ? Main() : m_folder + "/" + stream + "/x.log",
               std::exchange(rest, ""));
  }
  const std::map<std::string, int>& Written() const { return m_written; }
  std::mt19937& Random() { return m_random; }

 private:
  std::string PickStream() { return m_streams[m_random() % m_streams.size()]; }
  std::string NextLine(const std::string& stream) {
    int seq = m_written[stream]++;
    return stream + " " + std::to_string(seq) + " " +
           std::string(m_random() % 80, 'a' + char(seq % 26)) + "\n";
  }

  std::string m_folder;
  std::mt19937 m_random;
  std::vector<std::string> m_streams{"main"};
  std::map<std::string, std::string> m_partial;
  std::map<std::string, int> m_written;  // lines started per stream
  int m_contentStart = 0;                // the first line of app.log's content
  int m_subs = 0;
};

// What the writer did last, shown when a line arrives out of turn.
std::vector<std::string> g_steps;
std::string LastSteps() {
  std::string text;
  size_t from = g_steps.size() > 12 ? g_steps.size() - 12 : 0;
  for (size_t i = from; i < g_steps.size(); ++i) text += g_steps[i] + "; ";
  return text;
}

std::string Dump(TMonitorFolder& input) {
  std::lock_guard lock(input.TreeLock());
  std::string text;
  std::function<void(TContainer&)> visit = [&](TContainer& c) {
    for (int i = 0; i < c.Inputs().Count(); ++i) {
      TInput* child = c.Inputs().Input(i);
      if (auto* f = AdvCast<TFile>(child))
        text += "[" + f->Name().substr(f->Name().rfind('/')) + " i" +
                std::to_string(f->Inode() % 1000) + " x" + std::to_string(f->Index()) + " c" +
                std::to_string(f->Count()) + "]";
      else if (auto* sub = AdvCast<TContainer>(child))
        visit(*sub);
    }
  };
  visit(input.Folder());
  return text;
}

class TReceiver {
 public:
  void Take(TMonitorFolder& input) {
    for (const std::string& line : Drain(input)) {
      size_t space = line.find(' ');
      ASSERT_NE(space, std::string::npos) << line;
      std::string stream = line.substr(0, space);
      int seq = std::stoi(line.substr(space + 1));
      int& expected = m_next[stream];
      ASSERT_EQ(seq, expected) << "stream " << stream << " after " << LastSteps();
      ++expected;
    }
  }
  int Received(const std::string& stream) { return m_next[stream]; }

 private:
  std::map<std::string, int> m_next;
};

// Drains the input until `done` holds; false after the deadline (generous:
// the thread may be starved on a loaded machine, and nothing here depends on
// how fast it is).
bool DrainUntil(TMonitorFolders*& inputs, TReceiver& receiver, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    receiver.Take(*inputs->Input(0));
    if (::testing::Test::HasFatalFailure()) return false;
    EXPECT_FALSE(inputs->Input(0)->CheckFailure()) << inputs->Input(0)->IssueState().Text;
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// One random sequence of writes, rotations (rename, copy and truncate; some
// with the old content out of the folder for a while, across a listing and
// a restart), truncations, deletions (the oldest rotated file), new
// sub-folders and restarts from the saved state, against a running input.
void FollowSequence(uint32_t seed, int steps) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  g_steps.clear();
  std::string base = vexatest::MakeTempFolder("follow");
  std::string folder = base + "/logs";
  fs::create_directory(folder);
  TLogWriter writer(folder, seed);
  TReceiver receiver;
  TAdvRef<TMonitorFolders> list = AdvNew<TMonitorFolders>();
  TMonitorFolders* inputs = list.Get();
  auto first = MakeInput(folder);
  first->SetTimer(10);
  inputs->AddInput(first.Detach());
  auto current = [&]() -> TMonitorFolder& { return *inputs->Input(0); };

  // Waits until every complete line written so far has arrived.
  auto settle = [&] {
    bool all = DrainUntil(inputs, receiver, [&] {
      for (const auto& [stream, count] : writer.Written())
        if (receiver.Received(stream) < writer.Complete(stream)) return false;
      return true;
    });
    ASSERT_TRUE(all) << "lines did not arrive; tree " << Dump(current());
  };

  auto readInto = [&](int line) {
    bool read = DrainUntil(inputs, receiver, [&] { return receiver.Received("main") > line; });
    ASSERT_TRUE(read) << "main " << line << " did not arrive; tree " << Dump(current());
  };

  // Stop, save, restart from the saved state. What the ring still holds is
  // taken first, as the engine does before saving.
  auto restart = [&] {
    current().Stop();
    receiver.Take(current());
    g_steps.push_back("saved " + Dump(current()));
    inputs->SaveToFile(base + "/Default.Inputs");
    list = AdvNew<TMonitorFolders>();
    inputs = list.Get();
    inputs->LoadFromFile(base + "/Default.Inputs");
    ASSERT_EQ(inputs->Count(), 1);
    current().Start();
  };
  // Waits until a listing that started after this call has ended. The
  // listing stamps the folder when it starts, and a pass holds the tree
  // lock from its listing to its end.
  auto listed = [&] {
    auto stamp = [&] {
      std::lock_guard lock(current().TreeLock());
      return current().Folder().Checked();
    };
    const double before = stamp();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (stamp() == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(stamp(), before) << "no listing ran";
  };
  // While rotated content is out of the folder: a listing may see it go,
  // and the input may restart, before it comes back.
  auto between = [&] {
    uint32_t how = writer.Random()() % 4;
    g_steps.push_back(how & 1 ? "listed" : "-");
    if (how & 1) listed();
    if (how & 2) {
      g_steps.push_back("restart");
      restart();
    }
  };

  for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
    uint32_t pick = writer.Random()() % 20;
    static const char* const kNames[] = {"rename", "copy", "truncate", "sub", "restart"};
    g_steps.push_back(pick < 5 ? kNames[pick] : "w");
    switch (pick) {
      case 0:
      case 1:
        if (writer.Random()() % 2 == 0) {
          g_steps.back() += " aside";
          writer.Rotate(pick == 1, settle, readInto, between);
        } else {
          writer.Rotate(pick == 1, settle, readInto);
        }
        break;
      case 2:
        // Lines not yet read when a file is truncated are lost by any
        // reader: truncate only what was read.
        writer.FinishMain();
        settle();
        writer.Truncate();
        break;
      case 3:
        if (writer.Written().size() < 4) writer.AddSubFolder();
        break;
      case 4:
        restart();
        break;
      default:
        writer.Write();
    }
    receiver.Take(current());
    ASSERT_FALSE(current().CheckFailure()) << current().IssueState().Text;
    if (writer.Random()() % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (::testing::Test::HasFailure()) return;
  writer.FinishAll();
  DrainUntil(inputs, receiver, [&] {
    for (const auto& [stream, count] : writer.Written())
      if (receiver.Received(stream) < count) return false;
    return true;
  });
  current().Stop();
  receiver.Take(current());
  for (const auto& [stream, count] : writer.Written())
    EXPECT_EQ(receiver.Received(stream), count) << stream << "; tree " << Dump(current());
}

TEST(MonitorFolderThread, DeliversEveryLineOnceAcrossRotationAndRestart) {
  // Seeds that once found faults, then a few new ones each run.
  // VEXA_FOLLOW_SEED=<seed> replays one sequence (the seed a failure printed).
  if (const char* replay = std::getenv("VEXA_FOLLOW_SEED")) {
    FollowSequence(uint32_t(std::strtoul(replay, nullptr, 10)), 300);
    return;
  }
  for (uint32_t seed : {1u, 2u, 3u, 42u, 1234u, 987654321u}) {
    FollowSequence(seed, 300);
    if (HasFailure()) return;
  }
  std::random_device random;
  for (int round = 0; round < 3 && !HasFailure(); ++round) FollowSequence(random(), 300);
}

}  // namespace

namespace {

TEST(MonitorFolder, RotationKeepsPositions) {
  const TLogsFolder logs("rot");
  const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
  auto input = MakeInput(folder);
  Append(log, "a\nb\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"a", "b"}));
  // Rename: the unread line of the old file, then the new file.
  Append(log, "c\n");
  fs::rename(log, log + ".1");
  Append(log, "d\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"c", "d"}));
  // Copy and truncate.
  Append(log, "e\n");
  fs::rename(log + ".1", log + ".2");
  fs::copy_file(log, base + "/copy.tmp");
  fs::rename(base + "/copy.tmp", log + ".1");
  fs::resize_file(log, 0);
  Append(log, "f\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"e", "f"}));
  // Again, with the copy made while the last line is unread.
  Append(log, "g\n");
  fs::rename(log + ".2", log + ".3");
  fs::rename(log + ".1", log + ".2");
  fs::copy_file(log, base + "/copy.tmp");
  fs::rename(base + "/copy.tmp", log + ".1");
  fs::resize_file(log, 0);
  Append(log, "h\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"g", "h"}));
  fs::resize_file(log, 0);
  Append(log, "i\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"i"}));
}

}  // namespace

namespace {

TEST(MonitorFolder, PositionsSurviveSaveAndLoad) {
  const TLogsFolder logs("save");
  const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
  auto inputs = AdvNew<TMonitorFolders>();
  inputs->Add(MakeInput(folder).Detach());
  Append(log, "a\nb\n");
  inputs->Input(0)->Pass();
  EXPECT_EQ(Drain(*inputs->Input(0)).size(), 2u);
  Append(log, "c\n");
  fs::rename(log, log + ".1");
  Append(log, "d\n");
  inputs->SaveToFile(base + "/Default.Inputs");
  auto loaded = AdvNew<TMonitorFolders>();
  loaded->LoadFromFile(base + "/Default.Inputs");
  {
    std::lock_guard lock(loaded->Input(0)->TreeLock());
    auto* file = AdvCast<TFile>(loaded->Input(0)->Folder().Inputs().Input(0));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Index(), 4);
    EXPECT_NE(file->Inode(), 0u);
    EXPECT_GT(file->Fingerprint().Length, 0);
  }
  loaded->Input(0)->Pass();
  EXPECT_EQ(Drain(*loaded->Input(0)), (std::vector<std::string>{"c", "d"}));
}

}  // namespace

namespace {

// While the program is not running the writer rotates, by copy and truncate
// and by rename: the saved positions still deliver each line once.
TEST(MonitorFolder, RotationWhileStoppedIsFollowedFromTheSavedState) {
  const TLogsFolder logs("stopped");
  const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
  std::string state = base + "/Default.Inputs";
  auto inputs = AdvNew<TMonitorFolders>();
  inputs->Add(MakeInput(folder).Detach());
  Append(log, "a\nb\n");
  inputs->Input(0)->Pass();
  EXPECT_EQ(Drain(*inputs->Input(0)), (std::vector<std::string>{"a", "b"}));
  Append(log, "c\n");
  inputs->SaveToFile(state);

  // Copy and truncate, then new lines.
  fs::copy_file(log, base + "/copy.tmp");
  fs::rename(base + "/copy.tmp", log + ".1");
  fs::resize_file(log, 0);
  Append(log, "d\n");
  inputs = AdvNew<TMonitorFolders>();
  inputs->LoadFromFile(state);
  inputs->Input(0)->Pass();
  EXPECT_EQ(Drain(*inputs->Input(0)), (std::vector<std::string>{"c", "d"}));
  Append(log, "e\n");
  inputs->SaveToFile(state);

  // Rename, and a new file under the old name that is longer than what was
  // read of the old one.
  fs::rename(log + ".1", log + ".2");
  fs::rename(log, log + ".1");
  Append(log, "fffffff\ng\n");
  inputs = AdvNew<TMonitorFolders>();
  inputs->LoadFromFile(state);
  inputs->Input(0)->Pass();
  EXPECT_EQ(Drain(*inputs->Input(0)), (std::vector<std::string>{"e", "fffffff", "g"}));
}

}  // namespace

namespace {

// The old content leaves the folder (renamed elsewhere, or copied elsewhere
// and truncated), a listing sees it go, and the program stops and starts
// again from its saved state before the content comes back as app.log.1: the
// saved departed state still carries the position, so each line comes once.
// A departed state is kept for 64 listings, counted across the restart;
// content found later is new content.
TEST(MonitorFolder, ContentThatLeftBeforeARestartGoesOnWhenItComesBack) {
  using TMove = void (*)(const std::string& log, const std::string& aside);
  const TMove rename = [](const std::string& log, const std::string& aside) {
    fs::rename(log, aside);
  };
  const TMove copyAndTruncate = [](const std::string& log, const std::string& aside) {
    fs::copy_file(log, aside);
    fs::resize_file(log, 0);
  };
  const std::vector<std::string> once{"c", "d"}, again{"a", "b", "c", "d"};
  struct Case {
    const char* name;
    TMove leave;
    int before;  // listings from the departure to the save
    int after;   // listings after the restart, before the content is back
    std::vector<std::string> expected;
  } cases[] = {
      {"rename", rename, 1, 0, once},
      {"copy and truncate", copyAndTruncate, 1, 0, once},
      // The listing that finds the content back is the 64th since it left,
      // the last one that still holds its state; one later it is gone.
      {"rename, kept 64 listings", rename, 32, 32, once},
      {"copy, aged out", copyAndTruncate, 32, 33, again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TLogsFolder logs("departed");
    const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
    const std::string aside = base + "/aside.tmp";
    std::string state = base + "/Default.Inputs";
    auto inputs = AdvNew<TMonitorFolders>();
    inputs->Add(MakeInput(folder).Detach());
    Append(log, "a\nb\n");
    inputs->Input(0)->Pass();
    EXPECT_EQ(Drain(*inputs->Input(0)), (std::vector<std::string>{"a", "b"}));
    Append(log, "c\n");
    c.leave(log, aside);
    for (int i = 0; i < c.before; ++i) inputs->Input(0)->Pass();
    EXPECT_TRUE(Drain(*inputs->Input(0)).empty());
    inputs->SaveToFile(state);
    inputs = AdvNew<TMonitorFolders>();
    inputs->LoadFromFile(state);
    for (int i = 0; i < c.after; ++i) inputs->Input(0)->Pass();
    fs::rename(aside, log + ".1");
    Append(log, "d\n");
    inputs->Input(0)->Pass();
    EXPECT_EQ(Drain(*inputs->Input(0)), c.expected);
  }
}

// Copied and truncated, and then the original deleted, all between two
// listings: the copy still goes on from where the original was read to.
TEST(MonitorFolder, ACopyWhoseOriginalIsGoneByTheListingGoesOn) {
  const TLogsFolder logs("gone");
  const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
  auto input = MakeInput(folder);
  Append(log, "a\nb\n");
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"a", "b"}));
  Append(log, "c\n");
  fs::copy_file(log, base + "/copy.tmp");
  fs::rename(base + "/copy.tmp", log + ".1");
  fs::resize_file(log, 0);
  fs::remove(log);
  input->Pass();
  EXPECT_EQ(Drain(*input), (std::vector<std::string>{"c"}));
}

}  // namespace

namespace {

// The listing sees app.log empty, or holding only the start of a line; then,
// before the pass opens it, the writer completes a line, copies app.log to
// app.log.1, truncates it and writes the next line. The open cannot tell
// that line from one appended to what the listing saw: it reads no further
// than the listing saw, and the next listing finds the copy, read first.
TEST(MonitorFolder, ContentCopiedAwayBetweenTheListingAndTheOpenWaitsForTheCopy) {
  for (const std::string start : {"", "li"}) {
    SCOPED_TRACE("app.log holding '" + start + "'");
    const TLogsFolder logs("between");
    const std::string &base = logs.Base, &folder = logs.Folder, &log = logs.Log;
    const std::string other = folder + "/other.log";
    auto input = MakeInput(folder);
    Append(log, start);
    Append(other, "");
    input->Pass();
    EXPECT_TRUE(Drain(*input).empty());
    // other.log is read before app.log: its line rotates app.log meanwhile.
    Append(other, "o1\n");
    bool rotated = false;
    input->SetHitHook([&](TMonitorFolder&, THit&) {
      if (!std::exchange(rotated, true)) {
        Append(log, std::string("line a\n").substr(start.size()));
        fs::copy_file(log, base + "/copy.tmp");
        fs::rename(base + "/copy.tmp", log + ".1");
        fs::resize_file(log, 0);
        Append(log, "line b\n");
      }
      return true;
    });
    input->Pass();
    input->Pass();
    EXPECT_TRUE(rotated);
    EXPECT_EQ(Drain(*input), (std::vector<std::string>{"o1", "line a", "line b"}));
  }
}

}  // namespace
