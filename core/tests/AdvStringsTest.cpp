/*
 * Tests the list containers: TAdvStrings splitting and joining text, sorted order with and without
 * case, duplicate policies, file load and save, and its iterator; then TAdvStringList,
 * TAdvStringMatch, TAdvIntegers, TAdvBooleans, TAdvPointers and TAdvEvents. Errors are read
 * through MessageOf as message text, so each test pins the exact "(Class.Method): detail" format.
 */
#include "core/AdvStrings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/AdvEvents.h"
#include "core/AdvIntegers.h"
#include "core/AdvIterators.h"
#include "core/AdvPointers.h"
#include "core/AdvStringLists.h"
#include "core/AdvStringMatches.h"
#include "core/tests/ErrorText.h"
#include "testing/TestEnvironment.h"

namespace {

// Copies every entry in index order so that whole lists can be compared with one EXPECT_EQ.
std::vector<std::string> Entries(const TAdvStrings& strings) {
  std::vector<std::string> entries;
  for (int i = 0; i < strings.Count(); ++i) entries.push_back(strings.GetItem(i));
  return entries;
}

// Reads in binary mode so that line ends are compared byte for byte, with no \r\n translation.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AdvStrings, AsTextSplitsAtTheSeparatorAndSkipsOnlyAFinalEmptyPiece) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  // Each case starts from a list holding "old", so these results also show that SetAsText replaces
  // the entries. Only a final empty piece is dropped: "a\r\nb\r\n" gives two entries, "\r\n" gives
  // one empty entry, and a bare "\n" does not split.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}}, {"a\r\nb\r\n", {"a", "b"}}, {"a\r\n\r\nb", {"a", "", "b"}}, {"", {}},
      {"\r\n", {""}},         {"a\nb", {"a\nb"}},         {"\r\n\r\nx", {"", "", "x"}},
  };
  for (const Case& c : cases) {
    auto strings = AdvNew<TAdvStrings>();
    strings->Add("old");
    strings->SetAsText(c.text);
    EXPECT_EQ(Entries(*strings), c.entries) << c.text;
  }
  auto strings = AdvNew<TAdvStrings>();
  // With ", " as the separator, the text splits into x, y and z and joins back unchanged.
  strings->SetSeparator(", ");
  strings->SetAsText("x, y, z");
  EXPECT_EQ(strings->AsText(), "x, y, z");
  // An empty separator does not split at all, so the whole text becomes one entry.
  strings->SetSeparator("");
  strings->SetAsText("whole");
  EXPECT_EQ(Entries(*strings), std::vector<std::string>{"whole"});
}

TEST(AdvStrings, SortedListIgnoresCaseUnlessCaseSensitive) {
  auto strings = AdvNew<TAdvStrings>();
  strings->SetSorted(true);
  // A sorted list inserts each text in place and compares without case by default, so Alpha comes
  // before beta.
  for (const char* text : {"beta", "Alpha", "gamma", "Beta2"}) strings->Add(text);
  EXPECT_EQ(Entries(*strings), (std::vector<std::string>{"Alpha", "beta", "Beta2", "gamma"}));
  EXPECT_EQ(strings->IndexOf("ALPHA"), 0);
  // Turning on case sensitivity re-sorts the entries already there: upper-case letters then come
  // first, so Beta2 precedes beta, and a lookup with different case fails.
  strings->SetCaseSensitive(true);
  EXPECT_EQ(Entries(*strings), (std::vector<std::string>{"Alpha", "Beta2", "beta", "gamma"}));
  EXPECT_EQ(strings->IndexOf("ALPHA"), -1);
  EXPECT_EQ(strings->IndexOf("beta"), 2);
}

TEST(AdvStrings, DuplicateAndMissingTextMessages) {
  auto strings = AdvNew<TAdvStrings>();
  strings->SetDuplicates(TAdvDuplicates::Error);
  strings->Add("abc");
  // With Error, a text that differs only by case already counts as present.
  EXPECT_EQ(MessageOf([&] { strings->Add("ABC"); }),
            "(TAdvStrings.Add): Item already exists in list (ABC)");
  EXPECT_EQ(MessageOf([&] { strings->DeleteByValue("x"); }),
            "(TAdvStrings.Delete): 'x' not found in list");
  // DeleteByValue also compares without case, so "Abc" removes "abc".
  strings->DeleteByValue("Abc");
  EXPECT_EQ(strings->Count(), 0);
  strings->SetDuplicates(TAdvDuplicates::Ignore);
  strings->Add("q");
  // With Ignore, adding a text already present raises nothing and returns the index of the
  // existing entry.
  EXPECT_EQ(strings->Add("Q"), 0);
  // Adding the list to itself under Ignore leaves one entry, since every text is already present.
  strings->AddAll(*strings);
  EXPECT_EQ(strings->Count(), 1);
}

TEST(AdvStrings, FilesHoldOneLinePerEntry) {
  const std::string folder = vexatest::MakeTempFolder("strings");
  const std::string name = folder + "/list.txt";
  auto strings = AdvNew<TAdvStrings>();
  for (const char* text : {"one", "", "three"}) strings->Add(text);
  strings->SaveToFile(name);
  // Each entry is written with a trailing \n, the empty one included.
  EXPECT_EQ(ReadFile(name), "one\n\nthree\n");

  // The file is rewritten with \r\n line ends and no final line end; LoadFromFile splits it into
  // three entries and appends them after "kept" rather than replacing it.
  std::ofstream(name, std::ios::binary) << "x\r\ny\r\nz";
  auto loaded = AdvNew<TAdvStrings>();
  loaded->Add("kept");
  loaded->LoadFromFile(name);
  EXPECT_EQ(Entries(*loaded), (std::vector<std::string>{"kept", "x", "y", "z"}));
  EXPECT_EQ(MessageOf([&] { loaded->LoadFromFile(folder + "/missing.txt"); }),
            "(TAdvStrings.LoadFromFile): Unable to open file: '" + folder + "/missing.txt'");
  // A save that cannot be made is an error naming the file.
  const std::string failed = MessageOf([&] { loaded->SaveToFile(folder + "/no/such/folder.txt"); });
  EXPECT_NE(failed, "(no error)");
  // Only the file name is checked within the message text.
  EXPECT_NE(failed.find("folder.txt"), std::string::npos) << failed;
}

TEST(AdvStrings, StringsIteratorWalksTheTexts) {
  auto strings = AdvNew<TAdvStrings>();
  strings->SetAsText("a\r\nb");
  // The iterator is given the list's raw pointer and walks it from First while More holds.
  auto iterator = AdvNew<TAdvStringsIterator>(strings.Get());
  std::string walked;
  for (iterator->First(); iterator->More(); iterator->Next()) walked += iterator->Current();
  EXPECT_EQ(walked, "ab");
}

TEST(AdvStringList, OrdersByTextAndOwnsItsObjects) {
  auto list = AdvNew<TAdvStringList>();
  list->SetSorted(true);
  // b is kept as a raw pointer so that tests can check by identity where the list stores it and
  // that a copy holds a different object.
  auto* b = new TAdvNamed("B");
  list->AddString("beta", b);
  list->AddString("alpha", new TAdvNamed("A"));
  // Added without an object, so its item slot reads null.
  list->AddString("Gamma");
  // Sorting ignores case, so Gamma stays after beta; AsText joins the texts with \r\n.
  EXPECT_EQ(list->AsText(), "alpha\r\nbeta\r\nGamma");
  EXPECT_EQ(list->IndexOf(b), 1);
  EXPECT_EQ(list->IndexOfString("GAMMA"), 2);
  EXPECT_EQ(list->GetItem(2), nullptr);
  list->SetDuplicates(TAdvDuplicates::Error);
  EXPECT_EQ(MessageOf([&] { list->AddString("ALPHA"); }),
            "(TAdvStringList.Add): Item already exists in list (ALPHA)");
  list->DeleteByValue("alpha");
  EXPECT_EQ(list->AsText(), "beta\r\nGamma");
  auto copy = AdvNew<TAdvStringList>();
  // Assign makes new objects rather than sharing them: the copy's item reads the name B but is not
  // b.
  copy->Assign(*list);
  EXPECT_EQ(copy->GetString(0), "beta");
  EXPECT_EQ(static_cast<TAdvNamed*>(copy->GetItem(0))->Name(), "B");
  EXPECT_NE(copy->GetItem(0), b);
}

TEST(AdvStringMatch, ForcedReadsDefaultAndAddsOnSet) {
  auto match = AdvNew<TAdvStringMatch>();
  // Keys are looked up without case, so "KEY" finds "Key".
  match->Add("Key", "value");
  EXPECT_EQ(match->GetMatch("KEY"), "value");
  // Without Forced, reading or writing a missing key raises and adds nothing, so the count stays
  // 1.
  EXPECT_EQ(MessageOf([&] { match->GetMatch("none"); }),
            "(TAdvStringMatch.GetMatch): Key 'none' not found in list");
  EXPECT_EQ(MessageOf([&] { match->SetMatch("none", "x"); }),
            "(TAdvStringMatch.SetMatch): Key 'none' not found in list");
  EXPECT_EQ(match->Count(), 1);
  // In forced mode a missing key reads the default and SetMatch adds it; an existing key, matched
  // without case, is overwritten in place.
  match->SetForced(true);
  match->SetDefault("fallback");
  EXPECT_EQ(match->GetMatch("none"), "fallback");
  match->SetMatch("none", "added");
  match->SetMatch("key", "changed");
  EXPECT_EQ(match->Count(), 2);
  EXPECT_EQ(match->GetMatch("None"), "added");
  EXPECT_EQ(match->GetValue(0), "changed");
}

TEST(AdvStringMatch, FindsKeyAndValueAmongEqualKeys) {
  auto match = AdvNew<TAdvStringMatch>();
  match->SetSorted(true);
  // Three entries share the key k; IndexByKeyAndValue must pick the one whose value is also 3, not
  // the z entry that holds 3.
  for (const char* value : {"1", "2", "3"}) match->Add("k", value);
  match->Add("a", "0");
  match->Add("z", "3");
  EXPECT_EQ(match->GetKey(match->IndexByKeyAndValue("K", "3")), "k");
  EXPECT_EQ(match->GetValue(match->IndexByKeyAndValue("K", "3")), "3");
  // There is no match when either the value or the key is absent.
  EXPECT_EQ(match->IndexByKeyAndValue("k", "4"), -1);
  EXPECT_EQ(match->IndexByKeyAndValue("q", "3"), -1);
  match->SetDuplicates(TAdvDuplicates::Error);
  // Duplicate checks on a match compare keys without case, so A clashes with a, and the message
  // shows key=value.
  EXPECT_EQ(MessageOf([&] { match->Add("A", "x"); }),
            "(TAdvStringMatch.Add): Key already exists in list (A=x)");
  EXPECT_EQ(MessageOf([&] { match->DeleteByKey("b"); }),
            "(TAdvStringMatch.Delete): 'b' not found in list");
}

TEST(AdvIntegers, TextUsesTheSeparatorAndRejectsNonNumbers) {
  auto integers = AdvNew<TAdvIntegers>();
  // Blanks around each number are trimmed, and AsText joins the numbers with a bare comma.
  integers->SetAsText(" 4, -5,6 ");
  EXPECT_EQ(integers->AsText(), "4,-5,6");
  // Each rejected text names the bad piece: a letter, an empty piece between commas, or a number
  // too large to fit.
  EXPECT_EQ(MessageOf([&] { integers->SetAsText("1,x"); }),
            "(TAdvIntegers.AsText): 'x' is not a valid integer");
  EXPECT_EQ(MessageOf([&] { integers->SetAsText("1,,2"); }),
            "(TAdvIntegers.AsText): '' is not a valid integer");
  EXPECT_EQ(MessageOf([&] { integers->SetAsText("99999999999"); }),
            "(TAdvIntegers.AsText): '99999999999' is not a valid integer");
  // A failed SetAsText leaves the earlier contents unchanged.
  EXPECT_EQ(integers->AsText(), "4,-5,6");
  integers->SetDuplicates(TAdvDuplicates::Error);
  EXPECT_EQ(MessageOf([&] { integers->Add(-5); }),
            "(TAdvIntegers.Add): Item already exists in list (-5)");
  EXPECT_EQ(MessageOf([&] { integers->DeleteByValue(7); }),
            "(TAdvIntegers.Delete): '7' not found in list");
}

TEST(AdvBooleans, ExchangeSwapsExactlyTwoEntries) {
  auto booleans = AdvNew<TAdvBooleans>();
  for (bool b : {true, false, true, true, false, false}) booleans->Add(b);
  // Swapping indexes 1 and 2 turns 101100 into 110100 and leaves the other slots alone.
  booleans->Exchange(1, 2);
  std::string bits;
  for (int i = 0; i < booleans->Count(); ++i) bits += booleans->GetItem(i) ? '1' : '0';
  EXPECT_EQ(bits, "110100");
  // One byte per slot.
  const size_t size = booleans->SizeInBytes();
  booleans->SetCapacity(booleans->Capacity() + 10);
  EXPECT_EQ(booleans->SizeInBytes() - size, 10u);
  booleans->SetDuplicates(TAdvDuplicates::Error);
  // With Error, true is already present, so adding it raises; the value prints as 1.
  EXPECT_EQ(MessageOf([&] { booleans->Add(true); }),
            "(TAdvBooleans.Add): Item already exists in list (1)");
  auto empty = AdvNew<TAdvBooleans>();
  // Deleting from an empty list reports the missing value, printed as 0.
  EXPECT_EQ(MessageOf([&] { empty->DeleteByValue(false); }),
            "(TAdvBooleans.Delete): '0' not found in list");
}

TEST(AdvPointers, HoldWithoutOwningAndNameMissingEntries) {
  int a = 0, b = 0;
  auto pointers = AdvNew<TAdvPointers>();
  pointers->Add(&a);
  pointers->Add(&b);
  // Removing &a moves &b to index 0; removing &a a second time raises.
  pointers->Remove(&a);
  EXPECT_EQ(pointers->IndexOf(&b), 0);
  EXPECT_EQ(MessageOf([&] { pointers->Remove(&a); }),
            "(TAdvPointers.Remove): Pointer not found in list");

  auto match = AdvNew<TAdvPointerMatch>();
  match->SetSorted(true);
  match->SetDuplicates(TAdvDuplicates::Error);
  // Sorted by key, 1 goes to index 0 and 9 to index 1, so SetMatch(9, 91) shows up as GetValue(1).
  match->Add(9, 90);
  match->Add(1, 10);
  EXPECT_EQ(match->GetKey(0), 1);
  EXPECT_EQ(match->GetMatch(9), 90);
  match->SetMatch(9, 91);
  EXPECT_EQ(match->GetValue(1), 91);
  EXPECT_EQ(MessageOf([&] { match->Add(1, 2); }),
            "(TAdvPointerMatch.Add): Key already exists in list (1=2)");
  EXPECT_EQ(MessageOf([&] { match->GetMatch(5); }),
            "(TAdvPointerMatch.GetMatch): Key '5' not found in list");
}

// Counts calls so the test can see that each registered event ran once.
struct TCounter {
  int Calls = 0;
  void Hit(TAdvObject*) { ++Calls; }
  void Other(TAdvObject*) {}
};

TEST(AdvEvents, MethodReferencesCompareByCodeAndData) {
  TCounter one, two;
  const TAdvEvent hit1 = AdvEvent<&TCounter::Hit>(&one);
  // Two events are equal only when both the method and the object match.
  EXPECT_EQ(hit1, AdvEvent<&TCounter::Hit>(&one));
  EXPECT_FALSE(hit1 == AdvEvent<&TCounter::Hit>(&two));
  EXPECT_FALSE(hit1 == AdvEvent<&TCounter::Other>(&one));
  auto events = AdvNew<TAdvEvents>();
  events->Add(hit1);
  events->Add(AdvEvent<&TCounter::Hit>(&two));
  // Each event is called with a null sender, so Hit runs once on one and once on two.
  for (int i = 0; i < events->Count(); ++i) events->GetItem(i)(nullptr);
  EXPECT_EQ(one.Calls + two.Calls, 2);
  // Remove finds the event by equality with a newly built reference, so the later removal of hit1
  // raises.
  events->Remove(AdvEvent<&TCounter::Hit>(&one));
  EXPECT_EQ(MessageOf([&] { events->Remove(hit1); }),
            "(TAdvEvents.Remove): Event not found in list");
}

}  // namespace
