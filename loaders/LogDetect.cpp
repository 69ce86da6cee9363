/*
 * The log format is detected from the head of a file. A leading byte-order mark is dropped, and
 * then the first non-blank line among up to ten complete lines decides the format: a '#' start
 * means W3C, a Squid-shaped line means Squid, a bracketed NCSA time means NCSA, and anything else
 * means Unknown.
 */
#include "loaders/LogDetect.h"

#include "loaders/LogText.h"
#include "loaders/NcsaParser.h"

using namespace logtext;

size_t ByteOrderMarkLength(std::string_view text) {
  return text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

namespace {

// "1796855800.456 <elapsed> <client> CODE/status ..."
bool LooksLikeSquid(std::string_view line) {
  std::string_view f[10];
  // A Squid line needs at least ten space-separated fields, an integer before the dot of the first
  // field, an integer second field and a slash in the fourth field.
  if (SplitSpaces(line, f, 10) < 10) return false;
  const size_t dot = f[0].find('.');
  uint64_t value = 0;
  return dot != std::string_view::npos && ParseUnsigned(f[0].substr(0, dot), value) &&
         ParseUnsigned(f[1], value) && f[3].find('/') != std::string_view::npos;
}

// "host ident user [dd/Mon/yyyy:hh:mm:ss +zzzz] ..."
bool LooksLikeNcsa(std::string_view line) {
  const size_t open = line.find('[');
  // The bracketed time is 26 characters long, as in "05/Mar/2024:10:00:00 +0000", so its ']' must
  // be at open + 27.
  if (open == std::string_view::npos || line.size() < open + 28 || line[open + 27] != ']') {
    return false;
  }
  int64_t ms = 0;
  return ParseNcsaTime(line.substr(open + 1, 26), ms);
}

}  // namespace

TDetectedFormat DetectLogFormat(std::string_view head) {
  head.remove_prefix(ByteOrderMarkLength(head));
  // Look at up to the first ten complete lines: blank lines say nothing.
  for (int lines = 0; lines < 10; ++lines) {
    const size_t end = head.find('\n');
    // A head that runs out of LFs gives Unknown, even when every line before it was blank.
    if (end == std::string_view::npos) return TDetectedFormat::Unknown;
    const std::string_view line = StripCr(head.substr(0, end));
    head.remove_prefix(end + 1);
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    // A blank line still counts toward the ten.
    if (first == line.size()) continue;
    if (line[first] == '#') return TDetectedFormat::W3c;
    if (LooksLikeSquid(line)) return TDetectedFormat::Squid;
    if (LooksLikeNcsa(line)) return TDetectedFormat::Ncsa;
    return TDetectedFormat::Unknown;
  }
  return TDetectedFormat::Unknown;
}
