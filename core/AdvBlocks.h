// Memory for the small objects a program holds hundreds of thousands of
// (sessions, their site tables, users, alerts, the slot arrays of small
// collections). A block of up to kAdvMostPooledBytes comes from the pool of
// its size (AdvBlockPools.h), which carves blocks side by side from slabs
// without the general allocator's header and rounding; a larger one comes
// from the general allocator. A block is given back with the size it was
// asked for.
//
// Thread safety: both calls may be made from any thread.
#pragma once

#include <cstddef>

// Blocks of up to this many bytes come from pools.
constexpr size_t kAdvMostPooledBytes = 256;

// Throws std::bad_alloc when the memory cannot be had.
void* AdvAllocateBlock(size_t bytes);
// `bytes` as asked of AdvAllocateBlock; a null block is ignored.
void AdvFreeBlock(void* block, size_t bytes) noexcept;

// Inside a class, after ADV_CLASS (it leaves what follows public, as
// ADV_CLASS does): `new` and `delete` of its objects (and its descendants')
// take their blocks through AdvAllocateBlock, by the object's size.
#define ADV_POOLED(T)                                                                 \
 public:                                                                              \
  static void* operator new(size_t size) {                                            \
    static_assert(alignof(T) <= alignof(void*), "a pool aligns blocks to a pointer"); \
    return AdvAllocateBlock(size);                                                    \
  }                                                                                   \
  static void operator delete(void* block, size_t size) noexcept {                    \
    AdvFreeBlock(block, size);                                                        \
  }
