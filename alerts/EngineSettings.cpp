/*
 * Holds the unit tables behind the size and duration names, the formatters that render counts,
 * sizes and elapsed times in the chosen units, the purge cut-off and the default sounds. Unit
 * look-ups map an out-of-range code to the default unit, so a bad stored value never indexes past
 * a table. Each formatter reads the current unit and m_format on every call. The cut-off is taken
 * from a date-time in days, either as a fraction or as whole seconds that saturate instead of
 * overflowing. Copying makes fresh owned lists and copies their contents.
 */
#include "alerts/EngineSettings.h"

#include <cmath>

#include "core/AdvDates.h"

namespace {

// One row per unit: the long name, the short name, and how many bytes or milliseconds one unit
// holds.
struct TUnitNames {
  std::string_view Long;
  std::string_view Short;
  int64_t Divisor;
};

// Indexed by the kSize codes, so the rows must follow the order of the constants.
constexpr TUnitNames kSizeUnits[kSizeUnitCount] = {
    {"Bytes", "B", 1},
    {"Kilobytes", "KB", 1024},
    {"Megabytes", "MB", 1048576},
    {"Gigabytes", "GB", 1073741824},
};

// Row 0 is the clock form; its divisor 0 is only returned by DurationUnitDivisor, and
// FormatElapsed does not divide by any of these divisors.
constexpr TUnitNames kDurationUnits[kDurationUnitCount] = {
    {"H:M:S", "H:M:S", 0},    {"Hours", "Hrs", 3600000},   {"Minutes", "Mns", 60000},
    {"Seconds", "Sec", 1000}, {"Milliseconds", "Msec", 1},
};

const TUnitNames& SizeUnit(uint8_t unit) {
  // Example: a stored unit 7 reads as Kilobytes.
  return kSizeUnits[unit < kSizeUnitCount ? unit : kSizeKilobytes];
}
const TUnitNames& DurationUnit(uint8_t unit) {
  return kDurationUnits[unit < kDurationUnitCount ? unit : kDurationClock];
}

// Whole seconds of a date-time, rounded half to even; 0 for no finite number.
int64_t RoundedSeconds(double dateTime) {
  // Days times 86400 gives seconds, rounded by the current rounding mode; example: 0.5 days gives
  // 43200.
  const double seconds = std::nearbyint(dateTime * 86400.0);
  if (!std::isfinite(seconds)) return 0;
  // Out-of-range values saturate, since converting them to int64_t would be undefined.
  if (seconds >= 9.2e18) return INT64_MAX;
  if (seconds <= -9.2e18) return INT64_MIN;
  return int64_t(seconds);
}

}  // namespace

std::string_view SizeUnitLongName(uint8_t unit) {
  return SizeUnit(unit).Long;
}
std::string_view SizeUnitShortName(uint8_t unit) {
  return SizeUnit(unit).Short;
}
int64_t SizeUnitDivisor(uint8_t unit) {
  return SizeUnit(unit).Divisor;
}
std::string_view DurationUnitLongName(uint8_t unit) {
  return DurationUnit(unit).Long;
}
std::string_view DurationUnitShortName(uint8_t unit) {
  return DurationUnit(unit).Short;
}
int64_t DurationUnitDivisor(uint8_t unit) {
  return DurationUnit(unit).Divisor;
}

std::string TEngineSettings::FormatCount(int64_t count) const {
  return AdvFormat(m_format, "%.0n", {count});
}

std::string TEngineSettings::FormatElapsed(int64_t milliseconds) const {
  // Example: 5400000 ms reads as 1.500 in hours, 90.00 in minutes and 5400.0 in seconds.
  switch (m_duration) {
    case kDurationHours:
      return AdvFormat(m_format, "%.3n", {double(milliseconds) / 3600000.0});
    case kDurationMinutes:
      return AdvFormat(m_format, "%.2n", {double(milliseconds) / 60000.0});
    case kDurationSeconds:
      return AdvFormat(m_format, "%.1n", {double(milliseconds) / 1000.0});
    case kDurationMilliseconds:
      return AdvFormat(m_format, "%.0n", {milliseconds});
    default:
      // Under a second (a negative duration included) there is nothing to
      // show in whole seconds.
      if (milliseconds < 1000) return "< " + ElapsedText(1000, m_format);
      return ElapsedText(milliseconds, m_format);
  }
}

std::string TEngineSettings::FormatElapsedSeconds(int64_t seconds) const {
  int64_t milliseconds;
  // The product saturates at INT64_MIN or INT64_MAX instead of overflowing.
  if (__builtin_mul_overflow(seconds, int64_t(1000), &milliseconds))
    milliseconds = seconds < 0 ? INT64_MIN : INT64_MAX;
  return FormatElapsed(milliseconds);
}

std::string TEngineSettings::FormatElapsedSecondsWithUnit(int64_t seconds) const {
  std::string text = FormatElapsedSeconds(seconds);
  // The clock form needs no unit after it.
  if (m_duration != kDurationClock) {
    text += ' ';
    text += DurationUnitShortName(m_duration);
  }
  return text;
}

std::string TEngineSettings::FormatSize(int64_t bytes) const {
  // The decimal count is the unit code itself: Bytes 0, KB 1, MB 2, GB 3. Example: 3145728 bytes
  // in MB builds "%.2n" and shows 3.00.
  const std::string format = AdvFormat("%%.%dn", {int32_t(m_size)});
  return AdvFormat(m_format, format, {double(bytes) / double(SizeUnitDivisor(m_size))});
}

std::string TEngineSettings::FormatSizeWithUnit(int64_t bytes) const {
  std::string text = FormatSize(bytes);
  text += ' ';
  text += SizeUnitShortName(m_size);
  return text;
}

std::string TEngineSettings::ElapsedCaption(std::string_view caption) const {
  std::string text(caption);
  text += " (";
  text += DurationUnitShortName(m_duration);
  text += ')';
  return text;
}

std::string TEngineSettings::SizeCaption(std::string_view caption) const {
  std::string text(caption);
  text += " (";
  text += SizeUnitShortName(m_size);
  text += ')';
  return text;
}

// ---------------------------------------------------------------------------

double TEngineSettings::PurgeCutoff() const {
  return PurgeCutoff(AdvNow());
}
int64_t TEngineSettings::PurgeCutoffSeconds() const {
  return PurgeCutoffSeconds(AdvNow());
}

double TEngineSettings::PurgeCutoff(double now) const {
  switch (m_purgeMode) {
    case kPurgeByAge:
      // PurgeAge is in milliseconds and the date-time in days; the default 86400000 moves the
      // cut-off back exactly one day.
      return now - double(m_purgeAge) / double(kMillisecondsPerDay);
    case kPurgeBeforeToday:
      // Dropping the fraction gives midnight at the start of now's day for a non-negative
      // date-time.
      return std::trunc(now);
    default:
      return 0;
  }
}

int64_t TEngineSettings::PurgeCutoffSeconds(double now) const {
  switch (m_purgeMode) {
    case kPurgeByAge: {
      int64_t cutoff;
      // Seconds less the whole seconds of the age, dropping any remainder under a second; on
      // overflow the result saturates on the side the subtraction was heading. Example: now 1.0
      // and age 86400000 give 86400 - 86400 = 0.
      if (__builtin_sub_overflow(RoundedSeconds(now), m_purgeAge / 1000, &cutoff))
        cutoff = m_purgeAge > 0 ? INT64_MIN : INT64_MAX;
      return cutoff;
    }
    case kPurgeBeforeToday:
      return RoundedSeconds(std::trunc(now));
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------

namespace {

void AddDefaultSounds(TAdvStringMatch& sounds) {
  // Cleared first, so the map ends with just the four default keys.
  sounds.Clear();
  for (const char* key : {kSoundKeyLow, kSoundKeyMedium, kSoundKeyHigh, kSoundKeyInputIssue})
    sounds.Add(key, DefaultSoundValue(key));
}

}  // namespace

std::string DefaultSoundValue(std::string_view key) {
  // Keys match only when equal character for character.
  if (key == kSoundKeyLow) return "Sounds\\Low.wav";
  if (key == kSoundKeyMedium) return "Sounds\\Medium.wav";
  if (key == kSoundKeyHigh || key == kSoundKeyInputIssue) return "Sounds\\High.wav";
  return {};
}

TEngineSettings::TEngineSettings()
    : m_sounds(AdvNew<TAdvStringMatch>()), m_trackingLogFilterCriteria(AdvNew<TAdvStrings>()) {
  SetEngineDefaults();
}

// Makes its own empty lists first, so that operator= copies into them instead of sharing the other
// object's lists.
TEngineSettings::TEngineSettings(const TEngineSettings& other)
    : m_sounds(AdvNew<TAdvStringMatch>()), m_trackingLogFilterCriteria(AdvNew<TAdvStrings>()) {
  *this = other;
}

TEngineSettings::~TEngineSettings() = default;

TEngineSettings& TEngineSettings::operator=(const TEngineSettings& other) {
  if (&other == this) return *this;
  m_sortRecent = other.m_sortRecent;
  m_size = other.m_size;
  m_duration = other.m_duration;
  m_threshold = other.m_threshold;
  m_playSound = other.m_playSound;
  // Contents go into this object's own list objects; the references are not reassigned, so two
  // settings never share a list.
  m_sounds->Assign(*other.m_sounds);
  m_purgeAge = other.m_purgeAge;
  m_purgeMode = other.m_purgeMode;
  m_trackingLogFilterMode = other.m_trackingLogFilterMode;
  m_trackingLogFilterCriteria->Assign(*other.m_trackingLogFilterCriteria);
  m_trackingLogActivity = other.m_trackingLogActivity;
  m_trackingLogAlerts = other.m_trackingLogAlerts;
  m_trackingLogLocation = other.m_trackingLogLocation;
  m_trackingLogPerUser = other.m_trackingLogPerUser;
  m_failedInputRetryTime = other.m_failedInputRetryTime;
  m_format = other.m_format;
  return *this;
}

void TEngineSettings::SetEngineDefaults() {
  m_sortRecent = true;
  m_size = kSizeKilobytes;
  m_duration = kDurationClock;
  // The session threshold is 300 seconds, the failed-input retry 60 seconds, and 86400000 ms keeps
  // one day of data.
  m_threshold = 300;
  m_playSound = true;
  AddDefaultSounds(*m_sounds);
  m_purgeAge = 86400000;
  m_purgeMode = kPurgeByAge;
  m_trackingLogFilterMode = kTrackAll;
  m_trackingLogFilterCriteria->Clear();
  m_trackingLogActivity = false;
  m_trackingLogAlerts = false;
  m_trackingLogLocation.clear();
  m_trackingLogPerUser = false;
  m_failedInputRetryTime = 60;
}

std::string TEngineSettings::SoundForPriority(int priority) const {
  static const char* const kKeys[] = {kSoundKeyLow, kSoundKeyMedium, kSoundKeyHigh};
  // Priorities outside 0..2 return empty rather than indexing past kKeys.
  if (priority < 0 || priority > 2) return {};
  const int index = m_sounds->IndexByKey(kKeys[priority]);
  // A key missing from the map gives an empty string, not the default file.
  return index < 0 ? std::string() : m_sounds->GetValue(index);
}

std::string TEngineSettings::InputIssueSound() const {
  const int index = m_sounds->IndexByKey(kSoundKeyInputIssue);
  return index < 0 ? std::string() : m_sounds->GetValue(index);
}
