// Writing to a descriptor on POSIX: one write, interrupted ones retried, and
// all of a text by the platform's one loop (platform/write_all.h).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "platform/write_all.h"

namespace printdesk::platform {

// One write of up to size bytes: the count put (short writes are the
// caller's to continue), or -1 with errno set.
inline long long write_once(int fd, const char* bytes, std::size_t size) {
  for (;;) {
    ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    return put;
  }
}

// False when a write fails (errno tells why) or writes nothing.
inline bool write_whole(int fd, std::string_view text) {
  return write_all(text, [fd](const char* bytes, std::size_t size) {
    return write_once(fd, bytes, size);
  });
}

}  // namespace printdesk::platform
