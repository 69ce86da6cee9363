/*
 * Fills a buffer from /dev/urandom, looping because one read may return fewer bytes than asked.
 */
#include "platform/Random.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool RandomBytes(void* buffer, size_t count) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto* at = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t got = read(fd, at, count);
    // A read interrupted by a signal is retried; end of file or another error leaves count
    // nonzero, so the result is false.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    at += got;
    count -= static_cast<size_t>(got);
  }
  close(fd);
  return count == 0;
}

}  // namespace platform
