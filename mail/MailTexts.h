// The texts of a mail transaction that come from outside the program
// (addresses typed by the user, subjects and bodies made of log data) and the
// rules that keep them from changing the dialogue's framing:
//  - an address goes inside "<" and ">" on a command line, so it may hold no
//    line break or other control byte and no angle bracket;
//  - a header text stays on its one header line, and one that is not plain
//    ASCII is carried as RFC 2047 encoded words;
//  - a body entry may hold line breaks of any kind: each becomes a line
//    break of the message, and every line is dot-stuffed and kept within the
//    998-byte line limit, so no log text can end the DATA phase early or be
//    read by the server as a command;
//  - a body with bytes above 127 travels as quoted-printable (RFC 2045), so
//    the message stays 7-bit clean whatever the relay accepts.
//
// A text from a log (a user, a site, a resource) is data: before it goes
// into a message it has its control characters made blanks
// (ControlsAsBlanks), so it can neither add lines nor start a MIME part.
//
// Thread safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/TextCodes.h"

// The one rule for lists of addresses, as typed ("a@x; b@y, c@z") or stored:
// cuts `entry` at each ";" and ",", trims blanks and tabs from both ends of
// each piece and appends the pieces that are not empty to `addresses`.
void AppendAddresses(std::string_view entry, std::vector<std::string>& addresses);
// An address a relay takes as it stands: one "@" with text on both sides,
// and no blank, control byte, angle bracket or double quote.
bool IsPlainAddress(std::string_view address);
// AppendAddresses, each piece checked with IsPlainAddress; the first piece
// that is not a plain address is returned (nothing is appended then), empty
// when every piece is one.
std::string ParseAddressList(std::string_view text, std::vector<std::string>& addresses);

// No control byte (below 32, or 127) and no "<" or ">".
bool IsSafeAddress(std::string_view address);
// No control byte other than the tab.
bool IsSafeHeaderText(std::string_view text);

// A header value as it goes on the wire: unchanged when it holds only
// printable ASCII (and tabs); otherwise base64 encoded words in UTF-8 (valid
// UTF-8 text) or windows-1252 (any other bytes), at most 75 characters
// each, never splitting a UTF-8 character, joined by CRLF and a blank.
std::string EncodeHeaderText(std::string_view text);

// The longest line the message may carry, without its CRLF.
constexpr size_t kMaxMailLine = 998;

// One body entry as message lines, each followed by CRLF: the entry is cut at
// every CRLF, CR or LF; a line longer than kMaxMailLine is cut into pieces of
// that length; a line that begins with "." gets one more in front.
std::string BodyEntryText(std::string_view entry);

// True when `text` holds a byte that 7bit data may not carry: above 127, or
// NUL.
bool NeedsQuotedPrintable(std::string_view text);

// One body entry as quoted-printable lines, each followed by CRLF: the entry
// is cut at every CRLF, CR or LF (hard line breaks, kept as CRLF); each line
// is encoded by RFC 2045 ("=" and bytes outside printable ASCII as "=XX",
// a blank or tab at the line's end too) and split by soft breaks ("=" at the
// end) so that no encoded line is longer than 76 characters. A "." at the
// start of an encoded line is written "=2E", so no line needs dot-stuffing.
std::string QuotedPrintableEntryText(std::string_view entry);
