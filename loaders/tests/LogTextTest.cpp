/*
 * Tests the logtext helpers that split a line at blanks or at spaces and that find the port of a
 * URL, each against literal inputs.
 */
#include "loaders/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace logtext;

// SplitBlanks gets room for 8 views but returns the full field count, so a count above 8 becomes
// one extra "+N" entry: ten fields give the first eight and "+2".
std::vector<std::string> Split(std::string_view line) {
  std::string_view fields[8];
  const size_t count = SplitBlanks(line, fields, 8);
  std::vector<std::string> out;
  for (size_t i = 0; i < count && i < 8; ++i) out.emplace_back(fields[i]);
  if (count > 8) out.emplace_back("+" + std::to_string(count - 8));
  return out;
}

TEST(LogText, SplitsAtRunsOfBlanksAndTabs) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a b"), (V{"a", "b"}));
  EXPECT_EQ(Split("  1796855800.100    12 10.0.0.7  "), (V{"1796855800.100", "12", "10.0.0.7"}));
  EXPECT_EQ(Split("a\tb \t c"), (V{"a", "b", "c"}));
  EXPECT_EQ(Split(""), V{});
  EXPECT_EQ(Split("   "), V{});
  EXPECT_EQ(Split("1 2 3 4 5 6 7 8 9 10"), (V{"1", "2", "3", "4", "5", "6", "7", "8", "+2"}));
}

TEST(LogText, SplitsAtSpacesOnlyWhenTabsBelongToFields) {
  std::string_view f[4];
  ASSERT_EQ(SplitSpaces("  a\tb   c\t ", f, 4), 2u);
  EXPECT_EQ(f[0], "a\tb");
  EXPECT_EQ(f[1], "c\t");
  EXPECT_EQ(SplitSpaces(std::string_view(), f, 4), 0u);
}

TEST(LogText, FindsThePortOfAUrl) {
  const struct {
    const char* Url;
    uint16_t Port;
  } cases[] = {
      {"http://h.test:8080/x", 8080}, {"mail.test:443", 443},
      {"http://u:pw@h.test/", 0},     {"http://u:pw@h.test:81/", 81},
      {"http://[::1]:82/", 82},       {"http://[::1]/", 0},
      {"http://h.test/a:b", 0},       {"http://h.test:99999/", 0},
      {"h.test:7?q=a:1", 7},          {"", 0},
  };
  // PortOfUrl gives 0 when there is no port, when the only colon is in user info, a bracketed IPv6
  // host or the path, and for 99999, which is above 65535.
  for (const auto& c : cases) EXPECT_EQ(PortOfUrl(c.Url), c.Port) << c.Url;
}

}  // namespace
