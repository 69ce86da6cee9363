// Pools of equal blocks, behind AdvAllocateBlock (AdvBlocks.h). The general
// allocator puts a header before every block and rounds its size up; a pool
// carves its blocks side by side from large slabs, so a block costs exactly
// its size. A freed block is kept for the next one the pool hands out;
// slabs are never given back, so a pool holds what it held at its peak (as
// the general allocator mostly does too).
//
// Thread safety: Allocate and Free may be called from any thread.
#pragma once

#include <cstddef>
#include <mutex>

#include "core/AdvBlocks.h"

class TAdvBlockPool {
 public:
  // Blocks of `blockSize` bytes (at least a pointer's, rounded up to it).
  explicit TAdvBlockPool(size_t blockSize);
  TAdvBlockPool(const TAdvBlockPool&) = delete;
  TAdvBlockPool& operator=(const TAdvBlockPool&) = delete;
  // Gives the slabs back: only for a pool no block of which is in use.
  ~TAdvBlockPool();

  size_t BlockSize() const { return m_blockSize; }
  // A block of BlockSize bytes, aligned for any object of that size up to
  // a pointer's alignment; throws std::bad_alloc when no slab can be had.
  void* Allocate();
  // Gives back a block this pool handed out (null is ignored).
  void Free(void* block) noexcept;

  // Blocks handed out and not freed; bytes of slabs taken.
  size_t BlocksInUse() const;
  size_t SlabBytes() const;

 private:
  struct TFree {
    TFree* Next;
  };
  struct TSlab {
    TSlab* Next;
    size_t Bytes;
  };

  const size_t m_blockSize;
  mutable std::mutex m_lock;
  TFree* m_free = nullptr;
  char* m_next = nullptr;  // the fresh part of the newest slab
  char* m_end = nullptr;
  TSlab* m_slabs = nullptr;
  size_t m_inUse = 0;
  size_t m_slabBytes = 0;
};

// The program's pool for blocks of `size` bytes (1 .. kAdvMostPooledBytes),
// shared by every user of that size (sizes are rounded up to a pointer's).
// Made on first use and never destroyed: objects freed late in the
// program's exit still give their blocks back.
TAdvBlockPool& AdvBlockPoolFor(size_t size);
