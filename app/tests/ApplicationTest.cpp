/*
 * Drives the application object through start-up, saving, timed ticks and shutdown against a
 * private home folder and a fresh temporary common data folder, then checks the files it leaves
 * and the messages its windows received. MakeApp wires each app to a recording windows object, the
 * program path and the common folder. Tests that read settings, monitors or paths first call
 * Prepare or Initialise, and each app is ended with Finalise. Restart tests build a second app on
 * the same home, so whatever the first app saved is exactly what the second one loads.
 */
#include "app/Vexas.h"

#include <gtest/gtest.h>

#include "activity/Users.h"
#include "app/ConsoleWindows.h"
#include "app/Settings.h"
#include "app/tests/VexaTestSupport.h"
#include "classify/Aliases.h"
#include "core/AdvDates.h"
#include "core/AdvPaths.h"
#include "engine/Monitors.h"
#include "mail/EmailSettings.h"
#include "mail/EmailTasks.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "platform/Autostart.h"
#include "platform/Clock.h"
#include "platform/SystemInfo.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using apptest::TPrivateHome;
using apptest::TRecordingWindows;
using vexatest::ReadFileText;
using vexatest::WriteFileText;

// Fixture giving each test its own home folder and its own common data folder, so no test sees
// files written by another.
class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterVexaClasses();
    // The trailing slash is needed because tests join file names straight onto this path, as in
    // m_common + "Default.Profiles".
    m_common = vexatest::MakeTempFolder("common") + "/";
  }

  // Builds an app that is not started yet; the caller keeps the windows object alive for as long
  // as the app uses it, since only its address is handed over.
  TAdvRef<TVexa> MakeApp(TRecordingWindows& windows) {
    TAdvRef<TVexa> app = AdvNew<TVexa>();
    app->SetParameters({"/opt/vexa/bin/vexa-monitor"});
    app->SetWindows(&windows);
    app->SetCommonDataFolder(m_common);
    return app;
  }

  // Supplies Root, SettingsFolder and StateFolder, the places the tests expect the app to use and
  // compare its paths against.
  TPrivateHome m_home;
  std::string m_common;
};

TEST_F(ApplicationTest, FirstStartCopiesTheMachineDefaultsOnceAndLaysOutTheFolders) {
  // The shipped profiles from the source tree are copied into the common folder, where a first
  // start looks for machine defaults.
  const std::string profiles = ReadFileText(vexatest::SourceDir() + "/share/vexa/Default.Profiles");
  ASSERT_FALSE(profiles.empty());
  WriteFileText(m_common + "Default.Profiles", profiles);
  std::filesystem::create_directories(m_common + "Samples");
  WriteFileText(m_common + "Samples/access.log", "sample");
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    ASSERT_TRUE(app->Prepare());
    // FirstRun holds because no settings file existed yet in the private home.
    EXPECT_TRUE(app->FirstRun());
    EXPECT_EQ(app->SettingsFolder(), m_home.SettingsFolder());
    EXPECT_EQ(app->DataPaths().Path("State"), m_home.StateFolder());
    EXPECT_EQ(app->DataPaths().Path("Default Profiles"), m_home.SettingsFolder());
    EXPECT_EQ(app->Paths().Path("Triggers"), m_home.Root + "/Documents/Varnex/Vexa 2.2/Triggers/");
    EXPECT_TRUE(FolderExists(m_home.StateFolder()));
    EXPECT_EQ(ReadFileText(m_home.SettingsFolder() + "Default.Profiles"), profiles);
    EXPECT_EQ(ReadFileText(m_home.Root + "/Documents/Varnex/Vexa 2.2/access.log"), "sample");
    // The splash texts of the start-up steps, in order.
    const std::vector<std::string> expected = {
        "Starting Vexa 2.2...", "Loading settings...", "Preparing Loaders...",
        "Checking application folders...", "Restoring state..."};
    ASSERT_GE(windows.Texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(windows.Texts.begin(), windows.Texts.begin() + 5), expected);
    // Only the last text is fixed; any number of other texts may come between the first five and
    // it.
    EXPECT_EQ(windows.Texts.back(), "Vexa 2.2 ready...");
    app->Finalise();
  }
  // The user's copy is the user's: a later start copies nothing over it.
  WriteFileText(m_common + "Default.Profiles", "changed");
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  // A second start in the same home is no longer a first run, so the changed common file written
  // just before must not reach the user's copy.
  ASSERT_TRUE(app->Prepare());
  EXPECT_EQ(ReadFileText(m_home.SettingsFolder() + "Default.Profiles"), profiles);
  app->Finalise();
}

TEST_F(ApplicationTest, AStartThatFailsSavesNothing) {
  // A first run leaves settings and state behind.
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    // Terminating before Execute lets the run go through start-up and exit at once, which leaves
    // the settings and state files that the next lines read.
    app->Terminate();
    ASSERT_EQ(app->Execute(), 0);
  }
  const std::string settings = ReadFileText(m_home.SettingsFolder() + "Vexa22.Settings");
  const std::string users = ReadFileText(m_home.StateFolder() + "Default.Users");
  ASSERT_FALSE(settings.empty());
  ASSERT_FALSE(users.empty());

  // Another instance holds the hit file: the second start fails at the
  // engine and must write nothing.
  TRecordingWindows holderWindows;
  // The holder is prepared but never executed; LockInstance alone is enough to make a second app's
  // engine fail to open its files.
  TAdvRef<TVexa> holder = MakeApp(holderWindows);
  ASSERT_TRUE(holder->Prepare());
  ASSERT_TRUE(holder->LockInstance());

  TRecordingWindows windows;
  TAdvRef<TVexa> second = MakeApp(windows);
  // Status 1 marks a failed start, as opposed to the 0 of a normal run.
  EXPECT_EQ(second->Execute(), 1);
  ASSERT_FALSE(windows.Errors.empty());
  // rfind with position 0 is a prefix test; the file name after the cause is left unchecked.
  EXPECT_EQ(windows.Errors.back().rfind(
                "Error: Vexa 2.2 was unable to open the temporary data files used for monitoring "
                "log files\r\nThis may occur if Vexa 2.2 is already running.\r\n\r\nUnable to "
                "open file [11: The file is in use by another process]: ",
                0),
            0u)
      << windows.Errors.back();
  // StartedCalled staying false shows the windows were never told the app had started.
  EXPECT_FALSE(windows.StartedCalled);
  // Byte-for-byte equality with the earlier contents proves the failed start rewrote neither file.
  EXPECT_EQ(ReadFileText(m_home.SettingsFolder() + "Vexa22.Settings"), settings);
  EXPECT_EQ(ReadFileText(m_home.StateFolder() + "Default.Users"), users);
  holder->Finalise();
}

TEST_F(ApplicationTest, ADamagedStateFileIsKeptAsBadAndTheStartGoesOn) {
  std::filesystem::create_directories(m_home.StateFolder());
  WriteFileText(m_home.StateFolder() + "Default.Inputs", "not a state file");
  WriteFileText(m_home.StateFolder() + "Default.Users", "neither");
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  app->Terminate();
  EXPECT_EQ(app->Execute(), 0);
  EXPECT_EQ(ReadFileText(m_home.StateFolder() + "Default.Inputs.bad"), "not a state file");
  EXPECT_EQ(ReadFileText(m_home.StateFolder() + "Default.Users.bad"), "neither");
  // At least two problems are expected, one for each damaged file written above.
  EXPECT_EQ(app->LoadProblems().size() >= 2, true);
}

// A state file that cannot be written (a folder stands in its place) is
// shown as an error; the other files are written all the same. The periodic
// save does not show the same failure again, the full save does.
TEST_F(ApplicationTest, AFileThatCannotBeSavedIsShownAndTheOthersAreSaved) {
  // A folder with a child under the Users file's name stops the file from being written, and the
  // child keeps the folder from simply being replaced.
  std::filesystem::create_directories(m_home.StateFolder() + "Default.Users/in the way");
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Initialise());
  std::filesystem::remove(m_home.StateFolder() + "Default.Inputs");
  // Start-up messages are cleared so that every later count covers the saves alone.
  windows.Errors.clear();

  app->SaveState();
  ASSERT_EQ(windows.Errors.size(), 1u);
  EXPECT_NE(windows.Errors[0].find("Default.Users"), std::string::npos) << windows.Errors[0];
  EXPECT_EQ(app->SaveProblems().size(), 1u);
  EXPECT_TRUE(FileExists(m_home.StateFolder() + "Default.Inputs"));
  // A second periodic save that fails the same way adds no new error.
  app->SaveState();
  EXPECT_EQ(windows.Errors.size(), 1u);

  // The full save shows the failure again, with the same text as the first time.
  app->SaveAll();
  ASSERT_EQ(windows.Errors.size(), 2u);
  EXPECT_EQ(windows.Errors[1], windows.Errors[0]);
  EXPECT_TRUE(FileExists(m_home.SettingsFolder() + "Vexa22.Settings"));

  // Room again: the problems are over, the failed saves stay counted.
  std::filesystem::remove_all(m_home.StateFolder() + "Default.Users");
  // Once the obstacle is gone the save succeeds and the problem list empties; the three earlier
  // failed attempts (two periodic saves and one full save) stay in FailedSaves.
  app->SaveState();
  EXPECT_TRUE(app->SaveProblems().empty());
  EXPECT_EQ(app->FailedSaves(), 3);
  app->Finalise();
}

// A damaged configuration file is kept aside and the shipped table stands
// in for it, so the run does not go on without triggers (and save that).
TEST_F(ApplicationTest, ADamagedConfigurationFileIsKeptAsideAndTheShippedOneUsed) {
  const std::string shipped = ReadFileText(vexatest::SourceDir() + "/share/vexa/Default.Triggers");
  ASSERT_FALSE(shipped.empty());
  WriteFileText(m_common + "Default.Triggers", shipped);
  std::filesystem::create_directories(m_home.SettingsFolder());
  // The first 3000 bytes of the shipped table give a truncated file that cannot be read as a whole
  // table.
  WriteFileText(m_home.SettingsFolder() + "Default.Triggers", shipped.substr(0, 3000));
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  EXPECT_EQ(ReadFileText(m_home.SettingsFolder() + "Default.Triggers.bad"),
            shipped.substr(0, 3000));
  ASSERT_FALSE(windows.Errors.empty());
  EXPECT_NE(windows.Errors.back().find("the shipped Default.Triggers is used instead"),
            std::string::npos)
      << windows.Errors.back();
  // The count is that of the shipped table from the common folder, used in place of the damaged
  // user file.
  EXPECT_EQ(app->Monitor().Triggers().Count(), 5);
  app->Finalise();
}

// Alias entries that cannot name anything are named to the user once at
// start-up, and the save at exit writes them back.
TEST_F(ApplicationTest, AliasEntriesThatCannotNameAnythingAreToldOnceAndKept) {
  std::filesystem::create_directories(m_home.SettingsFolder());
  const std::string file = m_home.SettingsFolder() + "Default.UserNames";
  // The CDATA of the first pattern ends at its first "]]>", so the pattern is "pc-[7", with an
  // unclosed bracket; the second is a single space and the third a wildcard pattern that can
  // match.
  WriteFileText(
      file,
      "<object name=\"Aliases\" classname=\"TAliases\">\r\n"
      "  <item name=\"Item[0]\">\r\n"
      "    <object name=\"Object\" classname=\"TAlias\">\r\n"
      "      <string name=\"Name\"><![CDATA[Lab]]></string>\r\n"
      "      <item name=\"Item[0]\"><string name=\"String\"><![CDATA[pc-[7]]></string>"
      "</item>\r\n"
      "      <item name=\"Item[1]\"><string name=\"String\"><![CDATA[ ]]></string></item>\r\n"
      "      <item name=\"Item[2]\"><string name=\"String\"><![CDATA[pc-*]]></string>"
      "</item>\r\n"
      "    </object>\r\n"
      "  </item>\r\n"
      "</object>\r\n");
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    ASSERT_TRUE(app->Prepare());
    // Counts the messages naming both bad entries; exactly one such message must exist, so they
    // are reported together and only once.
    int told = 0;
    for (const std::string& error : windows.Errors)
      if (error.find("Default.UserNames\" holds 2 alias entries that cannot name anything: "
                     "the pattern 'pc-[7' of 'Lab' (") != std::string::npos &&
          error.find("; a blank pattern of 'Lab'.") != std::string::npos)
        ++told;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(windows.Errors);
    // The one usable pattern still works: "pc-12" matches "pc-*" and gives the alias name.
    EXPECT_EQ(app->Monitor().UserNames().Lookup("pc-12"), "Lab");
    app->Finalise();
  }
  // Read after Finalise, so this is what the exit save wrote: all three patterns, the unusable
  // ones included.
  const std::string saved = ReadFileText(file);
  EXPECT_NE(saved.find("<![CDATA[pc-[7]]>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<![CDATA[ ]]>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<![CDATA[pc-*]]>"), std::string::npos) << saved;
}

// The settings carry the machine's formats from start-up on, whatever the
// settings file held: the console's lines (and the e-mails) follow them.
TEST_F(ApplicationTest, TheSettingsWriteDatesAndNumbersAsTheMachinesLocale) {
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    app->Terminate();
    // The first run writes its settings file under whatever locale the test process runs with.
    ASSERT_EQ(app->Execute(), 0);  // a settings file written in the C locale
  }
  // Switches the locale for the rest of the test; ScopedEnv restores the old value when it leaves
  // scope.
  vexatest::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  // No time format from the locale means it is not installed, and the expected texts below could
  // not come out.
  if (!platform::ReadLocaleFormats().HasTime)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  EXPECT_FALSE(app->FirstRun());
  const TSettings& settings = app->Settings();
  // The date comes out day first, separated by dots, though the settings file was written under
  // another locale.
  EXPECT_EQ(DateTimeText(EncodeDateTime(2024, 3, 5, 14, 7, 9), settings.FormatSettings()),
            "05.03.2024 14:07:09");
  // The expected text follows from the arguments: 1536000 / 1024 = 1500 KB, shown with a comma
  // decimal; 1234.4 hits/s rounds to 1234, shown with a dot thousands separator; and 1536000 /
  // 51200 = 30 seconds to go.
  EXPECT_EQ(TConsoleWindows::ProgressLine(settings, 1536000, 1234.4, 51200.0),
            "1.500,0 KB left, 1.234 hits/s, 00:00:30 to go");
  app->Finalise();
}

TEST_F(ApplicationTest, AFirstStartWithoutTheShippedDefaultsSaysSo) {
  // Points the common folder at a path that is never created, so no shipped defaults can be found.
  m_common = m_home.Root + "/not-installed/";
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  ASSERT_FALSE(windows.Errors.empty());
  // The message is expected to be the first error, naming the folder that was searched.
  EXPECT_EQ(windows.Errors.front(), "Vexa 2.2: The shipped defaults were not found in '" +
                                        m_common +
                                        "': Vexa 2.2 starts without the shipped triggers, "
                                        "profiles and aliases");
  // With nothing shipped, the start goes on with an empty trigger table.
  EXPECT_EQ(app->Monitor().Triggers().Count(), 0);
  app->Finalise();
}

TEST_F(ApplicationTest, ADamagedSettingsFileKeepsTheDefaultsAndIsKeptAside) {
  std::filesystem::create_directories(m_home.SettingsFolder());
  // A settings file cut off inside a tag cannot be parsed.
  WriteFileText(m_home.SettingsFolder() + "Vexa22.Settings", "<object class=\"Vexa\"><broken");
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  // A settings file existed, so this is not a first run even though its contents could not be
  // used.
  EXPECT_FALSE(app->FirstRun());
  // The threshold equals that of a freshly made settings object, showing the defaults were kept.
  EXPECT_EQ(app->Settings().Threshold(), AdvNew<TSettings>()->Threshold());
  EXPECT_EQ(ReadFileText(m_home.SettingsFolder() + "Vexa22.Settings.bad"),
            "<object class=\"Vexa\"><broken");
  app->Finalise();
}

// One flipped byte in a state or settings file costs the changes since the
// save before it, not the whole file: the previous generation is read, and
// the user is told which file, which generation and what was lost.
TEST_F(ApplicationTest, AFlippedByteCostsOnlyWhatChangedSinceTheSaveBefore) {
  const std::string inputs = m_home.StateFolder() + "Default.Inputs";
  const std::string settings = m_home.SettingsFolder() + "Vexa22.Settings";
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    ASSERT_TRUE(app->Prepare());
    TAdvRef<TMonitorFolder> input = AdvNew<TMonitorFolder>();
    input->SetFolder(new TFolder(m_home.Root + "/logs"));
    app->Monitor().Inputs().Add(input.Detach());
    app->Settings().SetThreshold(4321);
    // Two saves of each file leave a previous generation beside the current one, which the next
    // start falls back on.
    for (int generation = 0; generation < 2; ++generation) {
      app->SaveState();
      app->SaveSettingsFile();
    }
    app->Finalise();
  }
  ASSERT_TRUE(FileExists(inputs + ".previous"));
  ASSERT_TRUE(FileExists(settings + ".previous"));
  for (const std::string& name : {inputs, settings}) {
    std::string bytes = ReadFileText(name);
    // XOR with 0x40 flips a single bit of the first byte, enough to make the file unreadable.
    bytes[0] = char(bytes[0] ^ 0x40);
    WriteFileText(name, bytes);
  }

  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  // Both the input and the threshold were already in the previous generation, so nothing the test
  // set is lost.
  EXPECT_EQ(app->Monitor().Inputs().Count(), 1);
  EXPECT_EQ(app->Settings().Threshold(), 4321);
  EXPECT_TRUE(FileExists(inputs + ".bad"));
  EXPECT_TRUE(FileExists(settings + ".bad"));
  // Finds a message that names the file, says its previous generation was loaded, and states what
  // was lost.
  const auto told = [&](const std::string& file, const std::string& lost) {
    for (const std::string& error : windows.Errors)
      if (error.find("the previous generation of \"" + file + "\" saved ") != std::string::npos &&
          error.find(" was loaded instead: " + lost) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(told(inputs, "the inputs added or changed since then"));
  EXPECT_TRUE(told(settings, "the settings changed since then"));
  app->Finalise();
}

// Read positions from the save before the last are read again from there:
// the tracking log goes back to that save with them, and a damaged hit
// index gives way to its own previous generation; both are told.
TEST_F(ApplicationTest, TheSaveBeforeTakesTheTrackingLogAndTheHitIndexBackWithIt) {
  const std::string inputs = m_home.StateFolder() + "Default.Inputs";
  const std::string index = m_home.StateFolder() + "Default.Index";
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    ASSERT_TRUE(app->Initialise());
    TAdvRef<TMonitorFolder> input = AdvNew<TMonitorFolder>();
    input->SetFolder(new TFolder(m_home.Root + "/logs"));
    // The input is disabled, so it reads no logs and its read positions stay as saved.
    input->SetEnabled(false);
    app->Monitor().Inputs().Add(input.Detach());
    for (int generation = 0; generation < 2; ++generation) app->SaveState();
    app->Finalise();
  }
  // Both the inputs file and the hit index must have a previous generation before being damaged.
  for (const std::string& name : {inputs, index}) {
    ASSERT_TRUE(FileExists(name + ".previous")) << name;
    std::string bytes = ReadFileText(name);
    bytes[0] = char(bytes[0] ^ 0x40);
    WriteFileText(name, bytes);
  }
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Initialise());
  const auto told = [&](const std::string& text) {
    for (const std::string& error : windows.Errors)
      if (error.find(text) != std::string::npos) return true;
    return false;
  };
  // Falling back to the older inputs file also cuts the tracking log back, so read positions and
  // logged data stay in step.
  EXPECT_TRUE(told("The tracking log was cut back to the previous generation of \"" + inputs +
                   "\" to match the inputs' read positions"));
  EXPECT_TRUE(told("the previous generation of \"" + index + "\" saved "));
  // The damaged index is kept beside the file as .bad.
  EXPECT_TRUE(FileExists(index + ".bad"));
  app->Finalise();
}

TEST_F(ApplicationTest, SettingsAndFolderTableSurviveARestart) {
  {
    TRecordingWindows windows;
    TAdvRef<TVexa> app = MakeApp(windows);
    ASSERT_TRUE(app->Prepare());
    app->Settings().SetThreshold(4321);
    app->Paths().SetPath("Sounds", m_home.Root + "/my-sounds");
    app->SaveSettingsFile();
    app->Finalise();
  }
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  EXPECT_EQ(app->Settings().Threshold(), 4321);
  EXPECT_EQ(app->Paths().Path("Sounds"), m_home.Root + "/my-sounds/");
  // The settings file saved by the first app exists, so the restart is not a first run.
  EXPECT_FALSE(app->FirstRun());
  app->Finalise();
}

TEST_F(ApplicationTest, TheTimerRefreshesEveryHalfSecondAndSavesEveryFiveMinutesEvenWhenSuspended) {
  // The tick counter starts 2000 ms below the top of a 32-bit count, so it wraps after 2000 ms of
  // simulated time.
  platform::TManualClock clock(1'700'000'000'000, 0xFFFFFFFFu - 2000);
  // Every clock reading in the app now comes from this manual clock until it is reset at the end.
  platform::SetCurrentClock(&clock);
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Initialise());
  // Suspending does not stop the refreshes or saves counted below.
  app->ToggleSuspend();
  EXPECT_TRUE(app->Suspended());
  EXPECT_EQ(app->SuspendText(), "&Unsuspend");
  const std::string state = m_home.StateFolder() + "Default.Inputs";
  // With this file removed, its reappearance marks a state save.
  std::filesystem::remove(state);
  // Advances the clock, runs one tick and returns how many refreshes have happened in total so
  // far.
  const auto tickAfter = [&](int64_t milliseconds) {
    clock.Advance(milliseconds);
    app->Tick();
    return windows.Refreshes;
  };

  EXPECT_EQ(tickAfter(0), 0);
  EXPECT_EQ(tickAfter(499), 0);
  // 500 ms after the first tick, the half-second interval is reached.
  EXPECT_EQ(tickAfter(1), 1);
  EXPECT_EQ(tickAfter(1000), 2);
  EXPECT_FALSE(FileExists(state));
  // The tick counter wraps: an immediate refresh and state save.
  EXPECT_EQ(tickAfter(1000), 3);
  EXPECT_TRUE(FileExists(state));
  std::filesystem::remove(state);
  // Then the normal intervals again.
  EXPECT_EQ(tickAfter(299'999), 4);
  EXPECT_FALSE(FileExists(state));
  EXPECT_EQ(tickAfter(1), 4);
  EXPECT_TRUE(FileExists(state));
  // A tick counter that went backwards refreshes at once.
  clock.SetTickCount(5);
  EXPECT_EQ(tickAfter(0), 5);

  app->ToggleSuspend();
  EXPECT_EQ(app->SuspendText(), "&Suspend");
  // Terminate before Finalise ends the app as a normal exit would.
  app->Terminate();
  app->Finalise();
  platform::SetCurrentClock(nullptr);
}

// A crash replays what was read since the last save: once the inputs have
// worked off a backlog that took at least CatchUpSaveAfter, the read
// positions are saved at once, not at the next five-minute save. The
// threshold is set at both ends, so the test does not depend on how fast
// this machine reads.
TEST_F(ApplicationTest, ABacklogWorkedOffIsSavedAtOnce) {
  const std::string logs = m_home.Root + "/logs/";
  std::filesystem::create_directories(logs);
  // Appends lines in the proxy log format, with client addresses cycling through five values and a
  // distinct URL on each line.
  const auto append = [&](int count) {
    std::ofstream log(logs + "access.log", std::ios::app);
    for (int i = 0; i < count; ++i)
      log << "1700000000.000     5 10.0.0." << (i % 5 + 1)
          << " TCP_MISS/200 1234 GET http://www.example.com/" << i
          << " - DIRECT/192.0.2.1 text/html\n";
  };
  append(500);
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Prepare());
  TMonitor& monitor = app->Monitor();
  TAdvRef<TMonitorFolder> input = AdvNew<TMonitorFolder>();
  input->SetFolder(new TFolder(logs));
  // A short timer makes the input read often, so the loop below finishes quickly.
  input->SetTimer(10);
  // The loader is looked up by name among the loaded loader classes; an empty result means its
  // module was not found.
  TAdvClass squid = monitor.LoaderClasses().GetByName("Squid");
  ASSERT_NE(squid, nullptr) << "loader module not found";
  input->SetLoader(AdvCreate<TLoader>(squid).Detach());
  monitor.Inputs().Add(input.Detach());
  ASSERT_TRUE(app->StartMonitoring());
  const std::string state = m_home.StateFolder() + "Default.Inputs";
  // Every line read is either accepted or filtered, so the sum counts the lines taken.
  const auto taken = [&] { return monitor.Counters().Accepted + monitor.Counters().Filtered; };
  // Ticks until every line was taken and the inputs know they caught up
  // (the save, if any, comes with that tick).
  const auto workOff = [&](int64_t lines) {
    // The state file is removed first, so finding it afterwards proves a save happened while
    // working off.
    std::filesystem::remove(state);
    // The deadline keeps a stuck reader from hanging the test; the result then reports failure
    // instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(taken() == lines && monitor.CaughtUp()) &&
           std::chrono::steady_clock::now() < deadline) {
      app->Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more tick, because the save comes with the tick that notices the inputs have caught up.
    app->Tick();
    return taken() == lines && monitor.CaughtUp();
  };

  // With a zero threshold, any backlog at all counts as long enough to save at once.
  app->SetCatchUpSaveAfter(0);
  ASSERT_TRUE(workOff(500));
  EXPECT_TRUE(FileExists(state));

  // A backlog worked off quicker than the threshold waits for the regular
  // save.
  app->SetCatchUpSaveAfter(UINT32_MAX);
  append(100);
  ASSERT_TRUE(workOff(600));
  EXPECT_FALSE(FileExists(state));
  app->Terminate();
  app->Finalise();
}

TEST_F(ApplicationTest, RunAtLogonWritesTheQuotedProgramPathAndRemovesIt) {
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  // A folder with a space shows the program path being quoted in the command.
  app->SetApplicationFolder("/opt/my vexa/bin");
  app->SetLogonArguments("run");
  EXPECT_FALSE(app->IsRunAtLogon());
  app->SetRunAtLogon(true);
  EXPECT_TRUE(app->IsRunAtLogon());
  std::string command;
  // The autostart entry is read back under the executable's name to check the exact command
  // stored.
  ASSERT_TRUE(platform::ReadAutostart(TVexa::kExeName, command));
  EXPECT_EQ(command, "\"/opt/my vexa/bin/vexa-monitor\" run");
  app->SetRunAtLogon(false);
  EXPECT_FALSE(app->IsRunAtLogon());
}

TEST_F(ApplicationTest, StoredOptionsMakeTheirFoldersAndReachTheMailDispatcher) {
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  ASSERT_TRUE(app->Initialise());
  TAdvRef<TPaths> defaults = AdvNew<TPaths>();
  // Fills a fresh path table with the defaults, to compare with the app's folders.
  app->DefaultUserFolders(*defaults);
  EXPECT_EQ(defaults->Path("Sounds"), app->ApplicationFolder() + "Sounds/");
  // The defaults and the app's current user folders agree on Triggers, since nothing was changed
  // yet.
  EXPECT_EQ(defaults->Path("Triggers"), app->UserFolders().Path("Triggers"));

  const std::string moved = m_home.Root + "/moved/Triggers";
  app->UserFolders().SetPath("Triggers", moved);
  auto* emails = AdvCast<TEmailSettings>(app->Settings().Emails());
  ASSERT_NE(emails, nullptr);
  emails->SetServer("relay.test");
  emails->SetPort(2525);
  // Applying the changed options makes the moved folder and hands the new server and port to the
  // mail dispatcher.
  app->OptionsChanged();
  EXPECT_TRUE(FolderExists(moved));
  ASSERT_NE(app->EmailDispatcher(), nullptr);
  EXPECT_EQ(app->EmailDispatcher()->Account()->Server, "relay.test");
  EXPECT_EQ(app->EmailDispatcher()->Account()->Port, 2525);
  app->Finalise();
}

TEST_F(ApplicationTest, SystemInfoNamesTheLoaderLast) {
  TRecordingWindows windows;
  TAdvRef<TVexa> app = MakeApp(windows);
  const std::string info = app->SystemInfo();
  // A prefix test: the text starts with the OS field.
  EXPECT_EQ(info.rfind("OS: ", 0), 0u);
  // Fields after the first each begin after a carriage return.
  EXPECT_NE(info.find("\rComputer: "), std::string::npos);
  EXPECT_NE(info.find("\rTimezone: "), std::string::npos);
  EXPECT_NE(info.find("\rLanguage: "), std::string::npos);
  // The text from the last "Loader: " to the end is exactly that field and its carriage return, so
  // nothing follows it.
  EXPECT_EQ(info.substr(info.rfind("Loader: ")), "Loader: Varnex\r");
}

}  // namespace
