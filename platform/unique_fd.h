// A file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

struct UniqueFd {
  int fd = -1;

  UniqueFd() = default;
  explicit UniqueFd(int descriptor) : fd(descriptor) {}
  UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd = std::exchange(other.fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  bool valid() const { return fd >= 0; }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};
