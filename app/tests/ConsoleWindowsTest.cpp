/*
 * Checks that OneLine folds line breaks into single spaces, drops trailing ones, and writes other
 * control characters as escapes while multi-byte UTF-8 text passes through unchanged.
 */
#include "app/ConsoleWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ConsoleWindowsTest, LinesShowControlCharactersEscaped) {
  for (const auto& [text, shown] : std::vector<std::pair<std::string, std::string>>{
           {"plain", "plain"},
           {"two\r\nlines\r\n", "two lines"},
           {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
           {"a\tb", "a\\tb"},
           {std::string("nul\0here", 8), "nul\\x00here"},
           {"del\x7f", "del\\x7f"},
           {"caf\xc3\xa9", "caf\xc3\xa9"},
       })
    EXPECT_EQ(TConsoleWindows::OneLine(text), shown);
}

}  // namespace
