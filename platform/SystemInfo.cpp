#include "platform/SystemInfo.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// Reads the number at `pos` and steps past one following ".".
int32_t NextNumber(const std::string& text, size_t& pos) {
  int64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = std::min<int64_t>(value * 10 + (text[pos] - '0'), INT32_MAX);
    ++pos;
  }
  if (pos < text.size() && text[pos] == '.') ++pos;
  return int32_t(value);
}

}  // namespace

bool SystemVersion(TSystemVersion& version) {
  version = TSystemVersion();
  utsname names{};
  if (uname(&names) != 0) return false;
  version.Name = names.sysname;
  version.Release = names.release;
  size_t pos = 0;
  version.Major = NextNumber(version.Release, pos);
  version.Minor = NextNumber(version.Release, pos);
  version.Build = NextNumber(version.Release, pos);
  return true;
}

std::string LocaleName() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    if (value && *value) break;
    value = nullptr;
  }
  if (!value) return "C";
  std::string locale = value;
  locale = locale.substr(0, locale.find_first_of(".@"));
  return locale.empty() ? "C" : locale;
}

namespace {

// The locale a category follows, as the C library picks it; empty for the
// C library's own (unset, "C", "POSIX", "C.UTF-8" and the like).
std::string CategoryLocale(const char* variable) {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", variable, "LANG"}) {
    value = getenv(name);
    if (value && *value) break;
    value = nullptr;
  }
  if (!value) return {};
  const std::string locale = value;
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  if (base == "C" || base == "POSIX") return {};
  return locale;
}

// One item of a locale object, or empty.
std::string Item(nl_item item, locale_t locale) {
  const char* text = nl_langinfo_l(item, locale);
  return text ? text : "";
}

}  // namespace

TLocaleFormats ReadLocaleFormats() {
  TLocaleFormats formats;
  // A locale object of its own: the process's C locale (which the program
  // never changes, so that no other text depends on it) stays as it is.
  if (std::string name = CategoryLocale("LC_TIME"); !name.empty()) {
    if (locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), locale_t(0))) {
      formats.HasTime = true;
      formats.Time = name;
      formats.DateFormat = Item(D_FMT, locale);
      formats.TimeFormat = Item(T_FMT, locale);
      formats.TimeAmPmFormat = Item(T_FMT_AMPM, locale);
      freelocale(locale);
    }
  }
  if (std::string name = CategoryLocale("LC_NUMERIC"); !name.empty()) {
    if (locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t(0))) {
      formats.HasNumeric = true;
      formats.Numeric = name;
      formats.DecimalPoint = Item(RADIXCHAR, locale);
      formats.ThousandsSeparator = Item(THOUSEP, locale);
      freelocale(locale);
    }
  }
  return formats;
}

std::string ComputerName() {
  struct utsname names {};
  if (uname(&names) != 0) return {};
  return names.nodename;
}

}  // namespace platform
