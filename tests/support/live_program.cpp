/*
 * Drives a child process through pipes, with every wait measured against a deadline on the real
 * clock. Input goes out through a non-blocking pipe, and output is gathered by read_some, which
 * polls both streams and on which the waiting methods build. Raw bytes pile up in written_ and
 * err_written_, from which out_ and err_ are rebuilt after each read. Waiting for the exit also
 * drains the pipes, except in wait_exit_unread.
 */
#include "support/live_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/line_ends.h"
#include "support/program_launch.h"
#include "support/real_clock.h"

namespace {

// Stops at 0 because poll takes a negative timeout as waiting for ever.
int left_ms(long long deadline) {
  long long left = deadline - printdesk::real_steady_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

LiveProgram::LiveProgram(const std::string& binary, const std::filesystem::path& folder,
                         bool capture_err) {
  // A write to a program that has ended must fail here, not end the test.
  signal(SIGPIPE, SIG_IGN);
  ChildLaunch launch;
  launch.args = launch_command(binary);
  launch.folder = folder;
  launch.err = capture_err ? ChildOutput::kPipe : ChildOutput::kInherit;
  if (!start_child_process(process_, launch)) return;
  // With a full pipe, write then fails with EAGAIN instead of blocking, which lets send keep its
  // deadline.
  fcntl(process_.in, F_SETFL, O_NONBLOCK);
}

LiveProgram::~LiveProgram() = default;

bool LiveProgram::send(std::string_view bytes, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  while (!bytes.empty()) {
    if (process_.in < 0) return false;
    ssize_t put = write(process_.in, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    // Checked after the write, so even a timeout of 0 gets one attempt.
    if (left_ms(deadline) == 0) return false;
    pollfd wanted{process_.in, POLLOUT, 0};
    poll(&wanted, 1, left_ms(deadline));
  }
  return true;
}

bool LiveProgram::send_repeated(char byte, long long count, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  const std::string chunk(64 * 1024, byte);
  while (count > 0) {
    std::size_t size = count < static_cast<long long>(chunk.size())
                           ? static_cast<std::size_t>(count)
                           : chunk.size();
    // All chunks share one deadline, since each gets only the time left. A count of 150000 goes
    // out as 65536, 65536 and 18928 bytes.
    if (!send(std::string_view(chunk).substr(0, size), left_ms(deadline))) return false;
    count -= static_cast<long long>(size);
  }
  return true;
}

void LiveProgram::close_input() { process_.close_in(); }

bool LiveProgram::read_some(int timeout_ms) {
  if (process_.out < 0 || output_ended_) return false;
  // poll ignores an entry whose descriptor is negative and sets its revents to 0, so a closed
  // standard error needs no case of its own.
  pollfd wanted[2] = {{process_.out, POLLIN, 0}, {process_.err, POLLIN, 0}};
  // True means only that the output has not ended, not that something came; callers must check
  // their own deadline.
  if (poll(wanted, 2, timeout_ms) <= 0) return true;
  if (wanted[1].revents != 0) read_err();
  if (wanted[0].revents == 0) return true;
  char buffer[4096];
  ssize_t got = read(process_.out, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {
    output_ended_ = true;
    return false;
  }
  written_.append(buffer, static_cast<std::size_t>(got));
  // Converts the whole text again, not just the new bytes, because a CR LF may be split between
  // two reads.
  out_ = console_as_written(written_);
  return true;
}

void LiveProgram::read_err() {
  if (process_.err < 0) return;
  char buffer[4096];
  ssize_t got = read(process_.err, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    process_.close_err();  // poll skips it from now on
    return;
  }
  err_written_.append(buffer, static_cast<std::size_t>(got));
  err_ = console_as_written(err_written_);
}

bool LiveProgram::read_until(std::string_view text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  // out_ is never emptied, so a text that came before this call is found at once.
  while (out_.find(text) == std::string::npos) {
    if (left_ms(deadline) == 0 || !read_some(left_ms(deadline))) return false;
  }
  return true;
}

bool LiveProgram::read_err_until(std::string_view text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  while (err_.find(text) == std::string::npos) {
    if (left_ms(deadline) == 0) return false;
    if (read_some(left_ms(deadline))) continue;
    // Standard output has ended: only standard error is left to read.
    if (process_.err < 0) return false;
    pollfd wanted{process_.err, POLLIN, 0};
    if (poll(&wanted, 1, left_ms(deadline)) > 0) read_err();
  }
  return true;
}

void LiveProgram::close_output() { process_.close_out(); }

bool LiveProgram::send_signal(int signo) {
  return process_.pid > 0 && kill(process_.pid, signo) == 0;
}

long long LiveProgram::peak_memory_kib() const {
  if (process_.pid <= 0) return -1;
  std::ifstream status("/proc/" + std::to_string(process_.pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The prefix is 6 characters long; stoll skips the blanks after it and stops at the unit, so
    // "VmHWM: 5120 kB" gives 5120.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

int LiveProgram::unread_output_bytes() const {
  int unread = 0;
  if (process_.out < 0 || ioctl(process_.out, FIONREAD, &unread) != 0) return 0;
  return unread;
}

int LiveProgram::wait_exit_unread(int timeout_ms) {
  if (process_.pid <= 0) return -1;
  int status = 0;
  // A pid that is still set after the failed wait means the program runs on, hence -2.
  if (!wait_child_process(process_, timeout_ms, &status)) return process_.pid > 0 ? -2 : -1;
  if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  return exit_code(status);
}

int LiveProgram::wait_exit(int timeout_ms) {
  if (process_.pid <= 0) return -1;
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  int status = 0;
  for (;;) {
    // A timeout of 0 only looks whether the program has ended; the waiting is done by the reads
    // below, in steps of 20 ms at most.
    if (wait_child_process(process_, 0, &status)) break;
    if (left_ms(deadline) == 0) {
      // end_signal_ is not set here, so after this -1 it does not name the kill as the program's
      // own end.
      kill_child_process(process_);
      return -1;
    }
    // Keeps reading, so the program never blocks on a full output pipe.
    if (read_some(20)) continue;
    if (process_.err >= 0) {
      pollfd wanted{process_.err, POLLIN, 0};
      if (poll(&wanted, 1, 20) > 0) read_err();
    } else if (wait_child_process(process_, std::min(20, left_ms(deadline)), &status)) {
      break;
    }
  }
  // What it wrote last, up to the end of its streams.
  while (left_ms(deadline) > 0 && read_some(left_ms(deadline))) {
  }
  // Needed because read_some stops reading standard error once standard output has ended. read_err
  // closes the descriptor at the end of the stream, which ends this loop.
  while (process_.err >= 0 && left_ms(deadline) > 0) {
    pollfd wanted{process_.err, POLLIN, 0};
    if (poll(&wanted, 1, left_ms(deadline)) > 0) read_err();
  }
  if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  return exit_code(status);
}
