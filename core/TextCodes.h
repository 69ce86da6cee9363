// The program's texts are bytes: valid UTF-8 is read as UTF-8, anything else
// as Windows-1252, the code page log files and older configuration files
// were written in. These helpers implement that one rule for every place a
// text leaves the program (the windows, e-mails, the desktop mail client),
// and the control bytes that log data must not carry into a line-based
// output.
//
// Thread safety: pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogate
// code points, nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view bytes);
// The length of the UTF-8 sequence that starts at `i` (1 for ASCII), or 0
// when it is malformed or cut.
size_t Utf8SequenceLength(std::string_view bytes, size_t i);
// The Unicode code point of one Windows-1252 byte. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same value, so no byte is lost.
char32_t Windows1252ToUnicode(uint8_t byte);
// The bytes read as Windows-1252, written as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// The text as UTF-8: valid UTF-8 stays as it is, anything else is read as
// Windows-1252 and converted.
std::string TextAsUtf8(std::string_view bytes);

// A control byte: below 32 (tabs and line ends among them), or 127.
inline bool IsControlChar(char c) {
  return static_cast<unsigned char>(c) < 32 || c == 127;
}
// The text with every control byte made a blank; same length.
std::string ControlsAsBlanks(std::string_view text);
