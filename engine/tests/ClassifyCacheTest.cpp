#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/HitEnrichers.h"

namespace {

// A classifier that names each text by itself and counts its calls.
struct TCountingClassifier {
  std::map<std::string, std::string> Categories;  // stable storage for the views
  int Calls = 0;
  std::string_view operator()(std::string_view text) {
    ++Calls;
    return Categories.try_emplace(std::string(text), "category of " + std::string(text))
        .first->second;
  }
};

size_t SlotOf(std::string_view text) {
  return size_t(TClassifyCache::HashOf(text) >> 53);  // the top 11 bits
}

}  // namespace

// A text met again is not classified again; one that takes another's slot,
// or is too long to keep, still gets its own category, never the other's.
TEST(ClassifyCache, GivesEachTextItsOwnCategoryAndClassifiesRepeatsOnce) {
  static_assert(TClassifyCache::kSlots == 2048);
  TClassifyCache cache;
  TCountingClassifier classify;
  auto find = [&](const std::string& text) {
    return std::string(cache.Find(text, [&](std::string_view t) { return classify(t); }));
  };

  EXPECT_EQ(find("www.example.com/index.html"), "category of www.example.com/index.html");
  EXPECT_EQ(find("www.example.com/index.html"), "category of www.example.com/index.html");
  EXPECT_EQ(classify.Calls, 1);
  // Texts that differ in length or in one byte past the first word.
  EXPECT_EQ(find("www.example.com/index.htm"), "category of www.example.com/index.htm");
  EXPECT_EQ(find("www.example.com/index.htmx"), "category of www.example.com/index.htmx");
  EXPECT_EQ(find(""), "category of ");
  EXPECT_EQ(classify.Calls, 4);

  // Two texts of one slot take it in turn.
  const std::string first = "a.example/0";
  std::string second;
  for (int i = 1; second.empty(); ++i) {
    const std::string candidate = "a.example/" + std::to_string(i);
    if (SlotOf(candidate) == SlotOf(first)) second = candidate;
  }
  classify.Calls = 0;
  EXPECT_EQ(find(first), "category of " + first);
  EXPECT_EQ(find(second), "category of " + second);
  EXPECT_EQ(find(first), "category of " + first);
  EXPECT_EQ(classify.Calls, 3);

  // Too long to keep: classified each time, each time right.
  const std::string longest(TClassifyCache::kTextLimit, 'k');
  const std::string tooLong = longest + "x";
  classify.Calls = 0;
  EXPECT_EQ(find(tooLong), "category of " + tooLong);
  EXPECT_EQ(find(tooLong), "category of " + tooLong);
  EXPECT_EQ(find(longest), "category of " + longest);
  EXPECT_EQ(find(longest), "category of " + longest);
  EXPECT_EQ(classify.Calls, 3);
}
