/*
 * Decides how a byte string is read and turns it into UTF-8. Utf8SequenceLength checks one
 * sequence, and IsValidUtf8 walks the whole text with it. TextAsUtf8 keeps valid UTF-8 as it is;
 * otherwise it maps every byte through Windows1252ToUnicode and re-encodes it with AppendUtf8.
 * ControlsAsBlanks separately replaces control bytes in place and keeps the length.
 */
#include "core/TextCodes.h"

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes. Its only caller passes Windows1252ToUnicode values, which all fit in
// char16_t.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Requires i < bytes.size(). Example: E2 82 AC has length 3, and c goes 0x2, then 0x82, then
// 0x20AC. That is at least 0x800 and no surrogate, so 3 is returned. E0 80 80 decodes to 0 and is
// refused as overlong.
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  const auto lead = uint8_t(bytes[i]);
  if (lead < 0x80) return 1;
  size_t length;
  char32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;  // continuation byte first, 0xC0/0xC1 (overlong) or 0xF5 up
  }
  // A sequence that runs past the end counts as malformed, so a text cut inside a character is not
  // valid UTF-8.
  if (i + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto next = uint8_t(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000)) return 0;  // overlong
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

char32_t Windows1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh1252[byte - 0x80];
  return byte;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char b : bytes) AppendUtf8(out, Windows1252ToUnicode(uint8_t(b)));
  return out;
}

std::string TextAsUtf8(std::string_view bytes) {
  // A lone 0xE9 is a cut three-byte lead and fails the check. Read as Windows-1252, it becomes C3
  // A9.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

std::string ControlsAsBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (IsControlChar(c)) c = ' ';
  return out;
}
