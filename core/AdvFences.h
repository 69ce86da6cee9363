// AdvFullFence: a sequentially consistent fence that also builds under
// ThreadSanitizer.
#pragma once

#include <atomic>

// ThreadSanitizer does not model standalone fences (g++ refuses them under
// -fsanitize=thread); there the processor's own fence is issued, unseen by
// it. That is sound where the fence orders a wake-up hand-shake (a lost
// wake-up, not a data race, is what it prevents) and the data themselves
// pass with release and acquire.
inline void AdvFullFence() {
#if defined(__SANITIZE_THREAD__)
  __sync_synchronize();
#else
  std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}
