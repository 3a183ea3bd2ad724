// Sends what the system writes on standard output to /dev/null for as long
// as the guard lives, so the benchmarks' table stays readable.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

struct QuietStdout {
  int saved = -1;
  QuietStdout() {
    std::fflush(stdout);
    saved = ::dup(STDOUT_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null_fd, STDOUT_FILENO);
    ::close(null_fd);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;
};
