// Writing a whole text to a descriptor: short writes are continued and
// interrupted ones retried. The printer writes through its platform seam
// (platform::write_all); the display passes nothing and writes with write(2).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// False when a write fails (errno tells why) or writes nothing.
inline bool write_all(int fd, std::string_view text, WriteCall write_some = ::write) {
  while (!text.empty()) {
    ssize_t put = write_some(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}
