// Pools of equal blocks for the small objects a program holds hundreds of
// thousands of (sessions, their site tables, users, alerts). The general
// allocator puts a header before every block and rounds its size up; a pool
// carves its blocks side by side from large slabs, so a block costs exactly
// its size. A freed block is kept for the next one the pool hands out;
// slabs are never given back, so a pool holds what it held at its peak (as
// the general allocator mostly does too).
//
// ADV_POOLED(T) in a class makes `new T` and `delete` of a T use the pool of
// its size; an object of a descendant of another size goes to the general
// allocator.
//
// Thread safety: Allocate and Free may be called from any thread.
#pragma once

#include <cstddef>
#include <mutex>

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

// Blocks of up to this many bytes have pools of their own.
constexpr size_t kAdvMostPooledBytes = 256;

// The program's pool for blocks of `size` bytes (1 .. kAdvMostPooledBytes),
// shared by every user of that size (sizes are rounded up to a pointer's).
// Made on first use and never destroyed: objects freed late in the
// program's exit still give their blocks back.
TAdvBlockPool& AdvBlockPoolFor(size_t size);

// Inside a class, after ADV_CLASS (it leaves what follows public, as
// ADV_CLASS does): `new` and `delete` of objects of exactly this class's
// size take their blocks from the pool of that size.
#define ADV_POOLED(T)                                                                        \
 public:                                                                                     \
  static void* operator new(size_t size) {                                                   \
    static_assert(alignof(T) <= alignof(void*), "a pool aligns blocks to a pointer");        \
    static_assert(sizeof(T) <= kAdvMostPooledBytes, "no pool for blocks this large");        \
    return size == sizeof(T) ? AdvBlockPoolFor(sizeof(T)).Allocate() : ::operator new(size); \
  }                                                                                          \
  static void operator delete(void* block, size_t size) noexcept {                           \
    if (size == sizeof(T))                                                                   \
      AdvBlockPoolFor(sizeof(T)).Free(block);                                                \
    else                                                                                     \
      ::operator delete(block);                                                              \
  }
