/*
 * Checks AdvFormat's printf-like format rules and the mapping from C-library locale formats to
 * TAdvFormatSettings. The checks cover width and precision, argument indexes and `*` arguments,
 * and the separators taken from the settings. Mismatched formats must raise one fixed EAdvFormat
 * message. The locale tests first build TLocaleFormats by hand. They then read the machine's
 * locale through environment variables, skipping when de_DE.UTF-8 is absent.
 */
#include "core/AdvFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/AdvDates.h"
#include "platform/SystemInfo.h"
#include "testing/TestFiles.h"

namespace {

struct TFormatCase {
  const char* Format;
  std::string Expected;
  std::initializer_list<TAdvFormatArg> Args;
};

// Among the cases: precision sets the minimum number of digits after the sign, so -5 gives -05. %u
// of int -1 depends on the argument's width: 32 bits give 4294967295, and an int64 gives the full
// 64 bits. %f and %n default to two decimals. %g gives at most 15 significant digits and uses
// exponents outside a plain range (1E-5, 1E20). %e uses a three-digit exponent. After %1:s, a
// plain %s takes the next argument, "c". A negative `*` width aligns left.
TEST(AdvFormat, FollowsTheFormatRules) {
  const std::string text = "text";
  const TFormatCase cases[] = {
      {"plain", "plain", {}},
      {"100%%", "100%", {}},
      {"%d", "42", {42}},
      {"%d", "-42", {-42}},
      {"%.2d", "05", {5}},
      {"%.2d", "-05", {-5}},
      {"%.2d", "123", {123}},
      {"%5d|%-5d|", "   42|42   |", {42, 42}},
      {"%5.3d", "  007", {7}},
      {"%d", "-9223372036854775808", {std::numeric_limits<int64_t>::min()}},
      {"%d", "18446744073709551615", {std::numeric_limits<uint64_t>::max()}},
      {"%u", "4294967295", {-1}},
      {"%u", "18446744073709551615", {int64_t(-1)}},
      {"%x", "FF", {255}},
      {"%.4x", "00FF", {255}},
      {"%x", "FFFFFFFF", {-1}},
      {"%X", "ABC", {uint32_t(0xabc)}},
      {"%s", "text", {text}},
      {"%s|%s|%s", "a|b|c", {"a", std::string_view("b"), 'c'}},
      {"%.2s", "te", {"text"}},
      {"%6s|%-6s|", "  text|text  |", {"text", "text"}},
      {"%s", "", {static_cast<const char*>(nullptr)}},
      {"%f", "3.14", {3.14159}},
      {"%.0f", "2", {2.5}},  // ties to even
      {"%.3f", "-1.500", {-1.5}},
      {"%.2f", "0.00", {-0.001}},
      {"%f", "2.00", {2}},
      {"%n", "1,234,567.89", {1234567.891}},
      {"%.0n", "1,000", {1000}},
      {"%.1n", "-999.5", {-999.5}},
      {"%.0n", "100", {100}},
      {"%n", "123,456.00", {int64_t(123456)}},
      {"%g", "0.1", {0.1}},
      {"%g", "0.333333333333333", {1.0 / 3}},
      {"%g", "1234567", {1234567.0}},
      {"%g", "0", {0.0}},
      {"%g", "-2.5", {-2.5}},
      {"%g", "0.0001", {0.0001}},
      {"%g", "1E-5", {0.00001}},
      {"%g", "1.5E-10", {1.5e-10}},
      {"%g", "100000000000000", {1e14}},
      {"%g", "1E20", {1e20}},
      {"%.3g", "1.23E5", {123456.0}},
      {"%g", "NAN", {std::nan("")}},
      {"%g", "-INF", {-std::numeric_limits<double>::infinity()}},
      {"%e", "1.23450000000000E+003", {1234.5}},
      {"%.3e", "-1.50E-007", {-1.5e-7}},
      {"%1:s %0:s", "b a", {"a", "b"}},
      {"%1:s %s", "b c", {"a", "b", "c"}},
      {"%1:.2d%0:s%2:.2d%0:s%3:.2d", "25:01:01", {":", 25, 1, 1}},
      {"%*d|%-*d|", "   7|7   |", {4, 7, 4, 7}},
      {"%.*f", "1.500", {3, 1.5}},
      {"%*d", "7   ", {-4, 7}},
      {"%5s%%", "   ab%", {"ab"}},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(AdvFormat(c.Format, c.Args), c.Expected) << c.Format;
}

TEST(AdvFormat, SeparatorsComeFromTheSettings) {
  TAdvFormatSettings settings;
  settings.DecimalSeparator = ",";
  settings.ThousandSeparator = ".";
  // The separators are swapped: ',' marks decimals and '.' groups thousands.
  EXPECT_EQ(AdvFormat(settings, "%n", {1234567.5}), "1.234.567,50");
  EXPECT_EQ(AdvFormat(settings, "%g|%f|%e", {0.25, 0.25, 0.25}), "0,25|0,25|2,50000000000000E-001");
  // An empty thousand separator means no grouping at all.
  settings.ThousandSeparator = "";
  EXPECT_EQ(AdvFormat(settings, "%.0n", {1234567}), "1234567");
}

TEST(AdvFormat, RejectsMismatchesWithAClearError) {
  const struct {
    const char* Format;
    std::initializer_list<TAdvFormatArg> Args;
  } cases[] = {
      {"%d", {"text"}}, {"%d", {1.5}}, {"%x", {'c'}},        {"%s", {42}},
      {"%f", {"x"}},    {"%d", {}},    {"%d %d", {1}},       {"%5:d", {1}},
      {"%", {1}},       {"%5", {1}},   {"%q", {1}},          {"%*d", {"x", 1}},
      {"%.", {1}},      {"%-", {1}},   {"%999999999d", {1}}, {"%:d", {1}},
  };
  for (const auto& c : cases) {
    try {
      AdvFormat(c.Format, c.Args);
      ADD_FAILURE() << "no error for " << c.Format;
    } catch (const EAdvFormat& e) {
      // Every mismatch gives the same message, which carries the format text.
      EXPECT_EQ(e.Message(),
                std::string("Format '") + c.Format + "' invalid or incompatible with argument");
      EXPECT_TRUE(e.IsClassByName("EAdvanced"));
    }
  }
}

// The locale's formats as the C library states them, read into this
// program's patterns and separators.
TEST(LocaleFormats, AreReadIntoPatternsAndSeparators) {
  struct TCase {
    const char* Name;
    const char* Date;
    const char* Time;
    const char* Decimal;
    const char* Thousands;
    // 2024-03-05 14:07:09 and 1234567.891 with "%.2n" as they read then.
    std::string DateTime;
    std::string Number;
  };
  const TCase cases[] = {
      {"de_DE", "%d.%m.%Y", "%T", ",", ".", "05.03.2024 14:07:09", "1.234.567,89"},
      {"en_US", "%m/%d/%Y", "%r", ".", ",", "03/05/2024 02:07:09 PM", "1,234,567.89"},
      {"en_GB", "%d/%m/%y", "%T", ".", ",", "05/03/24 14:07:09", "1,234,567.89"},
      {"fi_FI", "%d.%m.%Y", "%H.%M.%S", ",", "\u00a0", "05.03.2024 14.07.09",
       "1\u00a0234\u00a0567,89"},
      {"ja_JP", "%Y\u5e74%m\u6708%d\u65e5", "%H\u6642%M\u5206%S\u79d2", ".", ",",
       "2024\u5e7403\u670805\u65e5 14\u664207\u520609\u79d2", "1,234,567.89"},
      {"it_CH", "%d.%m.%Y", "%H:%M:%S", ".", "'", "05.03.2024 14:07:09", "1'234'567.89"},
      {"literal", "%e de %B de %Y", "%Hh%M", ",", "", "5 de March de 2024 14h07", "1234567,89"},
  };
  // Every case formats the same moment and number.
  const double when = EncodeDateTime(2024, 3, 5, 14, 7, 9);
  for (const TCase& c : cases) {
    platform::TLocaleFormats locale;
    locale.HasTime = locale.HasNumeric = true;
    locale.DateFormat = c.Date;
    locale.TimeFormat = c.Time;
    // Only en_US's "%r" uses this AM/PM pattern.
    locale.TimeAmPmFormat = "%I:%M:%S %p";
    locale.DecimalPoint = c.Decimal;
    locale.ThousandsSeparator = c.Thousands;
    const TAdvFormatSettings settings = FormatSettingsFromLocale(locale);
    EXPECT_EQ(DateTimeText(when, settings), c.DateTime) << c.Name;
    EXPECT_EQ(AdvFormat(settings, "%.2n", {1234567.891}), c.Number) << c.Name;
  }
  // The date and time separators come along (error texts, elapsed times).
  platform::TLocaleFormats german;
  german.HasTime = true;
  german.DateFormat = "%d.%m.%Y";
  german.TimeFormat = "%H.%M.%S";
  // Only the time category was read, so the separators come from the patterns, and the decimal
  // separator keeps its default.
  const TAdvFormatSettings settings = FormatSettingsFromLocale(german);
  EXPECT_EQ(settings.DateSeparator, ".");
  EXPECT_EQ(settings.TimeSeparator, ".");
  // 90061000 ms is 90061 s, that is 25 hours, 1 minute and 1 second, giving "25.01.01".
  EXPECT_EQ(ElapsedText(90061000, settings), "25.01.01");
  EXPECT_EQ(settings.DecimalSeparator, ".");  // LC_NUMERIC was not read

  // Nothing read, or patterns without a field: the fixed defaults stay.
  platform::TLocaleFormats none;
  none.HasTime = true;
  none.DateFormat = "date";
  // A pattern with no field, or nothing read at all, leaves the fixed defaults.
  EXPECT_EQ(DateTimeText(when, FormatSettingsFromLocale(none)), "05/03/2024 14:07:09");
  EXPECT_EQ(DateTimeText(when, FormatSettingsFromLocale({})), "05/03/2024 14:07:09");
}

// The machine's settings follow LC_ALL, LC_TIME, LC_NUMERIC and LANG as the
// C library does; the C locale (the tests' own) keeps the fixed defaults.
TEST(LocaleFormats, TheMachineSettingsFollowTheUsersLocale) {
  const double when = EncodeDateTime(2024, 3, 5, 14, 7, 9);
  {
    const TAdvFormatSettings settings = MachineFormatSettings();  // LC_ALL=C
    EXPECT_EQ(DateTimeText(when, settings), "05/03/2024 14:07:09");
    EXPECT_EQ(AdvFormat(settings, "%.1n", {1234.5}), "1,234.5");
  }
  // LC_ALL is emptied so that LC_TIME and LC_NUMERIC take effect separately.
  vexatest::ScopedEnv all("LC_ALL", "");
  vexatest::ScopedEnv lang("LANG", "C.UTF-8");
  vexatest::ScopedEnv time("LC_TIME", "de_DE.UTF-8");
  vexatest::ScopedEnv numeric("LC_NUMERIC", "POSIX");
  if (!platform::ReadLocaleFormats().HasTime)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  const TAdvFormatSettings settings = MachineFormatSettings();
  EXPECT_EQ(DateTimeText(when, settings), "05.03.2024 14:07:09");
  EXPECT_EQ(AdvFormat(settings, "%.1n", {1234.5}), "1,234.5");  // numbers: POSIX
  vexatest::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  // LC_ALL overrides the POSIX LC_NUMERIC.
  EXPECT_EQ(AdvFormat(MachineFormatSettings(), "%.1n", {1234.5}), "1.234,5");
  vexatest::ScopedEnv missing("LC_ALL", "xx_YY.UTF-8");  // not installed
  // A locale that is not installed falls back to the fixed defaults.
  EXPECT_EQ(DateTimeText(when, MachineFormatSettings()), "05/03/2024 14:07:09");
}

}  // namespace
