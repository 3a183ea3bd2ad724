// A file descriptor that closes itself. Descriptors the printer opens through
// the platform seam close through it too (close_with), so tests see every
// close; the display, which has no seam, closes with close(2).
#pragma once

#include <unistd.h>

#include <utility>

struct UniqueFd {
  using CloseCall = int (*)(int fd);

  int fd = -1;
  CloseCall close_with = ::close;

  UniqueFd() = default;
  explicit UniqueFd(int descriptor, CloseCall closer = ::close)
      : fd(descriptor), close_with(closer) {}
  UniqueFd(UniqueFd&& other) noexcept
      : fd(std::exchange(other.fd, -1)), close_with(other.close_with) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd = std::exchange(other.fd, -1);
      close_with = other.close_with;
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  bool valid() const { return fd >= 0; }
  // Closes now; the result of close(2), 0 when there was nothing to close.
  int close() {
    int result = fd >= 0 ? close_with(fd) : 0;
    fd = -1;
    return result;
  }
  void reset() { close(); }
};
