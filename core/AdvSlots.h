// Slot storage for the concrete collections: one contiguous array whose
// length is the collection's Capacity, with the operations TAdvItems drives
// (resize, overlapping move, clear, swap, dispose).
//
// TAdvInlineSlots<T> keeps plain values (integers, pairs of integers,
// references) in the array itself. TAdvBoxedSlots<T> keeps one heap T per
// used slot and a pointer in the array (null for an empty slot), so opening
// or closing a slot in a long list of texts moves pointers with one block
// move instead of moving every text. The collection keeps the invariant the
// boxes rely on: slots at and past Count are empty, and after a move the
// caller clears or overwrites the vacated slots, so no box has two owners.
//
// Thread safety: none; part of the collection that holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/AdvBlocks.h"

template <class T>
class TAdvInlineSlots {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "inline slots hold plain values");

 public:
  TAdvInlineSlots() = default;
  TAdvInlineSlots(const TAdvInlineSlots&) = delete;
  TAdvInlineSlots& operator=(const TAdvInlineSlots&) = delete;
  // The collection gives the array back (Resize to 0) before it goes: the
  // length is the collection's to keep.
  ~TAdvInlineSlots() = default;

  const T& Get(int index) const { return m_slots[size_t(index)]; }
  T& At(int index) { return m_slots[size_t(index)]; }
  void Set(int index, T value) { m_slots[size_t(index)] = value; }
  void Dispose(int index) { m_slots[size_t(index)] = T{}; }

  // From `length` slots (what the last Resize made) to exactly `capacity`:
  // the first ones keep their values, new ones read as T{}. When the new
  // array cannot be had, nothing changes.
  void Resize(int length, int capacity) {
    const auto n = uint32_t(capacity), old = uint32_t(length);
    if (n == old) return;
    T* fresh = n ? static_cast<T*>(AdvAllocateBlock(Bytes(n))) : nullptr;
    const uint32_t kept = n < old ? n : old;
    if (kept) std::memcpy(static_cast<void*>(fresh), m_slots, Bytes(kept));
    std::fill(fresh + kept, fresh + n, T{});
    AdvFreeBlock(m_slots, Bytes(old));
    m_slots = fresh;
  }
  // Moves `count` slots from `from` to `to`; the ranges may overlap.
  void Move(int from, int to, int count) {
    if (count <= 0 || from == to) return;
    std::memmove(static_cast<void*>(m_slots + to), m_slots + from, Bytes(uint32_t(count)));
  }
  void Clear(int from, int count) { std::fill_n(m_slots + from, count, T{}); }
  void Swap(int a, int b) { std::swap(m_slots[size_t(a)], m_slots[size_t(b)]); }
  size_t SlotSize() const { return sizeof(T); }

 private:
  static size_t Bytes(uint32_t count) { return size_t(count) * sizeof(T); }

  // A pointer only, not a vector: collections number in the hundreds of
  // thousands (a user's sessions, an alert's hits), and their capacity,
  // the array's length, is kept by the collection anyway. Small arrays
  // (the few slots most of them hold) come from the block pools.
  T* m_slots = nullptr;
};

template <class T>
class TAdvBoxedSlots {
 public:
  TAdvBoxedSlots() = default;
  TAdvBoxedSlots(const TAdvBoxedSlots&) = delete;
  TAdvBoxedSlots& operator=(const TAdvBoxedSlots&) = delete;
  // The collection disposes of every box and gives the array back (Clear)
  // before it goes.
  ~TAdvBoxedSlots() = default;

  // An empty slot reads as a default T.
  const T& Get(int index) const {
    const T* box = m_slots.Get(index);
    return box ? *box : Empty();
  }
  // The slot's value for writing; an empty slot gets its box now.
  T& At(int index) {
    T*& box = m_slots.At(index);
    if (!box) box = new T();
    return *box;
  }
  void Set(int index, T value) {
    T*& box = m_slots.At(index);
    if (box)
      *box = std::move(value);
    else
      box = new T(std::move(value));
  }
  void Dispose(int index) { delete std::exchange(m_slots.At(index), nullptr); }

  void Resize(int length, int capacity) { m_slots.Resize(length, capacity); }
  void Move(int from, int to, int count) { m_slots.Move(from, to, count); }
  void Clear(int from, int count) { m_slots.Clear(from, count); }
  void Swap(int a, int b) { m_slots.Swap(a, b); }
  size_t SlotSize() const { return sizeof(T*); }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }

  TAdvInlineSlots<T*> m_slots;
};

// Inline for values that copy as plain bytes, boxed for everything else.
template <class T>
using TAdvSlots =
    std::conditional_t<std::is_trivially_copyable_v<T>, TAdvInlineSlots<T>, TAdvBoxedSlots<T>>;
