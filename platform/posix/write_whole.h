// The one write loop of the POSIX files: all of text to a descriptor, short
// writes continued and interrupted ones retried.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace printdesk::platform {

// False when a write fails (errno tells why) or writes nothing.
inline bool write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace printdesk::platform
