/*
 * Hands out fixed-size blocks carved from slabs and keeps freed blocks on a free list, all under
 * the pool's mutex. AdvBlockPoolFor maps a size to one of the pools sized in pointer multiples,
 * and AdvAllocateBlock and AdvFreeBlock send each request either to a pool or to the general
 * allocator by its size. Under AddressSanitizer, freed and not yet carved bytes are poisoned.
 */
#include "core/AdvBlockPools.h"

#include <new>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ADV_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define ADV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define ADV_POISON(block, size) ((void)(block), (void)(size))
#define ADV_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {
// A slab holds this many bytes of blocks (less than the general
// allocator's threshold for a mapping of its own, so slabs share its heap).
constexpr size_t kSlabBytes = 64 * 1024 - 64;

constexpr size_t RoundedBlockSize(size_t size) {
  const size_t unit = sizeof(void*);
  // With 8-byte pointers, 1 becomes 8, 13 becomes 16, and 24 stays 24.
  return size < unit ? unit : (size + unit - 1) / unit * unit;
}
}  // namespace

TAdvBlockPool::TAdvBlockPool(size_t blockSize) : m_blockSize(RoundedBlockSize(blockSize)) {}

TAdvBlockPool::~TAdvBlockPool() {
  while (m_slabs) {
    TSlab* next = m_slabs->Next;
    ADV_UNPOISON(m_slabs, m_slabs->Bytes);
    ::operator delete(m_slabs);
    m_slabs = next;
  }
}

void* TAdvBlockPool::Allocate() {
  std::lock_guard<std::mutex> hold(m_lock);
  void* block;
  if (m_free) {
    // The block is unpoisoned before its Next is read, since the link lives in the freed block's
    // first bytes.
    ADV_UNPOISON(m_free, m_blockSize);
    block = m_free;
    m_free = m_free->Next;
  } else {
    // A slab tail too small for one more block is left unused.
    if (size_t(m_end - m_next) < m_blockSize) {
      // The slab's head keeps the list of slabs; the blocks follow it.
      const size_t head = RoundedBlockSize(sizeof(TSlab));
      // With 8-byte pointers and 24-byte blocks, a slab gives (65472 - 16) / 24 = 2727 blocks;
      // only a block larger than a slab's room gets a slab of exactly head plus one block.
      const size_t bytes = m_blockSize > kSlabBytes - head ? head + m_blockSize : kSlabBytes;
      auto* slab = static_cast<TSlab*>(::operator new(bytes));
      slab->Next = m_slabs;
      slab->Bytes = bytes;
      m_slabs = slab;
      m_slabBytes += bytes;
      m_next = reinterpret_cast<char*>(slab) + head;
      m_end = reinterpret_cast<char*>(slab) + bytes;
      ADV_POISON(m_next, size_t(m_end - m_next));
    }
    block = m_next;
    m_next += m_blockSize;
    ADV_UNPOISON(block, m_blockSize);
  }
  ++m_inUse;
  return block;
}

void TAdvBlockPool::Free(void* block) noexcept {
  if (!block) return;
  std::lock_guard<std::mutex> hold(m_lock);
  auto* entry = static_cast<TFree*>(block);
  // The freed block's own bytes hold the free-list link, which is why blocks are at least a
  // pointer in size; the link is written before the block is poisoned.
  entry->Next = m_free;
  m_free = entry;
  ADV_POISON(block, m_blockSize);
  --m_inUse;
}

TAdvBlockPool& AdvBlockPoolFor(size_t size) {
  constexpr size_t kPools = kAdvMostPooledBytes / sizeof(void*);
  static TAdvBlockPool* const* const pools = [] {
    auto** made = new TAdvBlockPool*[kPools];
    for (size_t i = 0; i < kPools; ++i) made[i] = new TAdvBlockPool((i + 1) * sizeof(void*));
    return made;
  }();
  // With 8-byte pointers, sizes 1 to 8 map to pool 0, 9 to 16 to pool 1, and 256 to pool 31.
  const size_t index = size <= sizeof(void*) ? 0 : (size - 1) / sizeof(void*);
  if (index >= kPools)
    throw std::length_error("no block pool for " + std::to_string(size) + " bytes");
  return *pools[index];
}

size_t TAdvBlockPool::BlocksInUse() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_inUse;
}

size_t TAdvBlockPool::SlabBytes() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_slabBytes;
}

void* AdvAllocateBlock(size_t bytes) {
  return bytes <= kAdvMostPooledBytes ? AdvBlockPoolFor(bytes).Allocate() : ::operator new(bytes);
}

// `bytes` must equal what was given to AdvAllocateBlock, so the block returns to the pool it came
// from.
void AdvFreeBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes <= kAdvMostPooledBytes)
    AdvBlockPoolFor(bytes).Free(block);
  else
    ::operator delete(block);
}
