/*
 * Tests the list containers: how capacity grows, binary and linear search under each duplicates
 * policy, sorted insertion, who owns objects on add, remove, extract and resize, bounds and limit
 * errors, sorting, assignment, class validation and iteration. TProbe adds one to g_destroyed each
 * time it is destroyed, so object tests reset that counter first and then read how many probes the
 * list let go. TProbeList orders entries by name, TTinyIntegers caps a list at 10 entries, and
 * TNoLimit gives no limit at all. Names and Values copy a list into a vector so whole contents
 * compare in one expectation.
 */
#include "core/AdvLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/AdvIntegers.h"
#include "core/AdvIterators.h"
#include "core/tests/ErrorText.h"

namespace {

// Shared by every object test, so each one sets it to 0 before building its list.
int g_destroyed = 0;

class TProbe : public TAdvNamed {
  ADV_CLASS(TProbe)
  TProbe() = default;
  explicit TProbe(std::string name) : TAdvNamed(std::move(name)) {}

 protected:
  // Being protected, a probe cannot be deleted from outside; it ends through Release, its own or
  // the list's, and each end is counted.
  ~TProbe() override { ++g_destroyed; }
};
ADV_CLASS_IMPL(TProbe, TAdvNamed)

// A plain object list that compares its entries by name, as application
// lists do.
class TProbeList : public TAdvList {
  ADV_CLASS(TProbeList)
  int CompareEntries(TAdvObject* a, TAdvObject* b) const override {
    // A byte-wise std::string compare, so here "y" and "Y" are different keys; IndexOf and Remove
    // by value depend on it returning 0 for equal names.
    return static_cast<TProbe*>(a)->Name().compare(static_cast<TProbe*>(b)->Name());
  }
};
ADV_CLASS_IMPL(TProbeList, TAdvList)

class TTinyIntegers : public TAdvIntegers {
  ADV_CLASS(TTinyIntegers)
  int Limit() const override { return 10; }
};
ADV_CLASS_IMPL(TTinyIntegers, TAdvIntegers)

class TNoLimit : public TAdvValueItems<int32_t> {
  ADV_CLASS(TNoLimit)
  int CompareEntries(const int32_t& a, const int32_t& b) const override { return a - b; }
};
ADV_CLASS_IMPL(TNoLimit, TAdvItems)

std::vector<std::string> Names(const TAdvList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.ItemAs<TAdvNamed>(i)->Name());
  return names;
}

std::vector<int32_t> Values(const TAdvIntegers& list) {
  std::vector<int32_t> values;
  for (int i = 0; i < list.Count(); ++i) values.push_back(list.GetItem(i));
  return values;
}

// Traces each step: 4, then +4 while capacity is at most 8 (8, 12), then +16 while at most 64 (28,
// 44, 60, 76), then a quarter (76 + 19 = 95, 95 + 23 = 118).
TEST(AdvItems, GrowsByAQuarterPastSixtyFourSixteenPastEightElseFour) {
  // Slot by slot, only the first four differ.
  for (const bool slotBySlot : {false, true}) {
    auto list = AdvNew<TAdvIntegers>();
    list->SetGrowsSlotBySlot(slotBySlot);
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
      const int before = list->Capacity();
      list->Add(i);
      if (list->Capacity() != before) capacities.push_back(list->Capacity());
    }
    const std::vector<int> expected =
        slotBySlot ? std::vector<int>{1, 2, 3, 4, 8, 12, 28, 44, 60, 76, 95, 118}
                   : std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118};
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(Values(*list).back(), 99);
  }
}

// In {1,3,3,3,5} binary search first probes index 2, which holds 3. Ignore and Error stop there,
// while Accept keeps going left to index 1. A missing key reports where it would be inserted: 0
// for 0, 4 for 4 and 5 for 9.
TEST(AdvItems, SortedSearchFindsLeftmostUnderAcceptAndFirstMetOtherwise) {
  struct Case {
    TAdvDuplicates duplicates;
    int32_t key;
    bool found;
    int index;
  };
  const Case cases[] = {
      {TAdvDuplicates::Accept, 3, true, 1},  {TAdvDuplicates::Accept, 4, false, 4},
      {TAdvDuplicates::Accept, 0, false, 0}, {TAdvDuplicates::Accept, 9, false, 5},
      {TAdvDuplicates::Ignore, 3, true, 2},  {TAdvDuplicates::Error, 3, true, 2},
      {TAdvDuplicates::Ignore, 4, false, 4},
  };
  for (const Case& c : cases) {
    auto list = AdvNew<TAdvIntegers>();
    // Inserting at Count appends while the list is still unsorted, and the values are already
    // ascending, so SetSorted leaves their order as given.
    for (int32_t v : {1, 3, 3, 3, 5}) list->Insert(list->Count(), v);
    list->SetSorted(true);
    list->SetDuplicates(c.duplicates);
    // A preset of -7 shows that Find writes the index on a miss as well as on a hit.
    int index = -7;
    EXPECT_EQ(list->Find(c.key, index), c.found) << c.key;
    EXPECT_EQ(index, c.index) << int(c.duplicates) << " key " << c.key;
  }
}

TEST(AdvItems, UnsortedSearchScansFromTheStart) {
  auto list = AdvNew<TAdvIntegers>();
  for (int32_t v : {5, 1, 5, 2}) list->Add(v);
  int index;
  EXPECT_TRUE(list->Find(5, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list->Find(7, index));
  // An unsorted miss leaves the index at Count, one past the last entry scanned.
  EXPECT_EQ(index, 4);
}

// The named list compares names without case, so "B" equals the stored "b".
TEST(AdvItems, AddingAnEqualEntryFollowsDuplicates) {
  g_destroyed = 0;
  auto list = AdvNew<TAdvNamedList>();
  list->SetSorted(true);
  auto* first = new TProbe("b");
  list->Add(new TProbe("a"));
  list->Add(first);
  list->Add(new TProbe("c"));

  // Accept: the new entry goes before the equal one already there.
  auto* second = new TProbe("B");
  EXPECT_EQ(list->Add(second), 1);
  EXPECT_EQ(list->GetItem(1), second);
  EXPECT_EQ(list->GetItem(2), first);

  // Ignore: unchanged, the new object released, the existing index returned.
  list->SetDuplicates(TAdvDuplicates::Ignore);
  // "c" already sits at index 3, and that index is returned while the new probe is destroyed.
  EXPECT_EQ(list->Add(new TProbe("c")), 3);
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(g_destroyed, 1);

  // Error: unchanged, and the caller still owns the object.
  list->SetDuplicates(TAdvDuplicates::Error);
  auto* third = new TProbe("A");
  EXPECT_EQ(MessageOf([&] { list->Add(third); }),
            "(TAdvNamedList.Add): Item already exists in list");
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(g_destroyed, 1);
  // Add raised without releasing, so the test has to release the probe itself; only then does the
  // count reach 2.
  third->Release();
  EXPECT_EQ(g_destroyed, 2);
}

// IndexOf and Remove match by value through CompareEntries, so a separate key object with the same
// name finds the stored entry.
TEST(AdvItems, IndexOfByValueFindsAnEqualEntryAndRemoveDeletesIt) {
  g_destroyed = 0;
  auto list = AdvNew<TProbeList>();
  list->SetSorted(true);
  list->Add(new TProbe("x"));
  auto* stored = new TProbe("y");
  list->Add(stored);
  auto key = AdvNew<TProbe>("y");
  EXPECT_EQ(list->IndexOf(key.Get()), 1);
  list->Remove(key.Get());
  EXPECT_EQ(list->Count(), 1);
  // Remove releases the stored probe, and the key's count is left as it was.
  EXPECT_EQ(g_destroyed, 1);  // the stored entry, not the key
  EXPECT_EQ(key->ReferenceCount(), 0);
  // Nothing equal to the key is left, so a second Remove raises.
  EXPECT_EQ(MessageOf([&] { list->Remove(key.Get()); }),
            "(TProbeList.Remove): Object not found in list.");
}

// IndexOf on this list matches by identity and searches from the end, so a twice-added object
// reports its last index. Name lookups ignore case.
TEST(AdvItems, NamedListFindsObjectsByIdentityFromTheEndAndByName) {
  auto list = AdvNew<TAdvNamedList>();
  auto* a = new TProbe("Alpha");
  list->Add(a);
  // Retain before adding the same object again, so each of its two slots holds its own reference.
  a->Retain();
  list->Add(a);
  list->Add(new TProbe("Beta"));
  EXPECT_EQ(list->IndexOf(a), 1);
  EXPECT_EQ(list->IndexByName("BETA"), 2);
  EXPECT_EQ(list->GetByName("beta")->Name(), "Beta");
  EXPECT_FALSE(list->ExistsByName("Gamma"));
  auto other = AdvNew<TProbe>("Alpha");
  // A different object with an equal name is not found, because IndexOf here compares identity.
  EXPECT_EQ(list->IndexOf(other.Get()), -1);
}

TEST(AdvItems, ExtractLastHandsOverTheLastObject) {
  g_destroyed = 0;
  auto list = AdvNew<TAdvList>();
  // An empty list yields nullptr rather than raising.
  EXPECT_EQ(list->ExtractLast(), nullptr);
  list->Add(new TProbe("a"));
  auto* b = new TProbe("b");
  list->Add(b);
  // ExtractLast hands over the list's reference without releasing it, so the probe is not
  // destroyed and the TAdvRef takes ownership.
  TAdvRef<TAdvObject> extracted(list->ExtractLast());
  EXPECT_EQ(extracted.Get(), b);
  EXPECT_EQ(b->ReferenceCount(), 0);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(g_destroyed, 0);
}

// Reads and writes allow 0..Count-1, but Insert allows 0..Count; an empty list reports 0..-1. No
// failed call changes the contents.
TEST(AdvItems, IndexesOutsideTheListRaise) {
  auto list = AdvNew<TAdvIntegers>();
  for (int32_t v : {1, 2, 3}) list->Add(v);
  auto objects = AdvNew<TAdvList>();
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { list->GetItem(3); }, "(TAdvIntegers.GetItem): Index 3 out of bounds (0..2)"},
      {[&] { list->GetItem(-1); }, "(TAdvIntegers.GetItem): Index -1 out of bounds (0..2)"},
      {[&] { list->SetItem(5, 0); }, "(TAdvIntegers.SetItem): Index 5 out of bounds (0..2)"},
      {[&] { list->DeleteByIndex(3); },
       "(TAdvIntegers.DeleteByIndex): Index 3 out of bounds (0..2)"},
      {[&] { list->Exchange(0, 3); }, "(TAdvIntegers.Exchange): Index 3 out of bounds (0..2)"},
      {[&] { list->Insert(4, 0); }, "(TAdvIntegers.Insert): Index 4 out of bounds (0..3)"},
      {[&] { objects->GetItem(0); }, "(TAdvList.GetItem): Index 0 out of bounds (0..-1)"},
      {[&] { objects->Insert(1, nullptr); }, "(TAdvList.Insert): Index 1 out of bounds (0..0)"},
  };
  for (const auto& [action, message] : cases) EXPECT_EQ(MessageOf(action), message);
  EXPECT_EQ(Values(*list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_THROW(list->GetItem(9), EAdvItems);
}

// Shrinking with SetCount releases the dropped objects, and growing fills the new slots with
// nullptr. SetCapacity(1) cuts {a, b, nil, nil, nil} down to {a}, but only b is destroyed because
// the empty slots hold nothing, so the count goes from 2 to 3. Clear then releases a and frees the
// capacity.
TEST(AdvItems, CountAndCapacitySettersDisposeAndOpenEntries) {
  g_destroyed = 0;
  auto list = AdvNew<TAdvList>();
  for (const char* name : {"a", "b", "c", "d"}) list->Add(new TProbe(name));
  list->SetCount(2);
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b"}));
  list->SetCount(5);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_EQ(list->GetItem(4), nullptr);
  list->SetCapacity(1);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Capacity(), 1);
  EXPECT_EQ(g_destroyed, 3);
  list->Clear();
  EXPECT_EQ(list->Capacity(), 0);
  EXPECT_EQ(g_destroyed, 4);
  // The property name Count, not the setter, appears in the message.
  EXPECT_EQ(MessageOf([&] { list->SetCount(-1); }), "(TAdvList.Count): Invalid count -1");
}

// Growth is clamped to the limit: 4, 8, then 10 instead of 12. The 11th Add fails inside Grow and
// leaves Count at 10.
TEST(AdvItems, LimitCapsGrowthAndCapacity) {
  auto tiny = AdvNew<TTinyIntegers>();
  for (int i = 0; i < 10; ++i) tiny->Add(i);
  EXPECT_EQ(tiny->Capacity(), 10);
  EXPECT_EQ(MessageOf([&] { tiny->Add(10); }),
            "(TTinyIntegers.Grow): Unable to grow past the limit of 10 entries");
  EXPECT_EQ(tiny->Count(), 10);
  EXPECT_EQ(MessageOf([&] { tiny->SetCapacity(11); }),
            "(TTinyIntegers.Capacity): Invalid capacity 11 (limit 10)");
  auto none = AdvNew<TNoLimit>();
  EXPECT_EQ(MessageOf([&] { none->Insert(0, 1); }), "(TNoLimit.Limit): Limit not specified.");
}

TEST(AdvItems, SortMatchesAReferenceSortInBothDirections) {
  // A fixed seed makes the data repeatable, and values in -100..99 across 1000 draws ensure many
  // duplicates.
  std::mt19937 random(7);
  std::vector<int32_t> values(1000);
  for (int32_t& v : values) v = int32_t(random() % 200) - 100;
  auto list = AdvNew<TAdvIntegers>();
  for (int32_t v : values) list->Add(v);
  // Turning Sorted on sorts the entries already in the list.
  list->SetSorted(true);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(Values(*list), values);
  // A direction of -1 reverses the order, and Find still locates values in the descending list.
  list->SetDirection(-1);
  std::reverse(values.begin(), values.end());
  EXPECT_EQ(Values(*list), values);
  // A sorted descending list still searches correctly.
  int index;
  EXPECT_TRUE(list->Find(values[500], index));
  EXPECT_EQ(list->GetItem(index), values[500]);
}

TEST(AdvItems, SortTakesACallersComparisonAndLeavesTheFlag) {
  auto list = AdvNew<TAdvIntegers>();
  for (int32_t v : {3, -4, 1, -2}) list->Add(v);
  // Orders by absolute value: 1, -2, 3, -4.
  list->Sort([](const int32_t& a, const int32_t& b) { return std::abs(a) - std::abs(b); });
  EXPECT_EQ(Values(*list), (std::vector<int32_t>{1, -2, 3, -4}));
  // Sorting with a caller's comparison does not turn the Sorted flag on.
  EXPECT_FALSE(list->Sorted());
}

TEST(AdvItems, SortedAddKeepsOrderAndEqualsTogether) {
  auto list = AdvNew<TAdvIntegers>();
  list->SetSorted(true);
  for (int32_t v : {5, 1, 4, 1, 5, 9, 2, 6}) list->Add(v);
  EXPECT_EQ(Values(*list), (std::vector<int32_t>{1, 1, 2, 4, 5, 5, 6, 9}));
  list->SetDuplicates(TAdvDuplicates::Ignore);
  // Under Ignore, an equal value returns the index of the existing 4 (3) and the count stays at 8.
  EXPECT_EQ(list->Add(4), 3);
  EXPECT_EQ(list->Count(), 8);
}

// Assign drops the old entries, clones the source's entries (new objects of the same class) and
// copies Sorted but not Duplicates, which stays Accept. Assigning a list to itself keeps its
// entries. A plain TAdvList source raises EAdvAssign.
TEST(AdvItems, AssignClonesEntriesAndCopiesOnlyTheSortedFlag) {
  auto source = AdvNew<TAdvNamedList>();
  source->Add(new TProbe("b"));
  source->Add(new TProbe("a"));
  source->SetDuplicates(TAdvDuplicates::Error);
  source->SetSorted(true);
  auto copy = AdvNew<TAdvNamedList>();
  copy->Add(new TProbe("old"));
  copy->Assign(*source);
  EXPECT_EQ(Names(*copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(copy->GetItem(0), source->GetItem(0));
  EXPECT_EQ(copy->GetItem(0)->ClassName(), "TProbe");
  EXPECT_TRUE(copy->Sorted());
  EXPECT_EQ(copy->Duplicates(), TAdvDuplicates::Accept);
  copy->Assign(*copy);
  EXPECT_EQ(copy->Count(), 2);
  auto plain = AdvNew<TAdvList>();
  EXPECT_THROW(copy->Assign(*plain), EAdvAssign);
}

// Validate accepts TAdvNamed descendants and nullptr and rejects a plain TAdvObject, naming the
// required class in the message.
TEST(AdvItems, ValidateChecksTheItemClassByName) {
  auto list = AdvNew<TAdvNamedList>();
  auto probe = AdvNew<TProbe>("x");
  auto plain = AdvNew<TAdvObject>();
  EXPECT_NO_THROW(list->Validate(probe.Get()));
  EXPECT_NO_THROW(list->Validate(nullptr));
  EXPECT_EQ(MessageOf([&] { list->Validate(plain.Get()); }),
            "(TAdvNamedList.Validate): Can only contain objects descended from TAdvNamed");
}

TEST(AdvItems, ListIteratorWalksBothWays) {
  auto list = AdvNew<TAdvNamedList>();
  for (const char* name : {"a", "b", "c"}) list->Add(new TProbe(name));
  auto iterator = AdvNew<TAdvListIterator>(list.Get());
  std::string forward, backward;
  for (iterator->First(); iterator->More(); iterator->Next())
    forward += static_cast<TAdvNamed*>(iterator->Current())->Name();
  for (iterator->Last(); iterator->More(); iterator->Back())
    backward += static_cast<TAdvNamed*>(iterator->Current())->Name();
  EXPECT_EQ(forward, "abc");
  EXPECT_EQ(backward, "cba");
  // Once the backward walk has run off the front, there is no current entry, so Current raises.
  EXPECT_THROW(iterator->Current(), EAdvIterator);
}

}  // namespace
