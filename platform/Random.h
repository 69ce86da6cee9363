// Bytes from the system's random source, for values an outsider must not
// guess (MIME boundaries). Not for anything a test needs to repeat.
//
// Thread safety: safe from any thread.
#pragma once

#include <cstddef>

namespace platform {

// Fills `buffer` with `count` bytes from /dev/urandom. False when the source
// cannot be opened or read; `buffer` is then unspecified.
bool RandomBytes(void* buffer, size_t count);

}  // namespace platform
