/*
 * Formats values into text with a printf-like pattern, and derives format settings from the
 * machine's locale. FormatSettingsFromLocale passes the locale's strftime date and time formats
 * through ReadStrftime, which splits them into field and literal parts, and PatternOf, which
 * rebuilds them in this program's pattern terms with one shared separator. AdvFormat builds a
 * TFormatter over the settings, format and arguments. Run copies literal text and sends each
 * specifier through Specifier, Convert and Emit. Arguments are used in order through m_next, and
 * an "index:" prefix moves it.
 */
#include "core/AdvFormats.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "platform/SystemInfo.h"

ADV_EXCEPTION_IMPL(EAdvFormat, EAdvanced)

const TAdvFormatSettings& DefaultFormatSettings() {
  // A function-local static is built once, on the first call, and every caller shares that one
  // object.
  static const TAdvFormatSettings kDefaults;
  return kDefaults;
}

// ---------------------------------------------------------------------------
// The locale's formats

namespace {

// A strftime pattern read as a run of fields (in this program's pattern
// terms) and the literal texts between them.
struct TPatternPart {
  bool Field = false;
  bool Numeric = false;  // a number: day, month, year, hour, minute, second
  std::string Text;      // the field's pattern, or the literal text
};

// Joining neighbouring literals makes all the text between two fields a single part, which
// PatternOf compares as a whole. For example "%d. %m" gives dd, ". ", mm.
void AddLiteral(std::vector<TPatternPart>& parts, std::string_view text) {
  if (text.empty()) return;
  if (!parts.empty() && !parts.back().Field)
    parts.back().Text.append(text);
  else
    parts.push_back({false, false, std::string(text)});
}

// `depth` limits expansion of composite conversions. %r at depth 0 expands at depth 1; if the
// locale's am/pm format holds %r again, that copy reaches depth 2 and is dropped, so recursion
// cannot run away.
void ReadStrftime(std::string_view format, std::string_view ampm, int depth,
                  std::vector<TPatternPart>& parts) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      AddLiteral(parts, format.substr(i, 1));
      continue;
    }
    // Flags, a width and the E and O modifiers change nothing here.
    ++i;
    while (i < format.size() && std::string_view("_-0^#").find(format[i]) != std::string_view::npos)
      ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
    // A '%' at the end of the format, or followed only by flags and width, ends the scan and adds
    // nothing.
    if (i >= format.size()) break;
    // Name fields (month and day names, am/pm) are marked non-numeric, so text beside them never
    // counts as the date or time separator.
    const auto field = [&](const char* text, bool numeric = true) {
      parts.push_back({true, numeric, text});
    };
    const auto nested = [&](std::string_view inner) {
      if (depth < 2) ReadStrftime(inner, ampm, depth + 1, parts);
    };
    switch (format[i]) {
      case 'd':
        field("dd");
        break;
      case 'e':
        field("d");
        break;
      case 'm':
        field("mm");
        break;
      case 'Y':
        field("yyyy");
        break;
      case 'y':
        field("yy");
        break;
      case 'b':
      case 'h':
        field("mmm", false);
        break;
      case 'B':
        field("mmmm", false);
        break;
      case 'a':
        field("ddd", false);
        break;
      case 'A':
        field("dddd", false);
        break;
      case 'H':
      case 'I':
        field("hh");
        break;
      case 'k':
      case 'l':
        field("h");
        break;
      case 'M':
        field("nn");
        break;
      case 'S':
        field("ss");
        break;
      case 'p':
      case 'P':
        field("am/pm", false);
        break;
      case 'T':
        nested("%H:%M:%S");
        break;
      case 'R':
        nested("%H:%M");
        break;
      case 'r':
        // %r takes the locale's own am/pm time format when it has one, and otherwise a 12-hour
        // form.
        nested(ampm.empty() ? std::string_view("%I:%M:%S %p") : ampm);
        break;
      case 'D':
        nested("%m/%d/%y");
        break;
      case 'F':
        nested("%Y-%m-%d");
        break;
      case 'n':
      case 't':
        AddLiteral(parts, " ");
        break;
      case '%':
        AddLiteral(parts, "%");
        break;
      default:
        // Other conversions add nothing, so the literals around them merge into one part.
        break;  // nothing this program writes
    }
  }
}

// A literal as pattern text: quoted where a character of it would be read
// as a field or a separator.
std::string QuotedLiteral(const std::string& text) {
  // Letters would read as fields, '/' and ':' as separators, and quotes as quoting, so any of
  // these forces quoting. A plain " " stays as it is.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == ':' || c == '\'' ||
           c == '"';
  });
  if (plain) return text;
  // Single quotes are used unless the text contains one; "h" becomes "'h'".
  const char quote = text.find('\'') == std::string::npos ? '\'' : '"';
  std::string quoted(1, quote);
  for (char c : text)
    if (c != quote) quoted += c;  // a text holding both quotes loses one kind
  quoted += quote;
  return quoted;
}

// The pattern of a strftime format; `separator` becomes the text between
// its numeric fields when that text is the same everywhere, and is then
// written as `token` ("/" for dates, ":" for times). Empty for a format
// without any field.
std::string PatternOf(std::string_view format, std::string_view ampm, char token,
                      std::string& separator) {
  std::vector<TPatternPart> parts;
  ReadStrftime(format, ampm, 0, parts);
  std::string between;
  bool same = true, found = false;
  // Only literals with a numeric field on each side are candidates. The first sets `between`, and
  // any different one clears `same`. For "%d.%m.%Y" the result is "dd/mm/yyyy" with separator ".";
  // for "%d/%m-%Y" it is "dd'/'mm-yyyy".
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    if (parts[i].Field || !parts[i - 1].Numeric || !parts[i + 1].Numeric) continue;
    if (!found) {
      between = parts[i].Text;
      found = true;
    } else if (parts[i].Text != between) {
      same = false;
    }
  }
  const bool useToken = found && same;
  std::string pattern;
  bool anyField = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    const TPatternPart& part = parts[i];
    if (part.Field) {
      pattern += part.Text;
      anyField = true;
    } else if (useToken && part.Text == between && i > 0 && i + 1 < parts.size() &&
               parts[i - 1].Numeric && parts[i + 1].Numeric) {
      pattern += token;
    } else {
      pattern += QuotedLiteral(part.Text);
    }
  }
  // A format with no field leaves `separator` unchanged and returns empty, so the caller keeps its
  // default.
  if (!anyField) return {};
  if (useToken) separator = between;
  return pattern;
}

}  // namespace

// Starts from the defaults and replaces each part only when the locale provides it.
TAdvFormatSettings FormatSettingsFromLocale(const platform::TLocaleFormats& locale) {
  TAdvFormatSettings settings = DefaultFormatSettings();
  if (locale.HasTime) {
    // The separator is seeded with the current value, so a format whose separators differ keeps
    // the default separator.
    std::string separator = settings.DateSeparator;
    if (std::string date = PatternOf(locale.DateFormat, locale.TimeAmPmFormat, '/', separator);
        !date.empty()) {
      settings.ShortDateFormat = date;
      settings.DateSeparator = separator;
    }
    separator = settings.TimeSeparator;
    if (std::string time = PatternOf(locale.TimeFormat, locale.TimeAmPmFormat, ':', separator);
        !time.empty()) {
      settings.LongTimeFormat = time;
      settings.TimeSeparator = separator;
    }
  }
  if (locale.HasNumeric) {
    // An empty decimal point keeps the default.
    if (!locale.DecimalPoint.empty()) settings.DecimalSeparator = locale.DecimalPoint;
    // An empty thousands separator is the locale's word: no grouping (and
    // one that would read as the decimal point is no separator either).
    settings.ThousandSeparator =
        locale.ThousandsSeparator == settings.DecimalSeparator ? "" : locale.ThousandsSeparator;
  }
  return settings;
}

TAdvFormatSettings MachineFormatSettings() {
  return FormatSettingsFromLocale(platform::ReadLocaleFormats());
}

namespace {

// Width and precision above this are refused as malformed: no message needs
// them, and a runaway number must not turn into a huge allocation.
constexpr int kMaxFieldSize = 100000;
// Digits beyond these carry no information for a double.
constexpr int kMaxDecimals = 18;
constexpr int kMaxSignificant = 18;

// The message quotes the whole format; it does not point at the failing specifier.
[[noreturn]] void Invalid(std::string_view format) {
  throw EAdvFormat(
      std::string("Format '").append(format).append("' invalid or incompatible with argument"));
}

std::string UnsignedText(uint64_t value, int base) {
  char buffer[32];
  // 32 characters hold any uint64 in the bases 10 and 16 that are passed here (at most 20 digits).
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::string text(buffer, end);
  // Hex digits are upper case: 255 becomes "FF".
  if (base == 16)
    for (char& c : text)
      if (c >= 'a' && c <= 'f') c = char(c - 32);
  return text;
}

// Splits the output of to_chars for a finite value into sign and digits.
struct TDecimal {
  bool Negative = false;
  std::string Whole;     // digits before the point
  std::string Fraction;  // digits after it
  int Exponent = 0;      // scientific form only
};

// With decimals 0 to 18, the output of to_chars fits 512 characters. With 0 decimals it has no
// point and Fraction stays empty. For example, -1.5 with 2 decimals gives Negative, Whole "1" and
// Fraction "50".
TDecimal FixedDigits(double value, int decimals) {
  char buffer[512];  // the largest double has 309 whole digits
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view text(buffer, size_t(end - buffer));
  TDecimal result;
  if (!text.empty() && text[0] == '-') {
    result.Negative = true;
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  result.Whole = std::string(text.substr(0, point));
  if (point != std::string_view::npos) result.Fraction = std::string(text.substr(point + 1));
  return result;
}

// `significant` digits in d.ddd form with a decimal exponent.
TDecimal ScientificDigits(double value, int significant) {
  char buffer[64];
  // `significant - 1` decimals after the leading digit. For 1234.5 with 3 digits, "1.23e+03" gives
  // Whole "1", Fraction "23" and Exponent 3.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific, significant - 1);
  std::string_view text(buffer, size_t(end - buffer));
  TDecimal result;
  if (!text.empty() && text[0] == '-') {
    result.Negative = true;
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  result.Whole = std::string(mantissa.substr(0, 1));
  // A mantissa of one digit has no point, so Fraction stays empty.
  if (mantissa.size() > 2) result.Fraction = std::string(mantissa.substr(2));
  // The '+' of the exponent is skipped because from_chars for integers does not accept a leading
  // plus.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                  result.Exponent);
  return result;
}

// Lets a value that rounds to zero drop its sign: -0.001 with 2 decimals prints "0.00".
bool AllZero(const TDecimal& d) {
  return std::all_of(d.Whole.begin(), d.Whole.end(), [](char c) { return c == '0'; }) &&
         std::all_of(d.Fraction.begin(), d.Fraction.end(), [](char c) { return c == '0'; });
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Inserts the separator before each full group of three counted from the right: "1234567" with ","
// gives "1,234,567". An empty separator means no grouping.
std::string Grouped(const std::string& digits, const std::string& separator) {
  if (separator.empty() || digits.size() <= 3) return digits;
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Decimals are clamped to 0 to 18; %n passes `thousands` to group the whole digits.
std::string FixedText(double value, int decimals, bool thousands,
                      const TAdvFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFinite(value);
  TDecimal d = FixedDigits(value, std::clamp(decimals, 0, kMaxDecimals));
  // "-0.00" says nothing the reader can use: a value that rounds to zero
  // prints without a sign.
  std::string out = d.Negative && !AllZero(d) ? "-" : "";
  out += thousands ? Grouped(d.Whole, settings.ThousandSeparator) : d.Whole;
  if (!d.Fraction.empty()) out += settings.DecimalSeparator + d.Fraction;
  return out;
}

// The exponent always has a sign and at least three digits: 1234.5 with 3 digits gives
// "1.23E+003".
std::string ExponentText(double value, int significant, const TAdvFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFinite(value);
  const TDecimal d = ScientificDigits(value, std::clamp(significant, 1, kMaxSignificant));
  std::string out = d.Negative && !AllZero(d) ? "-" : "";
  out += d.Whole;
  if (!d.Fraction.empty()) out += settings.DecimalSeparator + d.Fraction;
  std::string exponent = std::to_string(std::abs(d.Exponent));
  if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
  out += d.Exponent < 0 ? "E-" : "E+";
  return out + exponent;
}

// Trailing zeros are trimmed and `point` is the count of whole digits. Exponent form is used when
// point > significant or point < -3, written without padding or '+'. Examples: 1e20 gives "1E20",
// 0.00012345 gives "0.00012345", 1200 gives "1200", 1234.5 gives "1234.5".
std::string GeneralText(double value, int significant, const TAdvFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  const TDecimal d = ScientificDigits(value, std::clamp(significant, 1, kMaxSignificant));
  std::string digits = d.Whole + d.Fraction;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Digits before the decimal point in fixed notation.
  const int point = d.Exponent + 1;
  std::string out = d.Negative ? "-" : "";
  if (point > significant || point < -3) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += settings.DecimalSeparator + digits.substr(1);
    return out + "E" + std::to_string(d.Exponent);
  }
  if (point <= 0)
    return out + "0" + settings.DecimalSeparator + std::string(size_t(-point), '0') + digits;
  if (size_t(point) >= digits.size()) return out + digits + std::string(point - digits.size(), '0');
  return out + digits.substr(0, size_t(point)) + settings.DecimalSeparator +
         digits.substr(size_t(point));
}

// One specifier's fields while it is being read.
constexpr int kAbsent = INT_MIN;

// Width kAbsent tells "no width" apart from a zero or a negative width given by "*"; Precision -1
// means none.
struct TField {
  bool Left = false;
  int Width = kAbsent;
  int Precision = -1;
  char Type = 0;
};

class TFormatter {
 public:
  TFormatter(const TAdvFormatSettings& settings, std::string_view format,
             std::initializer_list<TAdvFormatArg> args)
      : m_settings(settings), m_format(format), m_args(args.begin(), args.size()) {}

  // "%%" writes one '%'. A lone '%' at the end reaches Specifier, which raises because no type
  // letter follows.
  std::string Run() {
    // A guess at the output size that saves regrowing the buffer.
    m_out.reserve(m_format.size() + 16 * m_args.size());
    while (m_pos < m_format.size()) {
      const size_t percent = m_format.find('%', m_pos);
      m_out.append(m_format.substr(m_pos, percent - m_pos));
      if (percent == std::string_view::npos) break;
      m_pos = percent + 1;
      if (Peek() == '%') {
        m_out += '%';
        ++m_pos;
        continue;
      }
      Specifier();
    }
    return std::move(m_out);
  }

 private:
  char Peek() const { return m_pos < m_format.size() ? m_format[m_pos] : '\0'; }

  // An index past the end of the arguments raises. Each call moves to the next argument.
  const TAdvFormatArg& NextArg() {
    if (m_next < 0 || size_t(m_next) >= m_args.size()) Invalid(m_format);
    return m_args[size_t(m_next++)];
  }

  // Digits or "*"; kAbsent when neither is present. Only "*" gives negatives.
  int Number() {
    if (Peek() == '*') {
      ++m_pos;
      const TAdvFormatArg& arg = NextArg();
      if (arg.Kind() == TAdvFormatArg::TKind::Signed)
        return int(std::clamp<int64_t>(arg.SignedValue(), -kMaxFieldSize, kMaxFieldSize));
      if (arg.Kind() == TAdvFormatArg::TKind::Unsigned)
        return int(std::min<uint64_t>(arg.UnsignedValue(), kMaxFieldSize));
      Invalid(m_format);
    }
    if (Peek() < '0' || Peek() > '9') return kAbsent;
    int value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + (m_format[m_pos++] - '0');
      if (value > kMaxFieldSize) Invalid(m_format);
    }
    return value;
  }

  // The grammar is "%" ["-"] [width] ["." precision] type, or "%" index ":" ["-"] [width] ["."
  // precision] type. For example "%1:-5d" reads argument 1, left-justified in 5 columns. Later
  // specifiers continue from the argument after the one indexed.
  void Specifier() {
    TField field;
    if (Peek() == '-') {
      field.Left = true;
      ++m_pos;
      field.Width = Number();
    } else {
      const int first = Number();
      if (Peek() == ':') {
        ++m_pos;
        if (first < 0) Invalid(m_format);  // absent or a negative "*"
        m_next = first;
        if (Peek() == '-') {
          field.Left = true;
          ++m_pos;
        }
        field.Width = Number();
      } else {
        field.Width = first;
      }
    }
    // A negative width from "*" means left-justify at its magnitude.
    if (field.Width != kAbsent && field.Width < 0) {  // "*" given a negative width
      field.Left = true;
      field.Width = -field.Width;
    }
    if (Peek() == '.') {
      ++m_pos;
      field.Precision = Number();
    }
    // A negative "*" precision, or a '.' with no digits (kAbsent), means no precision.
    if (field.Precision < 0) field.Precision = -1;
    if (m_pos >= m_format.size()) Invalid(m_format);
    // Type letters are case-insensitive, so "%D" acts like "%d".
    field.Type = AsciiLowerLetter(m_format[m_pos++]);
    Emit(field, Convert(field, NextArg()));
  }

  static char AsciiLowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

  std::string Convert(const TField& field, const TAdvFormatArg& arg) {
    using K = TAdvFormatArg::TKind;
    switch (field.Type) {
      case 'd': {
        if (!arg.IsInteger()) Invalid(m_format);
        const bool negative = arg.Kind() == K::Signed && arg.SignedValue() < 0;
        // Negating in unsigned arithmetic handles the most negative int64 without overflow.
        const uint64_t magnitude = arg.Kind() == K::Unsigned ? arg.UnsignedValue()
                                   : negative ? uint64_t(0) - uint64_t(arg.SignedValue())
                                              : uint64_t(arg.SignedValue());
        // The precision zero-pads the digits after the sign: -5 with "%.3d" gives "-005".
        return (negative ? "-" : "") + ZeroPadded(UnsignedText(magnitude, 10), field.Precision);
      }
      case 'u':
      case 'x': {
        if (!arg.IsInteger()) Invalid(m_format);
        uint64_t value = arg.UnsignedValue();
        if (arg.Kind() == K::Signed)
          value = arg.IsWide() ? uint64_t(arg.SignedValue()) : uint32_t(arg.SignedValue());
        return ZeroPadded(UnsignedText(value, field.Type == 'x' ? 16 : 10), field.Precision);
      }
      case 'f':
      case 'n':
        // %f and %n default to 2 decimals; only %n groups thousands.
        return FixedText(RealOf(arg), field.Precision < 0 ? 2 : field.Precision, field.Type == 'n',
                         m_settings);
      case 'e':
        return ExponentText(RealOf(arg), field.Precision < 0 ? 15 : field.Precision, m_settings);
      case 'g':
        // For %g, a precision of 0 also means 15 significant digits.
        return GeneralText(RealOf(arg), field.Precision <= 0 ? 15 : field.Precision, m_settings);
      case 's': {
        std::string text;
        if (arg.Kind() == K::Text)
          text = std::string(arg.TextValue());
        else if (arg.Kind() == K::Char)
          text = std::string(1, arg.CharValue());
        else
          Invalid(m_format);
        // For %s, the precision cuts the text to that many characters.
        if (field.Precision >= 0 && size_t(field.Precision) < text.size())
          text.resize(field.Precision);
        return text;
      }
      default:
        Invalid(m_format);
    }
  }

  // The real conversions also accept integer arguments, converted to double.
  double RealOf(const TAdvFormatArg& arg) const {
    switch (arg.Kind()) {
      case TAdvFormatArg::TKind::Real:
        return arg.RealValue();
      case TAdvFormatArg::TKind::Signed:
        return double(arg.SignedValue());
      case TAdvFormatArg::TKind::Unsigned:
        return double(arg.UnsignedValue());
      default:
        Invalid(m_format);
    }
  }

  static std::string ZeroPadded(std::string digits, int precision) {
    if (precision > 0 && digits.size() < size_t(precision))
      digits.insert(0, size_t(precision) - digits.size(), '0');
    return digits;
  }

  // Width only pads with spaces; text longer than the width is never cut.
  void Emit(const TField& field, const std::string& text) {
    const size_t pad =
        field.Width > 0 && size_t(field.Width) > text.size() ? field.Width - text.size() : 0;
    if (!field.Left) m_out.append(pad, ' ');
    m_out += text;
    if (field.Left) m_out.append(pad, ' ');
  }

  const TAdvFormatSettings& m_settings;
  std::string_view m_format;
  std::span<const TAdvFormatArg> m_args;
  size_t m_pos = 0;
  int m_next = 0;  // index of the argument the next specifier reads
  std::string m_out;
};

}  // namespace

// Uses the default settings, so this output does not follow the machine's locale.
std::string AdvFormat(std::string_view format, std::initializer_list<TAdvFormatArg> args) {
  return TFormatter(DefaultFormatSettings(), format, args).Run();
}

std::string AdvFormat(const TAdvFormatSettings& settings, std::string_view format,
                      std::initializer_list<TAdvFormatArg> args) {
  return TFormatter(settings, format, args).Run();
}
