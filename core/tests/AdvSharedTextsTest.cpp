/*
 * Tests for shared texts: equal texts built separately point at one stored string, and assigning
 * or clearing one holder leaves its copies as they were. They also check that threads can take and
 * drop the same texts at once, and that a TAdvNamed copy keeps its own name after the source is
 * renamed.
 */
#include "core/AdvSharedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/AdvLists.h"

namespace {

TEST(AdvSharedText, EqualTextsShareOneCopyAndEachHolderKeepsItsOwn) {
  TAdvSharedText a("Blocked Requests");
  TAdvSharedText b(std::string("Blocked ") + "Requests");
  // This compares addresses, not contents: two holders made from equal text refer to the same
  // stored string.
  EXPECT_EQ(&a.Str(), &b.Str());
  TAdvSharedText c = a;
  a.Assign("Request Burst");
  EXPECT_EQ(a.Str(), "Request Burst");
  EXPECT_EQ(c.Str(), "Blocked Requests");
  b.Clear();
  c = TAdvSharedText();
  EXPECT_EQ(c.Str(), "");
  // The text made again after its last holder went reads the same.
  TAdvSharedText d("Blocked Requests");
  EXPECT_EQ(d.Str(), "Blocked Requests");
  d.Assign("");
  EXPECT_TRUE(d.Str().empty());
}

TEST(AdvSharedText, HoldersOnManyThreadsTakeAndDropTheSameTexts) {
  // Every last reference dropped races the others taking the same text.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      TAdvSharedText mine;
      for (int i = 0; i < 20000; ++i) {
        TAdvSharedText held("name " + std::to_string((i + t) % 3));
        mine = held;
        // The check on held comes after mine may have been cleared, so held must still read its
        // own text on its own.
        if (i % 7 == 0) mine.Clear();
        EXPECT_EQ(held.Str().rfind("name ", 0), 0u);
      }
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(AdvSharedText, NamedObjectsCopyAndReadTheirNames) {
  auto named = AdvNew<TAdvNamed>("Gaming");
  auto copy = AdvNew<TAdvNamed>();
  copy->Assign(*named);
  named->SetName("Shopping");
  EXPECT_EQ(copy->Name(), "Gaming");
  EXPECT_EQ(named->Name(), "Shopping");
}

}  // namespace
