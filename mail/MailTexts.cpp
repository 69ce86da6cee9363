#include "mail/MailTexts.h"

#include <cstdint>

#include "core/AdvShell.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

void AppendAddresses(std::string_view entry, std::vector<std::string>& addresses) {
  size_t start = 0;
  while (start <= entry.size()) {
    size_t end = entry.find_first_of(";,", start);
    if (end == std::string_view::npos) end = entry.size();
    size_t first = start, last = end;
    while (first < last && IsBlank(entry[first])) ++first;
    while (last > first && IsBlank(entry[last - 1])) --last;
    if (last > first) addresses.emplace_back(entry.substr(first, last - first));
    start = end + 1;
  }
}

bool IsPlainAddress(std::string_view address) {
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string_view::npos)
    return false;
  for (char c : address)
    if (IsControlChar(c) || c == ' ' || c == '<' || c == '>' || c == '"') return false;
  return true;
}

std::string ParseAddressList(std::string_view text, std::vector<std::string>& addresses) {
  std::vector<std::string> pieces;
  AppendAddresses(text, pieces);
  for (const std::string& piece : pieces)
    if (!IsPlainAddress(piece)) return piece;
  addresses.insert(addresses.end(), pieces.begin(), pieces.end());
  return {};
}

bool IsSafeAddress(std::string_view address) {
  for (char c : address)
    if (IsControlChar(c) || c == '<' || c == '>') return false;
  return true;
}

bool IsSafeHeaderText(std::string_view text) {
  for (char c : text)
    if (IsControlChar(c) && c != '\t') return false;
  return true;
}

std::string EncodeHeaderText(std::string_view text) {
  bool plain = true;
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80 || (IsControlChar(c) && c != '\t')) plain = false;
  if (plain) return std::string(text);

  const bool utf8 = IsValidUtf8(text);
  const std::string prefix = utf8 ? "=?UTF-8?B?" : "=?windows-1252?B?";
  // 75 characters per word: what the prefix and "?=" leave, in whole base64
  // quanta of 4 characters for 3 bytes.
  const size_t maxBytes = (75 - prefix.size() - 2) / 4 * 3;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    while (end < text.size()) {
      const size_t step = utf8 ? Utf8SequenceLength(text, end) : 1;
      if (end + step - i > maxBytes) break;
      end += step;
    }
    if (!out.empty()) out += "\r\n ";
    out += prefix + Base64Encode(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

namespace {

// Calls `line` for each line of `entry`, cut at every CRLF, CR or LF; an
// entry without a line end is one line, and so is the empty entry.
template <typename Line>
void ForEachLine(std::string_view entry, Line&& line) {
  size_t start = 0;
  for (size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] != '\r' && entry[i] != '\n') continue;
    line(entry.substr(start, i - start));
    if (entry[i] == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n') ++i;
    start = i + 1;
  }
  line(entry.substr(start));
}

}  // namespace

std::string BodyEntryText(std::string_view entry) {
  std::string out;
  out.reserve(entry.size() + 8);
  auto addLine = [&out](std::string_view line) {
    do {
      // A stuffed line must stay within the limit as well.
      const size_t room = !line.empty() && line[0] == '.' ? kMaxMailLine - 1 : kMaxMailLine;
      const std::string_view piece = line.substr(0, room);
      if (!piece.empty() && piece[0] == '.') out += '.';
      out.append(piece);
      out += "\r\n";
      line.remove_prefix(piece.size());
    } while (!line.empty());
  };
  ForEachLine(entry, addLine);
  return out;
}

bool NeedsQuotedPrintable(std::string_view text) {
  for (char c : text)
    if (c == '\0' || static_cast<uint8_t>(c) >= 0x80) return true;
  return false;
}

std::string QuotedPrintableEntryText(std::string_view entry) {
  // Characters of an encoded line before a soft break: with the "=" that
  // ends it the line is 76 characters.
  constexpr size_t kRoom = 75;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(entry.size() * 3 / 2 + 8);
  ForEachLine(entry, [&out](std::string_view line) {
    size_t length = 0;  // of the encoded line so far
    for (size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<uint8_t>(line[i]);
      const bool blank = byte == ' ' || byte == '\t';
      // A blank at the line's end would be lost to trailing-space trimming;
      // a "." at an encoded line's start would need dot-stuffing.
      const bool literal =
          (blank && i + 1 < line.size()) ||
          (byte > 32 && byte < 127 && byte != '=' && !(byte == '.' && length == 0));
      const size_t width = literal ? 1 : 3;
      if (length + width > kRoom) {
        out += "=\r\n";
        length = 0;
        if (byte == '.') {  // now at the start of a line after all
          out += "=2E";
          length = 3;
          continue;
        }
      }
      if (literal) {
        out += static_cast<char>(byte);
      } else {
        out += '=';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
      length += width;
    }
    out += "\r\n";
  });
  return out;
}
