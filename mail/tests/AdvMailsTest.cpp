/*
 * Runs mail transactions against a local SMTP fixture and checks what it stored: the fixed
 * multipart layout, base64 attachments, the Date header's offset, encoded or refused subjects,
 * random boundaries that no part holds, and quoted-printable bodies. Each test builds a mail with
 * MakeMail or by hand, sends it with Transact, then reads the fixture's record: Message gives the
 * stored text, Envelope the MAIL and RCPT lines, Session and Wire the dialogue, and Parsed a
 * reader's view of parts and defects. Tests that check the Date header or compare boundaries
 * within one second pin the program clock with ScopedClock for their whole body.
 */
#include "mail/AdvMails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AdvDates.h"
#include "core/AdvShell.h"
#include "mail/tests/SmtpFixture.h"
#include "platform/Clock.h"
#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace {

using mailtest::TSmtpFixture;

// Pins the program's clock to a local date-time for one test.
class ScopedClock {
 public:
  // The date-time is taken as local time and turned into UTC for the manual clock, so the Date
  // header shows the given wall time with whatever offset the test's zone has at that moment.
  explicit ScopedClock(double localDateTime) : m_clock(UtcFromLocalDateTime(localDateTime)) {
    platform::SetCurrentClock(&m_clock);
  }
  // The clock is unset on destruction, so the program never keeps a pointer to this object after
  // the test ends.
  ~ScopedClock() { platform::SetCurrentClock(nullptr); }

 private:
  platform::TManualClock m_clock;
};

// A mail that the fixture accepts: one sender, one recipient, a fixed subject and one body entry
// per given line. The receive time-out keeps a silent fixture from stalling a test.
TAdvRef<TAdvMail> MakeMail(std::initializer_list<std::string> body) {
  auto mail = AdvNew<TAdvMail>();
  mail->SetSender("alerts@vexa.test");
  mail->Recipients().Add("a@x.test");
  mail->SetSubject("Daily report");
  for (const std::string& line : body) mail->Body().Add(line);
  mail->SetReceiveTimeout(5000);
  return mail;
}

// Connects, sends and closes, and returns an empty string on success or the exception's message
// otherwise. The connection is closed on both paths, so each test leaves no session open.
std::string Transact(TAdvMail& mail, const std::string& address) {
  try {
    mail.Connect(address);
    mail.Send();
    mail.Close();
    return {};
  } catch (const EAdvanced& e) {
    mail.Close();
    return e.Message();
  }
}

// `text` with every placeholder replaced by its value.
std::string Fill(std::string text,
                 std::initializer_list<std::pair<std::string, std::string>> values) {
  // The next search starts after the inserted value, so a value that holds its own placeholder is
  // not replaced again.
  for (const auto& [placeholder, value] : values)
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  return text;
}

// A repeatable byte pattern. Because 131 is odd, every byte value occurs once in any 256
// consecutive positions, and `seed` shifts where the pattern starts.
std::string Bytes(size_t count, int seed) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  return bytes;
}

// The base64 lines of the attachment that follows `header` in `message`,
// decoded; `longest` receives the longest line's length.
std::string DecodedAttachment(const std::string& message, const std::string& header,
                              size_t* longest = nullptr) {
  // Returns marker strings instead of failing, so a mismatch shows in the test output what went
  // wrong.
  size_t at = message.find(header);
  if (at == std::string::npos) return "<no attachment>";
  // The base64 lines start after the empty line that ends the part's headers and run to the next
  // empty line.
  at = message.find("\r\n\r\n", at) + 4;
  std::string decoded;
  size_t widest = 0;
  for (;;) {
    const size_t end = message.find("\r\n", at);
    const std::string line = message.substr(at, end - at);
    if (line.empty()) break;
    widest = std::max(widest, line.size());
    std::string piece;
    if (!Base64Decode(line, piece)) return "<bad base64: " + line + ">";
    decoded += piece;
    at = end + 2;
  }
  if (longest) *longest = widest;
  return decoded;
}

// "=_" and 32 upper-case hexadecimal digits.
bool IsRandomBoundary(const std::string& boundary) {
  // 34 characters are the two-character prefix and 32 hex digits; rfind at position 0 checks only
  // the prefix.
  return boundary.size() == 34 && boundary.rfind("=_", 0) == 0 &&
         boundary.find_first_not_of("0123456789ABCDEF", 2) == std::string::npos;
}

// What a reader makes of a text part: every body entry's lines, each with
// CRLF.
std::string JoinedLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every header, empty line and boundary is compared byte for byte; only the random boundary and
// the base64 text are filled in.
TEST(AdvMailTest, SendsTheFixedMimeLayoutByteForByte) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  const std::string folder = vexatest::MakeTempFolder("att");
  const std::string file = folder + "/data.bin";
  // 55 bytes are 18 whole base64 quanta plus one byte, which gives 76 characters. The 72-character
  // line limit cuts them into a line of 72 and a line of 4 that ends in "==".
  const std::string content = Bytes(55, 7);
  vexatest::WriteFileText(file, content);

  ScopedClock clock(EncodeDateTime(2011, 3, 6, 9, 5, 1));
  // The "." body line appears unstuffed because Message holds the text after the relay removed its
  // transparency dots.
  auto mail = MakeMail({"line", "."});
  mail->CopyRecipients().Add("c@x.test");
  mail->BlindRecipients().Add("hidden@x.test");
  mail->Attachments().Add(file);
  EXPECT_EQ(Transact(*mail, server.Address()), "");

  const std::string boundary = mail->Boundary();
  EXPECT_TRUE(IsRandomBoundary(boundary)) << boundary;
  const std::string encoded = Base64Encode(content);
  // The Bcc address appears in no header. An empty line follows the last body line before the next
  // boundary, and the closing boundary ends in "--".
  const std::string expected =
      "From: alerts@vexa.test\r\n"
      "To: <a@x.test>\r\n"
      "Cc: <c@x.test>\r\n"
      "Subject: Daily report\r\n"
      "Date: Sun, 6 Mar 2011 09:05:01 +0000\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"{B}\"\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "\r\n"
      "--{B}\r\n"
      "Content-Type: text/plain\r\n"
      "Content-Disposition: inline\r\n"
      "\r\n"
      "line\r\n"
      ".\r\n"
      "\r\n"
      "--{B}\r\n"
      "Content-Type: application/octet-stream\r\n"
      "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "{72}\r\n"
      "{4}\r\n"
      "\r\n"
      "--{B}--\r\n";
  EXPECT_EQ(server.Message(1), Fill(expected, {{"{B}", boundary},
                                               {"{72}", encoded.substr(0, 72)},
                                               {"{4}", encoded.substr(72)}}));
  EXPECT_EQ(encoded.substr(72).size(), 4u);
  EXPECT_EQ(encoded.substr(74), "==");
  // Blind copies go to the envelope only.
  EXPECT_EQ(server.Envelope(1),
            "MAIL alerts@vexa.test\nRCPT a@x.test\nRCPT c@x.test\nRCPT hidden@x.test\n");
}

// A lone text part still goes into a multipart container, and an empty copy list still writes a Cc
// header with no value.
TEST(AdvMailTest, WithoutAttachmentsOrCopiesTheLayoutStaysMultipart) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  auto mail = MakeMail({"only text"});
  // The content type set on the mail becomes the text part's Content-Type.
  mail->SetContentType("text/html");
  EXPECT_EQ(Transact(*mail, server.Address()), "");
  const std::string message = server.Message(1);
  const std::string& b = mail->Boundary();
  EXPECT_NE(message.find("\r\nCc: \r\nSubject: "), std::string::npos);
  const std::string tail = "\r\n\r\n--" + b +
                           "\r\nContent-Type: text/html\r\n"
                           "Content-Disposition: inline\r\n\r\nonly text\r\n\r\n--" +
                           b + "--\r\n";
  // The message must end with exactly this text part and the closing boundary, with nothing after
  // them.
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
}

TEST(AdvMailTest, AttachmentsArriveAsTheirOriginalBytes) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  const std::string folder = vexatest::MakeTempFolder("att");
  // The blank in the second name checks that the filename parameter keeps it inside its quotes.
  const std::string empty = folder + "/empty.txt", binary = folder + "/all bytes.dat";
  vexatest::WriteFileText(empty, "");
  // 10000 bytes at 54 bytes per line make 185 full lines of 72 base64 characters and one shorter
  // line for the last 10 bytes.
  const std::string content = Bytes(10000, 3);
  vexatest::WriteFileText(binary, content);
  auto mail = MakeMail({"two files"});
  mail->Attachments().Add(empty);
  mail->Attachments().Add(binary);
  EXPECT_EQ(Transact(*mail, server.Address()), "");

  const std::string message = server.Message(1);
  const std::string& b = mail->Boundary();
  // The empty file: its headers, the empty line, and at once the next part.
  EXPECT_NE(message.find("filename=\"empty.txt\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                         "\r\n--" +
                         b + "\r\n"),
            std::string::npos);
  size_t longest = 0;
  EXPECT_EQ(DecodedAttachment(message, "filename=\"all bytes.dat\"", &longest), content);
  // 72 characters per line, that is 54 bytes, is the longest line any attachment line reaches.
  EXPECT_EQ(longest, 72u);
}

TEST(AdvMailTest, TheDateCarriesTheOffsetInForce) {
  // A zone with summer time, so the two sends should show +0200 for the summer one and +0100 for
  // the winter one.
  vexatest::ScopedTimeZone zone("Europe/Berlin");
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  {
    ScopedClock clock(EncodeDateTime(2011, 7, 14, 18, 30, 0));
    auto mail = MakeMail({"summer"});
    EXPECT_EQ(Transact(*mail, server.Address()), "");
  }
  {
    ScopedClock clock(EncodeDateTime(2011, 12, 24, 8, 0, 9));
    auto mail = MakeMail({"winter"});
    EXPECT_EQ(Transact(*mail, server.Address()), "");
  }
  EXPECT_NE(server.Message(1).find("\r\nDate: Thu, 14 Jul 2011 18:30:00 +0200\r\n"),
            std::string::npos);
  EXPECT_NE(server.Message(2).find("\r\nDate: Sat, 24 Dec 2011 08:00:09 +0100\r\n"),
            std::string::npos);
}

TEST(AdvMailTest, SubjectsAreEncodedOrRefused) {
  TSmtpFixture server({"--scripted"});
  ASSERT_TRUE(server.Started());
  auto mail = MakeMail({"body"});
  // Valid UTF-8 with one non-ASCII character, so the subject goes as a UTF-8 base64 encoded word;
  // the text is short enough to fit in a single word.
  mail->SetSubject("Caf\xC3\xA9 alert");
  EXPECT_EQ(Transact(*mail, server.Address()), "");
  EXPECT_NE(
      server.Wire(1).find("\r\nSubject: =?UTF-8?B?" + Base64Encode("Caf\xC3\xA9 alert") + "?=\r\n"),
      std::string::npos);

  auto injected = MakeMail({"body"});
  // A line break in the subject is refused before any command after HELO, so no header can be
  // added through it; the second session holds only the greeting.
  injected->SetSubject("Alert\r\nBcc: evil@y.test");
  EXPECT_EQ(Transact(*injected, server.Address()), "(TAdvMail.Send): The subject must be one line");
  EXPECT_EQ(server.Session(2), "HELO " + TAdvSMTP::LocalName() + "\r\n");
}

TEST(AdvMailTest, AnUnreadableAttachmentLeavesTheMessageIncomplete) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  auto mail = MakeMail({"body"});
  // A file in a fresh folder that is never written, so opening it fails while the message is
  // built.
  mail->Attachments().Add(vexatest::MakeTempFolder("att") + "/missing.bin");
  const std::string error = Transact(*mail, server.Address());
  EXPECT_EQ(error.rfind("(TAdvFile.Open): Unable to open file [", 0), 0u) << error;
  EXPECT_NE(error.find("/missing.bin'"), std::string::npos) << error;
  // The fixture stores no message, so no partial mail is delivered.
  EXPECT_EQ(server.MessageCount(), 0);
}

TEST(AdvMailTest, BoundariesAreRandomEvenWithinOneSecond) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  // Both mails are sent within the same pinned second, so their boundaries cannot come from the
  // time alone.
  ScopedClock clock(EncodeDateTime(2011, 3, 6, 9, 5, 1));
  auto first = MakeMail({"one"});
  auto second = MakeMail({"two"});
  EXPECT_EQ(Transact(*first, server.Address()), "");
  EXPECT_EQ(Transact(*second, server.Address()), "");
  EXPECT_TRUE(IsRandomBoundary(first->Boundary())) << first->Boundary();
  EXPECT_TRUE(IsRandomBoundary(second->Boundary())) << second->Boundary();
  EXPECT_NE(first->Boundary(), second->Boundary());
}

TEST(AdvMailTest, ABodyCannotStartAPartOfItsOwn) {
  // A body that knows the boundary a mail of this second from this host
  // would once have had, and writes a part of its own with it.
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  ScopedClock clock(EncodeDateTime(2011, 3, 6, 9, 5, 1));
  // A line that looks like a boundary but is not the one this mail uses.
  const std::string guessed = "12994023017F000001==";
  auto mail = MakeMail({"hello", "--" + guessed, "Content-Type: text/html", "", "<b>evil</b>"});
  EXPECT_EQ(Transact(*mail, server.Address()), "");
  const mailtest::TParsedMessage parsed = server.Parsed(1);
  // No defects and a single part: the fake boundary line and the HTML header stay plain text
  // inside the text part.
  EXPECT_EQ(parsed.Defects, 0);
  ASSERT_EQ(parsed.Parts.size(), 1u);
  EXPECT_EQ(parsed.Parts[0].ContentType, "text/plain");
  EXPECT_EQ(parsed.Parts[0].Content,
            JoinedLines({"hello", "--" + guessed, "Content-Type: text/html", "", "<b>evil</b>"}));
}

// Hands out the boundaries it is given, then none.
class TScriptedBoundaryMail : public TAdvMail {
 public:
  // The boundaries to hand out, in order. Next counts how many have been taken and is mutable
  // because NewBoundary is const.
  std::vector<std::string> Boundaries;
  mutable size_t Next = 0;

 protected:
  std::string NewBoundary() const override {
    // Returns an empty result once the list runs out, which Send reports as an unreadable random
    // source, as the second case shows.
    return Next < Boundaries.size() ? Boundaries[Next++] : std::string();
  }
};

TEST(AdvMailTest, ABoundaryThatAPartHoldsIsMadeAgain) {
  TSmtpFixture server({"--scripted"});
  ASSERT_TRUE(server.Started());
  const std::string folder = vexatest::MakeTempFolder("att");
  // A file whose name holds "=_NAME", so that boundary is found in the attachment part's filename.
  vexatest::WriteFileText(folder + "/=_NAME.txt", "x");
  struct Case {
    std::vector<std::string> boundaries;
    std::string expected;  // the boundary used, or the error
  };
  // The first case refuses a boundary found in the body and one found in the attachment name, then
  // settles on the third. The second case runs out of boundaries. The third offers the body's text
  // on each of kBoundaryTries tries.
  const std::vector<Case> cases = {
      {{"=_BODY", "=_NAME", "=_FREE"}, "=_FREE"},
      {{"=_BODY", "=_NAME"}, "(TAdvMail.Send): Unable to read the system's random source"},
      {std::vector<std::string>(TAdvMail::kBoundaryTries, "=_BODY"),
       "(TAdvMail.Send): Unable to make a boundary that no part holds"},
  };
  for (const Case& c : cases) {
    auto mail = AdvNew<TScriptedBoundaryMail>();
    mail->Boundaries = c.boundaries;
    mail->SetSender("alerts@vexa.test");
    mail->Recipients().Add("a@x.test");
    // The body holds "=_BODY", so that boundary is refused.
    mail->Body().Add("text with =_BODY in it");
    mail->Attachments().Add(folder + "/=_NAME.txt");
    mail->SetReceiveTimeout(5000);
    const std::string error = Transact(*mail, server.Address());
    EXPECT_EQ(error.empty() ? mail->Boundary() : error, c.expected);
  }
  // Only the first found a boundary; the others sent nothing after HELO.
  EXPECT_NE(server.Wire(1).find("--=_FREE--\r\n"), std::string::npos);
  // Session three belongs to the case that used up all its tries.
  EXPECT_EQ(server.Session(3), "HELO " + TAdvSMTP::LocalName() + "\r\n");
}

TEST(AdvMailTest, EightBitBodiesDeclareTheirCharsetAndTravelQuotedPrintable) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  struct Case {
    std::vector<std::string> body;
    std::string contentType;
    std::string charset, encoding;  // as the reader finds them
    std::string text;               // what the reader shows, in UTF-8
  };
  // "-" stands for a header the reader did not find: pure ASCII bodies declare no charset and no
  // transfer encoding. For the windows-1252 case, the reader's text is the same characters in
  // UTF-8.
  const std::vector<Case> cases = {
      {{"plain", "ascii"}, "text/plain", "-", "-", JoinedLines({"plain", "ascii"})},
      {{"Caf\xC3\xA9 \xE2\x82\xAC"
        "5"},
       "text/plain",
       "utf-8",
       "quoted-printable",
       JoinedLines({"Caf\xC3\xA9 \xE2\x82\xAC"
                    "5"})},
      // Not UTF-8: the program's byte texts are windows-1252.
      {{"Caf\xE9 \x80"
        "5",
        "ok"},
       "text/plain",
       "windows-1252",
       "quoted-printable",
       JoinedLines({"Caf\xC3\xA9 \xE2\x82\xAC"
                    "5",
                    "ok"})},
      {{"<p>\xC3\xBC</p>"},
       "text/html",
       "utf-8",
       "quoted-printable",
       JoinedLines({"<p>\xC3\xBC</p>"})},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto mail = AdvNew<TAdvMail>();
    mail->SetSender("alerts@vexa.test");
    mail->Recipients().Add("a@x.test");
    mail->SetContentType(c.contentType);
    for (const std::string& line : c.body) mail->Body().Add(line);
    mail->SetReceiveTimeout(5000);
    ASSERT_EQ(Transact(*mail, server.Address()), "");
    // Messages are counted from 1 on the shared fixture, so each case reads the message it just
    // sent.
    const mailtest::TParsedMessage parsed = server.Parsed(++n);
    EXPECT_EQ(parsed.Defects, 0) << n;
    ASSERT_EQ(parsed.Parts.size(), 1u) << n;
    EXPECT_EQ(parsed.Parts[0].ContentType, c.contentType) << n;
    EXPECT_EQ(parsed.Parts[0].Charset, c.charset) << n;
    EXPECT_EQ(parsed.Parts[0].Encoding, c.encoding) << n;
    EXPECT_EQ(parsed.Parts[0].Content, c.text) << n;
    // Whatever the body, the message itself is 7-bit.
    const std::string raw = server.Message(n);
    // No byte of the stored message has its high bit set, 8-bit bodies included.
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](char ch) { return (ch & 0x80) == 0; })) << n;
  }
}

TEST(AdvMailTest, QuotedPrintableKeepsLineBreaksAndShortLines) {
  TSmtpFixture server;
  ASSERT_TRUE(server.Started());
  // Long lines of multi-byte characters, "=" signs, blanks at a line's end,
  // lines that begin with "." (also where a soft break falls), an entry with
  // its own CRLF, CR and LF, and an empty line.
  std::string longLine;
  // Each group of 5 bytes is encoded as 11 characters (=C3=A9, =3D, a, blank), so the 300-byte
  // line needs many soft breaks, and its final blank must be written as "=20".
  for (int i = 0; i < 60; ++i) longLine += "\xC3\xA9=a ";
  // Traced through the encoder, 74 x's and one dot fill 75 characters. The next dot would make 76,
  // so it starts a new encoded line, where it is written "=2E".
  const std::string dots = std::string(74, 'x') + "....";
  auto mail = MakeMail(
      {longLine, ".starts with a dot \t", "one\r\ntwo\rthree\nfour", "", dots, "\xE2\x82\xAC"});
  EXPECT_EQ(Transact(*mail, server.Address()), "");
  const mailtest::TParsedMessage parsed = server.Parsed(1);
  ASSERT_EQ(parsed.Parts.size(), 1u);
  EXPECT_EQ(parsed.Parts[0].Encoding, "quoted-printable");
  EXPECT_EQ(parsed.Parts[0].Content, JoinedLines({longLine, ".starts with a dot \t", "one", "two",
                                                  "three", "four", "", dots, "\xE2\x82\xAC"}));
  // Every line of the text part within 76 characters; none begins with "."
  // (the relay's transparency dots are already removed here).
  const std::string raw = server.Message(1);
  const size_t start = raw.find("quoted-printable\r\n\r\n") + 22;
  const size_t end = raw.find("\r\n--" + mail->Boundary() + "--");
  ASSERT_LT(start, end);
  for (size_t at = start; at < end;) {
    const size_t next = raw.find("\r\n", at);
    const std::string line = raw.substr(at, next - at);
    EXPECT_LE(line.size(), 76u) << line;
    // rfind at position 0 checks only the line's first character.
    EXPECT_NE(line.rfind(".", 0), 0u) << line;
    at = next + 2;
  }
}

}  // namespace
