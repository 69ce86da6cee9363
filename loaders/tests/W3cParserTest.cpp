/*
 * Checks TW3cParser, which reads logs whose # directives describe the data lines after them.
 * #Fields names the columns, and #Date or #Start-Date give the day for lines that carry only a
 * time, so the parser keeps this state from line to line until Reset. The tests feed whole texts
 * through ParseText, or line by line through ParseLines. They cover a layout that changes
 * mid-file, proxy and firewall layouts, very wide #Fields lines, the dating rules and the lines
 * the parser refuses.
 */
#include "loaders/W3cParser.h"

#include <gtest/gtest.h>

#include "loaders/tests/LoaderTestSupport.h"
#include "testing/TestEnvironment.h"

using namespace loadertest;

namespace {

// Seconds since the epoch in UTC: whole days from DaysFromCivilDate times 86400, plus the time of
// day, so 10:00:02 adds 36002 seconds.
int64_t Utc(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  return (DaysFromCivilDate(y, mo, d) * 86400 + h * 3600 + mi * 60 + s);
}

// Feeds each line of `text` to the parser directly, whatever its length.
TParsed ParseLines(TW3cParser& parser, std::string_view text) {
  // Unlike ParseText, this hands Parse each line without limiting its length. An error spans from
  // the line's start to the offset of its LF, or to the text's end for a last line without one.
  TParsed parsed;
  int64_t at = 0;
  while (size_t(at) < text.size()) {
    size_t end = text.find('\n', size_t(at));
    if (end == std::string_view::npos) end = text.size();
    auto hit = AdvNew<TVexaHit>();
    // The view passed excludes the LF, and `at` becomes the hit's position.
    const TParseResult result = parser.Parse(text.substr(size_t(at), end - size_t(at)), at, *hit);
    if (result == TParseResult::Hit) parsed.Hits.push_back(hit);
    if (result == TParseResult::Error) {
      parsed.Errors.push_back({at, int64_t(end), parser.Message()});
    }
    // Steps past the LF; after the last line this reaches or passes the text's size and ends the
    // loop.
    at = int64_t(end) + 1;
  }
  return parsed;
}

TEST(W3cParser, FollowsANewFieldsLineInTheMiddleOfAWebServerLog) {
  TW3cParser parser;
  const std::string text = ReadData("w3c-webserver.log");
  const TParsed parsed = ParseText(parser, text);
  ASSERT_TRUE(parsed.Errors.empty()) << parsed.Errors[0].Message;
  ASSERT_EQ(parsed.Hits.size(), 6u);
  const auto& h = parsed.Hits;

  EXPECT_EQ(h[0]->Source(), "192.168.1.20");
  EXPECT_EQ(h[0]->Data().SourceAddress, 0xC0A80114u);
  EXPECT_EQ(h[0]->Destination(), "10.0.0.5");
  EXPECT_EQ(h[0]->Resource(), "/default.htm");
  EXPECT_EQ(h[0]->Query(), "");
  EXPECT_EQ(h[0]->Protocol(), kProtocolWeb);
  EXPECT_EQ(h[0]->Data().DestinationPort, 80);
  EXPECT_EQ(h[0]->Data().TimeTaken, 15u);
  EXPECT_EQ(h[0]->ExtraText3(), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
  // The date and time columns are UTC, and the hit stores them converted to local time.
  EXPECT_DOUBLE_EQ(h[0]->Initiated(), LocalOf(Utc(2026, 12, 9, 8, 0, 1)));
  // Position is the byte offset where the line starts, found here by searching the text for its
  // first columns.
  EXPECT_EQ(h[0]->Position(), int64_t(text.find("2026-12-09 08:00:01 10.0.0.5")));

  EXPECT_EQ(h[1]->Source(), "CORP\\jsmith");
  EXPECT_EQ(h[1]->Resource(), "/search.aspx");
  EXPECT_EQ(h[1]->Query(), "q=red+car&page=2");
  EXPECT_EQ(h[2]->Protocol(), kProtocolSecureWeb);
  EXPECT_EQ(h[2]->Status(), kStatusFailed);  // 401
  EXPECT_EQ(h[2]->ExtraText1(), "POST");
  EXPECT_EQ(h[3]->Status(), kStatusFailed);  // 404
  EXPECT_EQ(h[3]->Data().SourceSize, 0u);    // no byte columns yet

  // After the second #Fields: the byte counts are read.
  EXPECT_EQ(h[4]->Data().SourceSize, 48213u);
  EXPECT_EQ(h[4]->Data().DestinationSize, 412u);
  EXPECT_EQ(h[4]->Data().TimeTaken, 5u);
  EXPECT_EQ(h[5]->Data().SourceSize, 30144512u);
  EXPECT_EQ(h[5]->Query(), "v=2");
  EXPECT_EQ(h[5]->Data().TimeTaken, 2250u);
  // ColumnCount follows the latest #Fields line, here the second, which names 16 columns.
  EXPECT_EQ(parser.ColumnCount(), 16u);
}

TEST(W3cParser, ReadsAProxyLogWithActionsAndQuotedFields) {
  TW3cParser parser;
  const TParsed parsed = ParseText(parser, ReadData("w3c-proxy.log"));
  ASSERT_TRUE(parsed.Errors.empty()) << parsed.Errors[0].Message;
  ASSERT_EQ(parsed.Hits.size(), 5u);
  const auto& h = parsed.Hits;

  EXPECT_EQ(h[0]->Source(), "jsmith");
  EXPECT_EQ(h[0]->Destination(), "www.example.test");
  EXPECT_EQ(h[0]->Resource(), "/news/today.html");
  EXPECT_EQ(h[0]->Status(), kStatusSuccessful);
  EXPECT_EQ(h[0]->Data().SourceSize, 5120u);
  EXPECT_EQ(h[0]->Data().DestinationSize, 380u);
  EXPECT_EQ(h[0]->Data().TimeTaken, 120u);
  EXPECT_EQ(h[0]->ExtraText2(), "TCP_MISS");
  EXPECT_EQ(h[0]->ExtraText3(), "Mozilla/5.0 (X11; Linux x86_64)");

  EXPECT_EQ(h[1]->Source(), "10.1.2.4");
  EXPECT_EQ(h[1]->Status(), kStatusBlocked);
  EXPECT_EQ(h[2]->Protocol(), kProtocolSecureWeb);  // CONNECT tunnel
  EXPECT_EQ(h[2]->Destination(), "mail.example.test");
  EXPECT_EQ(h[2]->Data().DestinationPort, 443);
  EXPECT_EQ(h[3]->Source(), "amiller");  // quoted user name
  EXPECT_EQ(h[3]->Status(), kStatusCached);
  EXPECT_EQ(h[3]->Resource(), "/img/a%20b.png");
  EXPECT_EQ(h[3]->Query(), "v=1");
  EXPECT_EQ(h[4]->Protocol(), kProtocolFileTransfer);
  EXPECT_EQ(h[4]->Destination(), "ftp.example.test");
}

TEST(W3cParser, ReadsFirewallLogsAndFullUris) {
  TW3cParser parser;
  // The first #Fields describes firewall lines without a URI. Protocol comes from port and
  // transport: 443 gives Secure Web and UDP port 53 a name lookup, while ALLOW and DROP give
  // Successful and Blocked. The second #Fields switches to a full cs-uri, split into host, path
  // and query, with time-taken in seconds.
  const TParsed parsed = ParseText(
      parser,
      "#Version: 1.5\n"
      "#Fields: date time action protocol src-ip dst-ip src-port dst-port size tcpflags path\n"
      "2026-12-09 10:00:00 ALLOW TCP 192.168.1.9 93.184.216.34 50123 443 60 S SEND\n"
      "2026-12-09 10:00:01 DROP UDP 192.168.1.9 8.8.8.8 50124 53 70 - RECEIVE\n"
      "#Fields: date time c-ip cs-username cs-method cs-uri sc-status time-taken\n"
      "2026-12-09 10:00:02.250 10.0.0.1 - GET http://a.test/b.html?c=1 200 0.015\n");
  ASSERT_TRUE(parsed.Errors.empty()) << parsed.Errors[0].Message;
  ASSERT_EQ(parsed.Hits.size(), 3u);
  const auto& h = parsed.Hits;
  EXPECT_EQ(h[0]->Source(), "192.168.1.9");
  EXPECT_EQ(h[0]->Destination(), "93.184.216.34");
  // DestinationAddress holds dst-ip as a 32-bit number, as SourceAddress does for the client.
  EXPECT_EQ(h[0]->Data().DestinationAddress, 0x5DB8D822u);
  EXPECT_EQ(h[0]->Data().SourcePort, 50123);
  EXPECT_EQ(h[0]->Data().DestinationPort, 443);
  EXPECT_EQ(h[0]->Protocol(), kProtocolSecureWeb);
  EXPECT_EQ(h[0]->Data().SourceSize, 60u);
  EXPECT_EQ(h[0]->Status(), kStatusSuccessful);
  EXPECT_EQ(h[1]->Protocol(), kProtocolDomainNameLookup);
  EXPECT_EQ(h[1]->Status(), kStatusBlocked);
  EXPECT_EQ(h[2]->Destination(), "a.test");
  EXPECT_EQ(h[2]->Resource(), "/b.html");
  EXPECT_EQ(h[2]->Query(), "c=1");
  // A time-taken of 0.015 seconds is stored as 15 milliseconds.
  EXPECT_EQ(h[2]->Data().TimeTaken, 15u);
  // The ".250" fraction of the time column adds 250 milliseconds.
  EXPECT_DOUBLE_EQ(h[2]->Initiated(), LocalOf(Utc(2026, 12, 9, 10, 0, 2), 250));
}

TEST(W3cParser, HoldsEveryColumnAFieldsLineNames) {
  // Columns the parser does not read come first, so the ones it reads sit
  // far to the right.
  for (const size_t extra : {size_t(60), size_t(70), size_t(2000)}) {
    SCOPED_TRACE(extra);
    std::string names = "#Fields:";
    std::string values;
    // Builds matching names and values, each value followed by a blank, so the columns the parser
    // reads come after `extra` unread ones.
    for (size_t i = 0; i < extra; ++i) {
      names += " x-field" + std::to_string(i);
      values += "v" + std::to_string(i) + " ";
    }
    names += " date time c-ip cs-method cs-host cs-uri-stem sc-status\n";
    values += "2026-12-09 10:00:00 10.0.0.1 GET a.test /page.html 404\n";
    TW3cParser parser;
    const TParsed parsed = ParseLines(parser, names + values);
    ASSERT_TRUE(parsed.Errors.empty()) << parsed.Errors[0].Message;
    // Every named column is counted, 2007 in the widest case.
    EXPECT_EQ(parser.ColumnCount(), extra + 7);
    ASSERT_EQ(parsed.Hits.size(), 1u);
    const TVexaHit& hit = *parsed.Hits[0];
    EXPECT_EQ(hit.Source(), "10.0.0.1");
    EXPECT_EQ(hit.ExtraText1(), "GET");
    EXPECT_EQ(hit.Destination(), "a.test");
    EXPECT_EQ(hit.Resource(), "/page.html");
    EXPECT_EQ(hit.Status(), kStatusFailed);
    EXPECT_DOUBLE_EQ(hit.Initiated(), LocalOf(Utc(2026, 12, 9, 10, 0, 0)));
    // One column short is still refused, however many there are.
    const TParsed shortLine = ParseLines(parser, values.substr(values.find(' ') + 1));
    EXPECT_EQ(shortLine.Errors.size(), 1u);
  }
}

TEST(W3cParser, ReadsTheDatingOfLogsAsServersWriteThem) {
  // A zone away from UTC, so that local and UTC columns differ.
  vexatest::ScopedTimeZone zone("Australia/Sydney");
  // Expected times for UTC columns, converted to local with LocalOf.
  const auto utc = [](int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms = 0) {
    return LocalOf(Utc(2026, 12, d, h, mi, s), ms);
  };
  // Expected times for local columns, which are taken as they stand.
  const auto local = [](int32_t d, int32_t h, int32_t mi, int32_t s) {
    return EncodeDateTime(2026, 12, d, h, mi, s);
  };
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<double> Initiated;
  };
  // A time-only line takes its day from the latest #Date or #Start-Date, and moves to the next day
  // when the time drops across midnight. A one-second step back keeps the day already reached, and
  // a new #Date sets the day afresh. Fractions are read to milliseconds, ".5" as 500 and
  // ".1234567" as 123. #Remark and #End-Date change nothing, and lines that are empty or hold only
  // blanks, a CR or a tab are skipped without error.
  const TCase cases[] = {
      {"a time without a date, dated by #Date and moved on at midnight",
       "#Software: file transfer service\n"
       "#Version: 1.0\n"
       "#Date: 2026-12-09 23:59:50\n"
       "#Fields: time c-ip cs-method cs-uri-stem sc-status\n"
       "23:59:55 10.0.0.1 [1]USER anonymous 331\n"
       "23:59:56 10.0.0.1 [1]PASS - 230\n"
       "00:00:02 10.0.0.1 [1]RETR /pub/a.zip 226\n"
       "00:00:01 10.0.0.1 [1]QUIT - 226\n",  // a second back: written out of order
       {utc(9, 23, 59, 55), utc(9, 23, 59, 56), utc(10, 0, 0, 2), utc(10, 0, 0, 1)}},
      {"a new #Date starts from its own day",
       "#Date: 2026-12-09 23:00:00\n"
       "#Fields: time c-ip cs-method cs-uri-stem sc-status\n"
       "23:30:00 10.0.0.1 GET /a 200\n"
       "#Date: 2026-12-11 00:00:05\n"
       "00:00:06 10.0.0.1 GET /b 200\n",
       {utc(9, 23, 30, 0), utc(11, 0, 0, 6)}},
      {"#Start-Date dates a log without a date column",
       "#Software: proxy\n"
       "#Version: 1.0\n"
       "#Start-Date: 2026-12-09 06:00:00\n"
       "#Fields: time c-ip cs-method cs-uri sc-status\n"
       "06:00:00.363 10.0.0.2 GET http://a.test/ 200\n",
       {utc(9, 6, 0, 0, 363)}},
      {"#Start-Date and #End-Date around dated lines with milliseconds",
       "#Software: proxy appliance\n"
       "#Version: 1.0\n"
       "#Start-Date: 2026-12-09 06:00:00\n"
       "#Date: 2026-12-09 06:00:00\n"
       "#Fields: date time time-taken c-ip cs-username s-action sc-status cs-method cs-uri\n"
       "#Remark: written by hand\n"
       "2026-12-09 06:00:00.363 15 10.0.0.2 - TCP_MISS 200 GET http://a.test/\n"
       "2026-12-09 06:00:01.5 15 10.0.0.2 - TCP_MISS 200 GET http://a.test/\n"
       "2026-12-09 06:00:02.1234567 15 10.0.0.2 - TCP_MISS 200 GET http://a.test/\n"
       "#End-Date: 2026-12-09 07:00:00\n",
       {utc(9, 6, 0, 0, 363), utc(9, 6, 0, 1, 500), utc(9, 6, 0, 2, 123)}},
      {"local date and time columns",
       "#Fields: date-local time-local c-ip cs-method cs-uri-stem sc-status\n"
       "2026-12-09 10:00:00 10.0.0.1 GET /a 200\n",
       {local(9, 10, 0, 0)}},
      {"a local time without a date, dated by #Date",
       "#Date: 2026-12-09 23:59:00\n"
       "#Fields: time-local c-ip cs-method cs-uri-stem sc-status\n"
       "23:59:30 10.0.0.1 GET /a 200\n"
       "00:00:30 10.0.0.1 GET /b 200\n",
       {local(9, 23, 59, 30), local(10, 0, 0, 30)}},
      {"blank lines among the directives and the data",
       "#Software: web server\n"
       "\n"
       "#Version: 1.0\n"
       "\r\n"
       "#Date: 2026-12-09 10:00:00\n"
       "   \n"
       "#Fields: date time c-ip cs-method cs-uri-stem sc-status\n"
       "\t\n"
       "2026-12-09 10:00:00 10.0.0.1 GET /a 200\n"
       "\n",
       {utc(9, 10, 0, 0)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TW3cParser parser;
    const TParsed parsed = ParseText(parser, c.Text);
    ASSERT_TRUE(parsed.Errors.empty()) << parsed.Errors[0].Message;
    ASSERT_EQ(parsed.Hits.size(), c.Initiated.size());
    for (size_t i = 0; i < c.Initiated.size(); ++i) {
      // A tolerance of 1e-9 of a day allows for rounding in the encoded times.
      EXPECT_NEAR(parsed.Hits[i]->Initiated(), c.Initiated[i], 1e-9) << i;
    }
  }
}

TEST(W3cParser, RefusesATimeItCannotDate) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  // A #Date naming February 30 counts as no #Date at all and gives the same message as a missing
  // one. A time of 25:00:00, and a local time without seconds, are refused as invalid.
  const TCase cases[] = {
      {"#Fields: time c-ip\n10:00:00 10.0.0.1\n",
       "No #Date: directive before a line without a date"},
      {"#Date: 2026-02-30 10:00:00\n#Fields: time c-ip\n10:00:00 10.0.0.1\n",
       "No #Date: directive before a line without a date"},
      {"#Fields: c-ip cs-method\n10.0.0.1 GET\n", "No time column named by #Fields:"},
      {"#Date: 2026-12-09 10:00:00\n#Fields: time c-ip\n25:00:00 10.0.0.1\n",
       "Invalid date or time in the log line"},
      {"#Fields: date-local time-local c-ip\n2026-12-09 10:00 10.0.0.1\n",
       "Invalid date or time in the log line"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TW3cParser parser;
    const TParsed parsed = ParseText(parser, c.Text);
    EXPECT_TRUE(parsed.Hits.empty());
    ASSERT_EQ(parsed.Errors.size(), 1u);
    EXPECT_EQ(parsed.Errors[0].Message, c.Message);
  }
}

TEST(W3cParser, ABadLineDoesNotMoveTheDirectiveDateOn) {
  TW3cParser parser;
  const TParsed parsed =
      ParseText(parser,
                "#Date: 2026-12-09 23:00:00\n"
                "#Fields: time c-ip sc-status\n"
                "23:30:00 10.0.0.1 200\n"
                "00:10:00 10.0.0.1 2x0\n"  // refused: its time counts for nothing
                "23:40:00 10.0.0.1 200\n");
  ASSERT_EQ(parsed.Hits.size(), 2u);
  EXPECT_EQ(parsed.Errors.size(), 1u);
  // Had the refused 00:10:00 moved the day on, 23:40:00 would be dated the next day; it stays on
  // the #Date's day.
  EXPECT_DOUBLE_EQ(parsed.Hits[1]->Initiated(), LocalOf(Utc(2026, 12, 9, 23, 40, 0)));
}

TEST(W3cParser, RefusesDataItCannotPlace) {
  TW3cParser parser;
  // Four lines are refused: one before any #Fields, one a column short, one with an unterminated
  // quote, and one with month 13. Only the last line parses.
  const TParsed parsed = ParseText(parser,
                                   "2026-12-09 10:00:00 1.2.3.4 GET /\n"  // before #Fields:
                                   "#Fields: date time c-ip cs-method cs-uri-stem cs(User-Agent)\n"
                                   "2026-12-09 10:00:00 1.2.3.4 GET\n"
                                   "2026-12-09 10:00:00 1.2.3.4 GET / \"unterminated\n"
                                   "2026-13-09 10:00:00 1.2.3.4 GET / -\n"
                                   "2026-12-09 10:00:00 1.2.3.4 GET / -\n");
  EXPECT_EQ(parsed.Hits.size(), 1u);
  ASSERT_EQ(parsed.Errors.size(), 4u);
  // Only the first error's start and message are checked, and it begins at offset 0.
  EXPECT_EQ(parsed.Errors[0].First, 0);
  EXPECT_EQ(parsed.Errors[0].Message, "Data line before a #Fields: directive");
}

TEST(W3cParser, ResetForgetsTheFieldsOfTheLastFile) {
  TW3cParser parser;
  ParseText(parser, "#Fields: date time c-ip\n");
  EXPECT_EQ(parser.ColumnCount(), 3u);
  // Reset drops the column names, so the next data line is refused as though no #Fields had been
  // read.
  parser.Reset();
  const TParsed parsed = ParseText(parser, "2026-12-09 10:00:00 1.2.3.4\n");
  EXPECT_EQ(parsed.Errors.size(), 1u);
}

}  // namespace
