// What the program can tell about the system it runs on: the kernel's name
// and version, and the user's locale.
//
// Thread safety: safe from any thread while nobody changes the environment.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct TSystemVersion {
  std::string Name;     // "Linux"
  std::string Release;  // the full release text, e.g. "6.1.0-18-amd64"
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;  // the third number of the release
};

// False when the system does not answer (the fields stay empty and zero).
bool SystemVersion(TSystemVersion& version);

// The machine's network name (the node name); empty when unknown.
std::string ComputerName();

// The user's locale for messages (LC_ALL, else LC_MESSAGES, else LANG)
// without its code set or modifier, e.g. "en_US"; "C" when none is set.
std::string LocaleName();

// What the user's locale says about writing dates, times and numbers, in the
// C library's own terms. A category is taken from LC_ALL, else its own
// variable (LC_TIME, LC_NUMERIC), else LANG; a category set to nothing, to
// "C" or "POSIX" (any code set), or to a locale that is not installed, is
// not read (its Has flag stays false), so the caller keeps its own defaults.
struct TLocaleFormats {
  bool HasTime = false;
  std::string Time;            // LC_TIME's name, e.g. "de_DE.UTF-8"
  std::string DateFormat;      // strftime pattern of the date, e.g. "%d.%m.%Y"
  std::string TimeFormat;      // strftime pattern of the time, e.g. "%T"
  std::string TimeAmPmFormat;  // the 12-hour pattern that "%r" stands for
  bool HasNumeric = false;
  std::string Numeric;             // LC_NUMERIC's name
  std::string DecimalPoint;        // e.g. ","
  std::string ThousandsSeparator;  // e.g. "."; may be empty
};
TLocaleFormats ReadLocaleFormats();

}  // namespace platform
