#include "core/AdvSlots.h"

#include <new>

#include "core/AdvBlockPools.h"

namespace {
// Arrays up to this size come from the pools.
constexpr size_t kMostPooledArray = 64;
}  // namespace

void* AdvNewSlotArray(size_t bytes) {
  return bytes <= kMostPooledArray ? AdvBlockPoolFor(bytes).Allocate() : ::operator new(bytes);
}

void AdvFreeSlotArray(void* array, size_t bytes) noexcept {
  if (!array) return;
  if (bytes <= kMostPooledArray)
    AdvBlockPoolFor(bytes).Free(array);
  else
    ::operator delete(array);
}
