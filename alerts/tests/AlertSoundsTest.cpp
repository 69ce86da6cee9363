/*
 * Tests the alert sounds: how a priority maps to a sound name, how a stored file name is resolved
 * against the application folder, and when the play-sound setting applies. They also test the
 * platform sound player, which tries a list of external players in turn. Player tests use shell
 * scripts that append their name and argument to a log file, and WaitUntil polls that log and the
 * player's counters, because playing happens off the test thread.
 */
#include "alerts/AlertSounds.h"

#include <gtest/gtest.h>
#include <memory>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "alerts/EngineSettings.h"
#include "platform/Folders.h"
#include "platform/Sounds.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks the condition every 5 ms and returns false once the deadline has passed, true as soon as
// it holds.
template <class F>
bool WaitUntil(F&& condition, int seconds = 10) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(AlertSoundsTest, SoundNamesOfPriorities) {
  EXPECT_EQ(AlertSoundName(0), "Low Priority Alert");
  EXPECT_EQ(AlertSoundName(1), "Medium Priority Alert");
  EXPECT_EQ(AlertSoundName(2), "High Priority Alert");
  // Only priorities 0..2 have a sound name; any other gives an empty string.
  EXPECT_EQ(AlertSoundName(3), "");
}

TEST(AlertSoundsTest, StoredFileIsResolvedAgainstApplicationFolder) {
  auto settings = std::make_unique<TEngineSettings>();
  TAdvStringMatch& sounds = settings->Sounds();
  sounds.Add("A", "sounds\\sub\\x.wav");
  sounds.Add("B", "/usr/share/sounds/bell.wav");
  sounds.Add("C", "SoundsX.wav");
  sounds.Add("D", "Sounds/y.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "High Priority Alert", "/opt/vexa"),
            "/opt/vexa/Sounds/High.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "Input Issue Alert", "/opt/vexa/"),
            "/opt/vexa/Sounds/High.wav");
  // Backslashes become slashes and a leading sounds folder becomes Sounds under the application
  // folder. An absolute path is kept as it is, "SoundsX.wav" is not a folder prefix and is left
  // alone, and an unknown name gives "".
  EXPECT_EQ(AlertSoundFile(*settings, "A", "/app"), "/app/Sounds/sub/x.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "B", "/app"), "/usr/share/sounds/bell.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "C", "/app"), "SoundsX.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "D", "/app"), "/app/Sounds/y.wav");
  EXPECT_EQ(AlertSoundFile(*settings, "No such sound", "/app"), "");
}

TEST(AlertSoundsTest, PlaySoundSettingGovernsAlertsButNotInputIssues) {
  auto settings = std::make_unique<TEngineSettings>();
  std::vector<std::string> played;
  // The play function only records files, so the test sees which sounds would play.
  TAlertSounds sounds(*settings, "/app", [&](const std::string& file) { played.push_back(file); });
  sounds.PlayPrioritySound(0);
  sounds.PlayPrioritySound(1);
  sounds.PlayPrioritySound(5);
  settings->SetPlaySound(false);
  sounds.PlayPrioritySound(2);
  sounds.PlayInputIssueSound();
  // Priority 5 has no name and plays nothing. After SetPlaySound(false), priority 2 is skipped,
  // yet the input-issue sound still plays High.wav, hence the third entry.
  EXPECT_EQ(played, (std::vector<std::string>{"/app/Sounds/Low.wav", "/app/Sounds/Medium.wav",
                                              "/app/Sounds/High.wav"}));
}

TEST(AlertSoundsTest, ShippedSoundsLieInApplicationSoundsFolder) {
  auto settings = std::make_unique<TEngineSettings>();
  for (int priority = 0; priority < 3; ++priority) {
    const std::string file =
        AlertSoundFile(*settings, AlertSoundName(priority), platform::ExecutableFolder());
    SCOPED_TRACE(file);
    const std::string text = vexatest::ReadFileText(file);
    // A WAV file starts with "RIFF", a 4-byte size and "WAVE", followed by more header, so more
    // than 44 bytes are required.
    ASSERT_GT(text.size(), 44u);
    EXPECT_EQ(text.substr(0, 4), "RIFF");
    EXPECT_EQ(text.substr(8, 4), "WAVE");
  }
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = vexatest::MakeTempFolder("snd");
    m_sound = m_folder + "/High.wav";
    vexatest::WriteFileText(m_sound, "RIFF....WAVE");
    m_log = m_folder + "/played";
  }
  // A player that notes its argument in the log, then acts as `rest` says.
  std::string Player(const std::string& name, const std::string& rest) {
    const std::string path = m_folder + "/" + name;
    vexatest::WriteScript(path,
                          "printf '%s %s\\n' " + name + " \"$1\" >> '" + m_log + "'\n" + rest);
    return path;
  }
  std::string Log() const { return vexatest::ReadFileText(m_log); }

  std::string m_folder, m_sound, m_log;
};

TEST_F(SoundPlayerTest, DefaultPlayerFoundOnPathGetsTheFile) {
  // A fake paplay that logs only the file; with the system path hidden, the player has to find
  // this one.
  vexatest::ScopedFakeProgram paplay("paplay", "printf '%s\\n' \"$1\" >> '" + m_log + "'\n");
  paplay.HideSystemPath();
  auto settings = std::make_unique<TEngineSettings>();
  settings->Sounds().SetMatch("High Priority Alert", m_sound);
  platform::TSoundPlayer player;
  TAlertSounds sounds(*settings, "/app",
                      [&](const std::string& file) { player.PlaySoundFile(file); });
  sounds.PlayPrioritySound(2);
  ASSERT_TRUE(WaitUntil([&] { return player.Idle() && !Log().empty(); }));
  EXPECT_EQ(Log(), m_sound + "\n");
  EXPECT_EQ(player.SilentCount(), 0u);
}

TEST_F(SoundPlayerTest, FailingPlayerFallsBackToNext) {
  platform::TSoundPlayer player(
      {m_folder + "/missing-player", Player("broken", "exit 1\n"), Player("good", "exit 0\n")});
  player.PlaySoundFile(m_sound);
  ASSERT_TRUE(WaitUntil([&] { return player.Idle(); }));
  EXPECT_EQ(Log(), "broken " + m_sound + "\ngood " + m_sound + "\n");
  EXPECT_EQ(player.StartedCount(), 2u);
  EXPECT_EQ(player.SilentCount(), 0u);
  // The player that worked is asked first next time.
  player.PlaySoundFile(m_sound);
  ASSERT_TRUE(WaitUntil([&] { return player.Idle() && player.StartedCount() == 3; }));
  // Only good runs the second time, one more start, so StartedCount reaches 3.
  EXPECT_EQ(Log(), "broken " + m_sound + "\ngood " + m_sound + "\ngood " + m_sound + "\n");
}

TEST_F(SoundPlayerTest, NewSoundCutsOffTheOnePlaying) {
  // The slow player sleeps 60 s, so finishing well under 30 s shows the first sound was cut off
  // when the second came.
  platform::TSoundPlayer player({Player("slow", "exec /bin/sleep 60\n")});
  const std::string second = m_folder + "/Low.wav";
  vexatest::WriteFileText(second, "RIFF....WAVE");
  const auto start = Clock::now();
  player.PlaySoundFile(m_sound);
  ASSERT_TRUE(WaitUntil([&] { return !Log().empty(); }));
  player.PlaySoundFile(second);
  ASSERT_TRUE(WaitUntil([&] { return Log().find(second) != std::string::npos; }));
  player.Stop();
  ASSERT_TRUE(WaitUntil([&] { return player.Idle(); }));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(player.StartedCount(), 2u);
}

TEST_F(SoundPlayerTest, BurstOfRequestsNeverWaitsAndCollapses) {
  platform::TSoundPlayer player({Player("slow", "exec /bin/sleep 60\n")});
  const auto start = Clock::now();
  // All 1000 requests return within 2 s, and fewer than 1000 players start, so requests made while
  // one plays are merged.
  for (int i = 0; i < 1000; ++i) player.PlaySoundFile(m_sound);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  ASSERT_TRUE(WaitUntil([&] { return !Log().empty(); }));
  player.Stop();
  ASSERT_TRUE(WaitUntil([&] { return player.Idle(); }));
  EXPECT_LT(player.StartedCount(), 1000u);
}

TEST_F(SoundPlayerTest, SilentWhenNoPlayerWorksOrFileIsMissing) {
  // Neither player gives sound, so it ends silent once. A missing file is silent without starting
  // anything, so StartedCount stays 1.
  platform::TSoundPlayer player({m_folder + "/none", Player("broken", "exit 3\n")});
  player.PlaySoundFile(m_sound);
  ASSERT_TRUE(WaitUntil([&] { return player.Idle() && player.SilentCount() == 1; }));
  player.PlaySoundFile(m_folder + "/missing.wav");
  ASSERT_TRUE(WaitUntil([&] { return player.Idle() && player.SilentCount() == 2; }));
  EXPECT_EQ(player.StartedCount(), 1u);
}

}  // namespace
