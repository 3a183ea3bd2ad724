// A descriptor made non-blocking and closed on exec, as the display's
// sockets, wake pipes and signal pipes all are: none may hold up its one
// waiting thread, and none is inherited by a program it starts.
#pragma once

#include <fcntl.h>

namespace printdesk::platform {

inline bool make_non_blocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  int fd_flags = ::fcntl(fd, F_GETFD);
  return fd_flags >= 0 && ::fcntl(fd, F_SETFD, fd_flags | FD_CLOEXEC) == 0;
}

}  // namespace printdesk::platform
