// TEngineSettings: the preferences that the engine, the triggers, the alerts
// and the tracking log read: the session threshold, retention and its purge
// cut-off, the failed-input retry time, sounds, the tracking log, and the
// display units with the number, size and duration formatters that alert
// e-mails and trigger descriptions use.
//
// A value type: the application's settings object (TSettings) holds one as
// its base part and stores its fields in the settings file among its own;
// the engine and the alerts hold a pointer to it and never see the rest.
// Copying copies the owned lists too.
//
// Thread safety: user-interface thread only; the engine's processing runs on
// that thread too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/AdvFormats.h"
#include "core/AdvObjects.h"
#include "core/AdvStringMatches.h"
#include "core/AdvStrings.h"

// Unit for byte counts ("Size").
constexpr uint8_t kSizeBytes = 0;
constexpr uint8_t kSizeKilobytes = 1;
constexpr uint8_t kSizeMegabytes = 2;
constexpr uint8_t kSizeGigabytes = 3;
constexpr uint8_t kSizeUnitCount = 4;

// Unit for elapsed times ("Duration").
constexpr uint8_t kDurationClock = 0;  // H:M:S
constexpr uint8_t kDurationHours = 1;
constexpr uint8_t kDurationMinutes = 2;
constexpr uint8_t kDurationSeconds = 3;
constexpr uint8_t kDurationMilliseconds = 4;
constexpr uint8_t kDurationUnitCount = 5;

// Display names for the options dialog (long) and for column captions and
// values (short); a unit out of range reads as the default unit.
std::string_view SizeUnitLongName(uint8_t unit);
std::string_view SizeUnitShortName(uint8_t unit);
// 1, 1024, 1048576, 1073741824.
int64_t SizeUnitDivisor(uint8_t unit);
std::string_view DurationUnitLongName(uint8_t unit);
std::string_view DurationUnitShortName(uint8_t unit);
// Milliseconds per unit; 0 for H:M:S, which is written as a clock.
int64_t DurationUnitDivisor(uint8_t unit);

// "PurgeMode".
constexpr uint8_t kPurgeByAge = 0;        // older than "PurgeAge"
constexpr uint8_t kPurgeBeforeToday = 1;  // older than the start of the current day

// "TrackingLogFilterMode".
constexpr uint8_t kTrackAll = 0;
constexpr uint8_t kTrackListedUsers = 1;
constexpr uint8_t kTrackListedDepartments = 2;

// The keys of "Sounds": the three alert priorities (0 Low, 1 Medium, 2 High)
// and input issues.
constexpr const char* kSoundKeyLow = "Low Priority Alert";
constexpr const char* kSoundKeyMedium = "Medium Priority Alert";
constexpr const char* kSoundKeyHigh = "High Priority Alert";
constexpr const char* kSoundKeyInputIssue = "Input Issue Alert";

// The file a sound key has by default: "Sounds\\Low.wav", "Sounds\\Medium.wav"
// and "Sounds\\High.wav" for the priorities, the high one for input issues;
// empty for any other key.
std::string DefaultSoundValue(std::string_view key);

class TEngineSettings {
 public:
  // Every field at its default.
  TEngineSettings();
  TEngineSettings(const TEngineSettings& other);
  TEngineSettings& operator=(const TEngineSettings& other);
  ~TEngineSettings();

  // Puts every field here to its default.
  void SetEngineDefaults();

  // --- User lists
  // Active and idle users by most recent activity rather than by name.
  bool SortRecent() const { return m_sortRecent; }
  void SetSortRecent(bool value) { m_sortRecent = value; }

  // --- Units; a stored value out of range reads as the default unit
  uint8_t SizeUnit() const { return m_size; }
  void SetSizeUnit(uint8_t unit) { m_size = unit < kSizeUnitCount ? unit : kSizeKilobytes; }
  uint8_t DurationUnit() const { return m_duration; }
  void SetDurationUnit(uint8_t unit) {
    m_duration = unit < kDurationUnitCount ? unit : kDurationClock;
  }

  // --- Activity and retention
  // Session threshold in seconds.
  int64_t Threshold() const { return m_threshold; }
  void SetThreshold(int64_t seconds) { m_threshold = seconds; }
  // Milliseconds of data kept when PurgeMode is kPurgeByAge.
  int64_t PurgeAge() const { return m_purgeAge; }
  void SetPurgeAge(int64_t milliseconds) { m_purgeAge = milliseconds; }
  uint8_t PurgeMode() const { return m_purgeMode; }
  void SetPurgeMode(uint8_t mode) { m_purgeMode = mode; }
  uint32_t FailedInputRetryTime() const { return m_failedInputRetryTime; }
  void SetFailedInputRetryTime(uint32_t seconds) { m_failedInputRetryTime = seconds; }

  // --- Sounds
  bool PlaySound() const { return m_playSound; }
  void SetPlaySound(bool value) { m_playSound = value; }
  // Sound file by key (see the kSoundKey names).
  TAdvStringMatch& Sounds() const { return *m_sounds; }
  // The value stored for alert priority 0..2 (Low, Medium, High); empty for
  // another priority or a missing key.
  std::string SoundForPriority(int priority) const;
  // The value stored for input issues; empty when missing.
  std::string InputIssueSound() const;

  // --- Tracking log
  uint8_t TrackingLogFilterMode() const { return m_trackingLogFilterMode; }
  void SetTrackingLogFilterMode(uint8_t mode) { m_trackingLogFilterMode = mode; }
  TAdvStrings& TrackingLogFilterCriteria() const { return *m_trackingLogFilterCriteria; }
  bool TrackingLogActivity() const { return m_trackingLogActivity; }
  void SetTrackingLogActivity(bool value) { m_trackingLogActivity = value; }
  bool TrackingLogAlerts() const { return m_trackingLogAlerts; }
  void SetTrackingLogAlerts(bool value) { m_trackingLogAlerts = value; }
  const std::string& TrackingLogLocation() const { return m_trackingLogLocation; }
  void SetTrackingLogLocation(const std::string& folder) { m_trackingLogLocation = folder; }
  bool TrackingLogPerUser() const { return m_trackingLogPerUser; }
  void SetTrackingLogPerUser(bool value) { m_trackingLogPerUser = value; }

  // --- Formatting, by the units above and the format settings
  // Separators the formatters use; the program's fixed defaults at first.
  const TAdvFormatSettings& FormatSettings() const { return m_format; }
  void SetFormatSettings(const TAdvFormatSettings& format) { m_format = format; }

  // A count with thousands separators and no decimals.
  std::string FormatCount(int64_t count) const;
  // Milliseconds in the Duration unit: hours with 3 decimals, minutes with
  // 2, seconds with 1, milliseconds with none, or the clock form
  // "hh:mm:ss" (hours not limited) where anything under a second reads
  // "< 00:00:01".
  std::string FormatElapsed(int64_t milliseconds) const;
  std::string FormatElapsedSeconds(int64_t seconds) const;
  // FormatElapsedSeconds and, unless the unit is H:M:S, a blank and the
  // short unit.
  std::string FormatElapsedSecondsWithUnit(int64_t seconds) const;
  // Bytes in the Size unit with as many decimals as the unit's number.
  std::string FormatSize(int64_t bytes) const;
  // FormatSize, a blank and the short unit.
  std::string FormatSizeWithUnit(int64_t bytes) const;
  // "<caption> (<short duration unit>)", e.g. "Elapsed (H:M:S)".
  std::string ElapsedCaption(std::string_view caption) const;
  // "<caption> (<short size unit>)", e.g. "Size (KB)".
  std::string SizeCaption(std::string_view caption) const;

  // --- Purge cut-off at `now` (a local date-time; the program's clock when
  // not given). By age: now less PurgeAge; before today: today's midnight;
  // any other mode: the zero date (nothing purged).
  double PurgeCutoff() const;
  double PurgeCutoff(double now) const;
  // The same instant in whole seconds on the date-time scale.
  int64_t PurgeCutoffSeconds() const;
  int64_t PurgeCutoffSeconds(double now) const;

 protected:
  // Stored by the settings object in its own field order.
  bool m_sortRecent;
  uint8_t m_size;
  uint8_t m_duration;
  int64_t m_threshold;
  bool m_playSound;
  TAdvRef<TAdvStringMatch> m_sounds;  // the owned lists are never null
  int64_t m_purgeAge;
  uint8_t m_purgeMode;
  uint8_t m_trackingLogFilterMode;
  TAdvRef<TAdvStrings> m_trackingLogFilterCriteria;
  bool m_trackingLogActivity;
  bool m_trackingLogAlerts;
  std::string m_trackingLogLocation;
  bool m_trackingLogPerUser;
  uint32_t m_failedInputRetryTime;
  TAdvFormatSettings m_format = DefaultFormatSettings();
};
