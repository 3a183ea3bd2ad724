// A pipe whose two ends are closed in any program the test starts, made
// with portable calls (pipe and FD_CLOEXEC) rather than pipe2.
#pragma once

#include <fcntl.h>
#include <unistd.h>

inline int closing_pipe(int ends[2]) {
  if (::pipe(ends) != 0) return -1;
  for (int i = 0; i < 2; ++i) {
    if (::fcntl(ends[i], F_SETFD, FD_CLOEXEC) != 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return -1;
    }
  }
  return 0;
}
