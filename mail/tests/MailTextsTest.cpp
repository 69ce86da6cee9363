/*
 * Pins the behaviour of the mail text helpers by comparing their whole results on literal inputs.
 * It covers splitting and checking address lists, refusing addresses and header text that could
 * break SMTP or header framing, and strict UTF-8 recognition. It also covers encoded-word headers
 * and their folding, dot-stuffed CRLF body lines with a line-length cut, control-to-blank
 * replacement and quoted-printable lines. A changed byte in any helper's output shows up as a
 * failed equality.
 */
#include "mail/MailTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AdvShell.h"

namespace {

// AppendAddresses adds to the vector across calls instead of replacing it. The blank input and the
// separator-only input add nothing, so the result holds only the three real entries, with spaces
// and tabs trimmed.
TEST(MailTextsTest, AddressEntriesAreSplitTrimmedAndEmptiesDropped) {
  std::vector<std::string> addresses;
  AppendAddresses(" a@x ;b@y;; \t;", addresses);
  AppendAddresses("c@z", addresses);
  AppendAddresses("", addresses);
  AppendAddresses(" ; ", addresses);
  EXPECT_EQ(addresses, (std::vector<std::string>{"a@x", "b@y", "c@z"}));
}

TEST(MailTextsTest, AddressesAndHeadersRefuseWhatWouldBreakTheirFraming) {
  EXPECT_TRUE(IsSafeAddress("alerts@example.test"));
  EXPECT_TRUE(IsSafeAddress("Ann Smith (desk)@x"));
  // IsSafeAddress accepts spaces and parentheses. Each refused input holds a line break, an angle
  // bracket, or the control byte 0x01 or 0x7f. ParseAddressList below refuses "a b@y", so that
  // check goes further than this one.
  for (const char* bad :
       {"a@x>\r\nRCPT TO: <evil@y", "a\n@x", "<a@x>", "a@x>", "a\x01@x", "a\x7f@x"})
    EXPECT_FALSE(IsSafeAddress(bad)) << bad;
  // Angle brackets and tabs pass as header text; CR or LF anywhere fails it, including a single
  // trailing LF.
  EXPECT_TRUE(IsSafeHeaderText("Alert: <user> hit\tsite"));
  EXPECT_FALSE(IsSafeHeaderText("Alert\r\nBcc: evil@y"));
  EXPECT_FALSE(IsSafeHeaderText("Alert\n"));
}

TEST(MailTextsTest, Utf8IsRecognisedStrictly) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(
      IsValidUtf8("Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
  // Each refused input is a byte sequence the strict check must reject, including one high byte
  // inside plain text and a sequence cut off at the end.
  for (const char* bad :
       {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFC", "caf\xE9", "\xC3"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(MailTextsTest, HeaderTextIsEncodedOnlyWhenItIsNotPlainAscii) {
  EXPECT_EQ(EncodeHeaderText("Vexa Report: 3 alerts"), "Vexa Report: 3 alerts");
  EXPECT_EQ(EncodeHeaderText("caf\xC3\xA9"), "=?UTF-8?B?" + Base64Encode("caf\xC3\xA9") + "?=");
  // The charset label follows IsValidUtf8. Text that is not valid UTF-8 is labelled windows-1252,
  // and its bytes are base64-encoded as they are, not transcoded.
  EXPECT_EQ(EncodeHeaderText("caf\xE9"), "=?windows-1252?B?" + Base64Encode("caf\xE9") + "?=");
}

TEST(MailTextsTest, LongEncodedHeadersFoldIntoShortWordsWithoutSplittingCharacters) {
  std::string subject;
  for (int i = 0; i < 40; ++i) subject += "\xE2\x82\xAC";  // 40 euro signs, 120 bytes
  const std::string encoded = EncodeHeaderText(subject);
  std::string decoded;
  size_t start = 0;
  // The result is cut at each CRLF-plus-space fold. Every piece must be a whole UTF-8 encoded word
  // of at most 75 characters whose payload decodes to valid UTF-8, so no fold lands inside a
  // multi-byte character, and the pieces must join back into the subject.
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    ASSERT_EQ(word.rfind("=?UTF-8?B?", 0), 0u);
    ASSERT_EQ(word.substr(word.size() - 2), "?=");
    std::string bytes;
    // Offsets 10 and 12 strip the 10-character prefix and the 2-character suffix, leaving only the
    // base64 payload.
    ASSERT_TRUE(Base64Decode(word.substr(10, word.size() - 12), bytes));
    EXPECT_TRUE(IsValidUtf8(bytes)) << "a character was split";
    decoded += bytes;
    // Skips the 3-byte fold. After the last word, end equals size, so start passes it and the loop
    // stops.
    start = end + 3;
  }
  EXPECT_EQ(decoded, subject);
}

TEST(MailTextsTest, BodyEntriesBecomeStuffedLinesWhateverTheirLineBreaks) {
  struct Case {
    const char* Entry;
    const char* Wire;
  } cases[] = {
      {"plain", "plain\r\n"},
      {"", "\r\n"},
      {".", "..\r\n"},
      {".hidden", "..hidden\r\n"},
      {"a.b", "a.b\r\n"},
      {"one\r\ntwo\rthree\nfour", "one\r\ntwo\r\nthree\r\nfour\r\n"},
      {"log\r\n.\r\nMAIL FROM: <x>", "log\r\n..\r\nMAIL FROM: <x>\r\n"},
      {"x\n\n.y", "x\r\n\r\n..y\r\n"},
      {"end\r\n", "end\r\n\r\n"},
  };
  // CRLF, lone CR and lone LF all become CRLF, a line starting with a dot gets a second dot, and a
  // CRLF always closes the entry, so a trailing break yields an extra empty line.
  for (const Case& c : cases) EXPECT_EQ(BodyEntryText(c.Entry), c.Wire) << c.Entry;
}

TEST(MailTextsTest, OverlongLinesAreCutWithinTheLineLimit) {
  // 2000 bytes come out as lines of 998, 998 and 4, each closed by CRLF.
  const std::string text = BodyEntryText(std::string(2000, 'a'));
  EXPECT_EQ(text, std::string(998, 'a') + "\r\n" + std::string(998, 'a') + "\r\n" +
                      std::string(4, 'a') + "\r\n");
  // The stuffing dot counts toward the 998 limit. The 999-byte line becomes 1000 bytes after
  // stuffing, so it splits as two dots plus 996 b, then 2 b; that second line starts with b and is
  // not stuffed.
  const std::string dotted = BodyEntryText("." + std::string(998, 'b'));
  EXPECT_EQ(dotted, ".." + std::string(996, 'b') + "\r\n" + std::string(2, 'b') + "\r\n");
}

TEST(MailTextsTest, ControlCharactersBecomeBlanks) {
  // The explicit length 9 keeps the embedded NUL. CR, LF, tab, DEL and NUL each become one blank,
  // giving five blanks, while the high byte 0xE9 is kept.
  EXPECT_EQ(ControlsAsBlanks(std::string("u1\r\n\t\x7f\0x\xE9", 9)), "u1     x\xE9");
  EXPECT_EQ(ControlsAsBlanks(""), "");
}

TEST(MailTextsTest, QuotedPrintableLinesFollowRfc2045) {
  const std::string x75(75, 'x');
  // '=', bytes above 0x7E and NUL become =XX. Whitespace is encoded only at a line's end, and a
  // leading dot is encoded as =2E rather than doubled.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\r\n"},
      {"plain text", "plain text\r\n"},
      {"a=b", "a=3Db\r\n"},
      {"caf\xC3\xA9", "caf=C3=A9\r\n"},
      {std::string("nul\0", 4), "nul=00\r\n"},
      {"tail \t", "tail =09\r\n"},
      {"mid\tdle ", "mid\tdle=20\r\n"},
      {".dot", "=2Edot\r\n"},
      {"a\r\n.b\rc\nd", "a\r\n=2Eb\r\nc\r\nd\r\n"},
      // 76 characters fit no line: 75 and a soft break, then the rest.
      {x75 + "y", x75 + "=\r\ny\r\n"},
      // An encoded byte is never split; a dot after a soft break is encoded.
      {std::string(74, 'x') + "\xE9", std::string(74, 'x') + "=\r\n=E9\r\n"},
      {x75 + ".", x75 + "=\r\n=2E\r\n"},
  };
  for (const auto& [entry, expected] : cases)
    EXPECT_EQ(QuotedPrintableEntryText(entry), expected) << entry;
  EXPECT_TRUE(NeedsQuotedPrintable("caf\xE9"));
  EXPECT_TRUE(NeedsQuotedPrintable(std::string("a\0", 2)));
  // A high byte or a NUL calls for quoted-printable; tab and DEL alone do not.
  EXPECT_FALSE(NeedsQuotedPrintable("tab\tand \x7f"));
}

}  // namespace

// Entries are split on both ';' and ','. On the first bad entry, ParseAddressList returns that
// entry's text and the output holds no addresses, even if earlier entries were good. An empty
// return means all entries passed. Entries with no '@', with two, with nothing before it, or with
// a space are refused.
TEST(MailTextsTest, AddressListsAreCutAtSemicolonsAndCommasAndChecked) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Addresses;
    const char* Bad;
  };
  for (const TCase& c : std::vector<TCase>{
           {"a@x; b@y, c@z", {"a@x", "b@y", "c@z"}, ""},
           {" a@x ,, ;", {"a@x"}, ""},
           {"a@x; nobody", {}, "nobody"},
           {"a@x; <b@y>", {}, "<b@y>"},
           {"a@@y", {}, "a@@y"},
           {"@y", {}, "@y"},
           {"a b@y", {}, "a b@y"},
           {"a@y\r\nRCPT TO:<z@q>", {}, "a@y\r\nRCPT TO:<z@q>"},
       }) {
    std::vector<std::string> addresses;
    EXPECT_EQ(ParseAddressList(c.Text, addresses), c.Bad) << c.Text;
    EXPECT_EQ(addresses, c.Addresses) << c.Text;
  }
}
