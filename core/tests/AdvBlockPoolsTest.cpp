/*
 * Exercises TAdvBlockPool, a fixed-size block allocator that carves blocks from slabs and keeps
 * freed blocks for reuse. The tests check block size rounding, alignment, reuse without new slabs,
 * blocks bigger than a slab, and concurrent use by two threads. The last test checks the
 * pooled-class macros: objects allocate from AdvBlockPoolFor of their exact size, so a larger
 * descendant never draws on its parent's pool.
 */
#include "core/AdvBlockPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/AdvObjects.h"

namespace {

// Blocks are distinct, aligned, writable in full and reused once freed; a
// slab's worth and more are handed out without overlap.
TEST(AdvBlockPool, HandsOutDistinctAlignedBlocksAndReusesFreedOnes) {
  TAdvBlockPool pool(20);
  // The requested 20 bytes are rounded up to 24.
  EXPECT_EQ(pool.BlockSize(), 24u);
  std::vector<char*> blocks;
  for (int i = 0; i < 10000; ++i) {
    auto* block = static_cast<char*>(pool.Allocate());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u);
    // Each block is filled whole with its own byte. An overlap would show up as a wrong last byte
    // in the check that follows.
    std::memset(block, i & 0xFF, pool.BlockSize());
    blocks.push_back(block);
  }
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(blocks[size_t(i)][pool.BlockSize() - 1], char(i & 0xFF)) << i;
  std::vector<char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  // Sorted neighbours at least BlockSize apart prove that no two blocks overlap.
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_GE(size_t(sorted[i] - sorted[i - 1]), pool.BlockSize());
  EXPECT_EQ(pool.BlocksInUse(), 10000u);
  const size_t slabs = pool.SlabBytes();
  // The slabs may waste less than 10%: below 264000 bytes for 10000 blocks of 24.
  EXPECT_LT(slabs, 10000 * 24 * 11 / 10);

  for (size_t i = 0; i < blocks.size(); i += 2) pool.Free(blocks[i]);
  // A null pointer is accepted and changes no count.
  pool.Free(nullptr);
  EXPECT_EQ(pool.BlocksInUse(), 5000u);
  std::set<char*> freed;
  for (size_t i = 0; i < blocks.size(); i += 2) freed.insert(blocks[i]);
  // Each of the next 5000 blocks must be one of those freed, so reuse comes first.
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(freed.count(static_cast<char*>(pool.Allocate())), 1u);
  EXPECT_EQ(pool.SlabBytes(), slabs);
}

TEST(AdvBlockPool, BlocksLargerThanASlabStillCome) {
  TAdvBlockPool pool(100000);
  auto* a = static_cast<char*>(pool.Allocate());
  auto* b = static_cast<char*>(pool.Allocate());
  std::memset(a, 1, 100000);
  std::memset(b, 2, 100000);
  EXPECT_EQ(a[99999], 1);
  pool.Free(a);
  EXPECT_EQ(pool.Allocate(), a);
}

// Each round takes 8 blocks and returns 7, so each thread ends holding 2000 blocks, which it then
// frees.
TEST(AdvBlockPool, ThreadsShareAPool) {
  TAdvBlockPool pool(48);
  auto churn = [&] {
    std::vector<void*> held;
    for (int round = 0; round < 2000; ++round) {
      for (int i = 0; i < 8; ++i) held.push_back(pool.Allocate());
      for (int i = 0; i < 7; ++i) {
        pool.Free(held.back());
        held.pop_back();
      }
    }
    for (void* block : held) pool.Free(block);
  };
  std::thread other(churn);
  churn();
  other.join();
  EXPECT_EQ(pool.BlocksInUse(), 0u);
}

class TPooled : public TAdvObject {
  ADV_CLASS(TPooled)
  ADV_POOLED(TPooled)
  int64_t Values[5] = {};
};
ADV_CLASS_IMPL(TPooled, TAdvObject)

class TLargerPooled : public TPooled {
  ADV_CLASS(TLargerPooled)
  int64_t More[3] = {};
};
ADV_CLASS_IMPL(TLargerPooled, TPooled)

// Objects of the class take their blocks from the pool of its size; those
// of a larger descendant, from the pool of theirs, and each goes back where
// it came from.
TEST(AdvBlockPool, APooledClassUsesThePoolOfItsSizeOnly) {
  TAdvBlockPool& pool = AdvBlockPoolFor(sizeof(TPooled));
  // Other classes of this size may share the pool, so the counts are compared to `before`, not to
  // zero.
  const size_t before = pool.BlocksInUse();
  TAdvRef<TPooled> one = AdvNew<TPooled>();
  TAdvRef<TPooled> larger = AdvNew<TLargerPooled>();
  // Only `one` counts here; TLargerPooled is 24 bytes bigger and uses another pool.
  EXPECT_EQ(pool.BlocksInUse(), before + 1);
  one.Reset();
  larger.Reset();
  EXPECT_EQ(pool.BlocksInUse(), before);
}

}  // namespace
