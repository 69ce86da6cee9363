/*
 * The bookkeeping half of TAdvItems. It changes count and capacity, grows the storage, searches,
 * sorts, copies and persists, all through the storage primitives a concrete class supplies
 * (ResizeStorage, MoveEntries, ClearEntries, ExchangeEntries, DisposeEntry). Entries are disposed
 * of before storage shrinks, and slots left behind by moves are cleared, so the slots between
 * Count and Capacity stay empty. Load appends entries one at a time through OpenSlot, and closes a
 * half-read entry again before its error propagates.
 */
#include "core/AdvItems.h"

#include "core/AdvFilers.h"

ADV_ABSTRACT_CLASS_IMPL(TAdvItems, TAdvPersistent)

namespace {
std::string Str(int64_t value) {
  return std::to_string(value);
}
}  // namespace

// Growing past Capacity resizes to exactly `count`, with no growth margin. New entries are cleared
// slots: going from 3 to 5 clears slots 3 and 4. Shrinking disposes of entries from the last one
// down.
void TAdvItems::SetCount(int count) {
  if (count < 0) Error("Count", "Invalid count " + Str(count));
  if (count > m_capacity) SetCapacity(count);
  if (count > m_count) {
    ClearEntries(m_count, count - m_count);
  } else {
    for (int i = m_count - 1; i >= count; --i) DisposeEntry(i);
  }
  m_count = count;
}

// Entries at and beyond `capacity` are disposed of and Count is cut before ResizeStorage runs, as
// the storage contract requires. m_capacity is set only afterwards, so ResizeStorage still sees
// the old length.
void TAdvItems::SetCapacity(int capacity) {
  const int limit = Limit();
  if (capacity < 0 || capacity > limit)
    Error("Capacity", "Invalid capacity " + Str(capacity) + " (limit " + Str(limit) + ")");
  if (capacity == m_capacity) return;
  for (int i = m_count - 1; i >= capacity; --i) DisposeEntry(i);
  if (m_count > capacity) m_count = capacity;
  ResizeStorage(capacity);
  m_capacity = capacity;
}

void TAdvItems::SetSorted(bool sorted) {
  m_sorted = sorted;
  if (sorted) Sort();
}

void TAdvItems::SetDirection(int direction) {
  if (direction != 1 && direction != -1)
    Error("Direction", "Invalid direction " + Str(direction) + " (must be 1 or -1)");
  if (direction == m_direction) return;
  m_direction = int8_t(direction);
  // A sorted list searches by the direction it was sorted in.
  if (m_sorted) Sort();
}

void TAdvItems::DeleteByIndex(int index) {
  CheckIndex(index, "DeleteByIndex");
  CloseSlot(index);
}

void TAdvItems::Exchange(int a, int b) {
  CheckIndex(a, "Exchange");
  CheckIndex(b, "Exchange");
  if (a != b) ExchangeEntries(a, b);
}

void TAdvItems::Sort() {
  SortByIndex([this](int a, int b) { return CompareByIndex(a, b); });
}

void TAdvItems::SortByIndex(IndexCompare compare) {
  if (m_count < 2) return;
  QuickSort(compare, 0, m_count - 1);
}

// Quicksort on the middle element. The pivot is tracked by index as entries
// move, so comparisons never need a copy of an entry. The bounds guards only
// matter for an inconsistent comparison, which then yields some order instead
// of running off the ends.
void TAdvItems::QuickSort(IndexCompare compare, int low, int high) {
  while (low < high) {
    int i = low;
    int j = high;
    int p = low + (high - low) / 2;
    do {
      while (i < high && Directed(compare(i, p)) < 0) ++i;
      while (j > low && Directed(compare(j, p)) > 0) --j;
      if (i <= j) {
        if (i != j) ExchangeEntries(i, j);
        // When the pivot entry is swapped, p follows it to its new slot. If p was i, the pivot now
        // sits at j, so later comparisons still read the pivot.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part and loop on the larger, so the stack
    // stays logarithmic whatever the input.
    if (j - low < high - i) {
      if (low < j) QuickSort(compare, low, j);
      low = i;
    } else {
      if (i < high) QuickSort(compare, i, high);
      high = j;
    }
  }
}

// Clear drops the old storage, then SetCount opens Count empty slots for AssignEntry to fill. The
// sorted flag is copied without re-sorting, because the source order is kept. Duplicates,
// Direction and the slot-by-slot flag are not copied.
void TAdvItems::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  if (&source == this) return;
  const auto& items = static_cast<const TAdvItems&>(source);
  Clear();
  SetCount(items.Count());
  for (int i = 0; i < m_count; ++i) AssignEntry(items, i);
  m_sorted = items.m_sorted;
}

size_t TAdvItems::SizeInBytes() const {
  return TAdvPersistent::SizeInBytes() + size_t(m_capacity) * SlotSize();
}

void TAdvItems::Load(TAdvFiler& filer) {
  // Clearing first makes Load replace the contents rather than add to them. A stored order is
  // re-sorted at the end when the list is sorted.
  Clear();
  filer.DefineBegin();
  Define(filer);
  for (;;) {
    const TAdvFilerKind next = filer.Peek();
    // The XML reader peeks an entry's <item> tag as Unknown, so anything
    // but End is an entry; each pass consumes input or raises at its end.
    if (next == TAdvFilerKind::End) break;
    const int index = m_count;
    const std::string name = "Item[" + Str(index) + "]";
    filer.Field(name).DefineBegin();
    // Opening at Count appends. If DefineEntry fails, CloseSlot disposes of the partial entry and
    // restores Count before the rethrow.
    OpenSlot(index);
    try {
      DefineEntry(filer, index);
    } catch (...) {
      CloseSlot(index);
      throw;
    }
    filer.Field(name).DefineEnd();
  }
  filer.DefineEnd();
  if (m_sorted) Sort();
}

void TAdvItems::Save(TAdvFiler& filer) {
  filer.DefineBegin();
  Define(filer);
  for (int i = 0; i < m_count; ++i) {
    const std::string name = "Item[" + Str(i) + "]";
    filer.Field(name).DefineBegin();
    DefineEntry(filer, i);
    filer.Field(name).DefineEnd();
  }
  filer.DefineEnd();
}

int TAdvItems::Limit() const {
  // Without an override, SetCapacity and Grow raise here, so a concrete class must give its limit.
  Error("Limit", "Limit not specified.");
  return 0;
}

void TAdvItems::Clear() {
  for (int i = m_count - 1; i >= 0; --i) DisposeEntry(i);
  m_count = 0;
  ResizeStorage(0);
  m_capacity = 0;
}

void TAdvItems::OpenSlot(int index) {
  CheckInsertIndex(index, "OpenSlot");
  if (m_count >= m_capacity) Grow();
  // The shift leaves a stale copy in slot `index`, which ClearEntries empties so the moved entry
  // is not held twice.
  MoveEntries(index, index + 1, m_count - index);
  ClearEntries(index, 1);
  ++m_count;
}

void TAdvItems::CloseSlot(int index) {
  CheckIndex(index, "CloseSlot");
  DisposeEntry(index);
  MoveEntries(index + 1, index, m_count - index - 1);
  --m_count;
  // After the shift, the old last slot still holds a copy of the last entry. Clearing it keeps
  // that entry from being disposed of twice.
  ClearEntries(m_count, 1);
}

// Example with Accept: for entries 1,2,2,3 and key 2, mid 1 is equal, so high becomes 0; mid 0 is
// below, so low becomes 1. The result is index 1, the leftmost 2. Otherwise the search breaks at
// the first equal entry it meets, with low = mid.
bool TAdvItems::Search(KeyCompare compare, int& index) const {
  if (!m_sorted) {
    for (int i = 0; i < m_count; ++i) {
      if (compare(i) == 0) {
        index = i;
        return true;
      }
    }
    index = m_count;
    return false;
  }
  int low = 0;
  int high = m_count - 1;
  bool found = false;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int result = Directed(compare(mid));
    if (result < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (result == 0) {
        found = true;
        if (m_duplicates != TAdvDuplicates::Accept) {
          low = mid;
          break;
        }
      }
    }
  }
  index = low;
  return found;
}

bool TAdvItems::Placement(KeyCompare compare, int& index) const {
  if (m_duplicates != TAdvDuplicates::Accept) return !Search(compare, index);
  // With Accept, an unsorted list appends, and a sorted one inserts before the equal entries.
  if (m_sorted)
    Search(compare, index);
  else
    index = m_count;
  return true;
}

void TAdvItems::RaiseIndexError(int index, int last, std::string_view operation) const {
  Error(operation, "Index " + Str(index) + " out of bounds (0.." + Str(last) + ")");
}

void TAdvItems::CheckInsertIndex(int index, std::string_view operation) const {
  if (index < 0 || index > m_count) RaiseIndexError(index, m_count, operation);
}

void TAdvItems::Grow() {
  // The step is 1 below four slots when slot-by-slot is set. Otherwise it is a quarter above 64,
  // 16 from 9 to 64, and 4 up to 8. So 8 grows to 12, 9 to 25 and 100 to 125. The target is
  // computed in 64 bits and capped at Limit.
  const int delta = m_slotBySlot && m_capacity < 4
                        ? 1
                        : (m_capacity > 64 ? m_capacity / 4 : (m_capacity > 8 ? 16 : 4));
  const int limit = Limit();
  const int64_t target = std::min<int64_t>(int64_t(m_capacity) + delta, limit);
  if (target <= m_capacity)
    Error("Grow", "Unable to grow past the limit of " + Str(limit) + " entries");
  SetCapacity(int(target));
}
