#include "support/live_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "support/closing_pipe.h"
#include "support/line_ends.h"
#include "support/program_launch.h"
#include "support/real_clock.h"

namespace {

int left_ms(long long deadline) {
  long long left = deadline - printdesk::real_steady_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

LiveProgram::LiveProgram(const std::string& binary, const std::filesystem::path& folder,
                         bool capture_err) {
  // A write to a program that has ended must fail here, not end the test.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = launch_command(binary);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int to_child[2];
  int from_child[2];
  int err_from_child[2] = {-1, -1};
  if (closing_pipe(to_child) != 0) return;
  if (closing_pipe(from_child) != 0 || (capture_err && closing_pipe(err_from_child) != 0)) {
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
      if (fd >= 0) close(fd);
    }
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (capture_err) dup2(err_from_child[1], STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  if (capture_err) close(err_from_child[1]);
  to_child_ = to_child[1];
  from_child_ = from_child[0];
  err_from_child_ = err_from_child[0];
  if (child_ < 0) {
    close_input();
    close_output();
    return;
  }
  fcntl(to_child_, F_SETFL, O_NONBLOCK);
}

LiveProgram::~LiveProgram() {
  close_input();
  close_output();
  if (err_from_child_ >= 0) close(err_from_child_);
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

bool LiveProgram::send(std::string_view bytes, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  while (!bytes.empty()) {
    if (to_child_ < 0) return false;
    ssize_t put = write(to_child_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (left_ms(deadline) == 0) return false;
    pollfd wanted{to_child_, POLLOUT, 0};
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
    if (!send(std::string_view(chunk).substr(0, size), left_ms(deadline))) return false;
    count -= static_cast<long long>(size);
  }
  return true;
}

void LiveProgram::close_input() {
  if (to_child_ >= 0) close(to_child_);
  to_child_ = -1;
}

bool LiveProgram::read_some(int timeout_ms) {
  if (from_child_ < 0 || output_ended_) return false;
  pollfd wanted[2] = {{from_child_, POLLIN, 0}, {err_from_child_, POLLIN, 0}};
  if (poll(wanted, 2, timeout_ms) <= 0) return true;
  if (wanted[1].revents != 0) read_err();
  if (wanted[0].revents == 0) return true;
  char buffer[4096];
  ssize_t got = read(from_child_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {
    output_ended_ = true;
    return false;
  }
  written_.append(buffer, static_cast<std::size_t>(got));
  out_ = console_as_written(written_);
  return true;
}

void LiveProgram::read_err() {
  if (err_from_child_ < 0) return;
  char buffer[4096];
  ssize_t got = read(err_from_child_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    close(err_from_child_);
    err_from_child_ = -1;  // poll skips it from now on
    return;
  }
  err_written_.append(buffer, static_cast<std::size_t>(got));
  err_ = console_as_written(err_written_);
}

bool LiveProgram::read_until(std::string_view text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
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
    if (err_from_child_ < 0) return false;
    pollfd wanted{err_from_child_, POLLIN, 0};
    if (poll(&wanted, 1, left_ms(deadline)) > 0) read_err();
  }
  return true;
}

void LiveProgram::close_output() {
  if (from_child_ >= 0) close(from_child_);
  from_child_ = -1;
}

bool LiveProgram::send_signal(int signo) { return child_ > 0 && kill(child_, signo) == 0; }

long long LiveProgram::peak_memory_kib() const {
  if (child_ <= 0) return -1;
  std::ifstream status("/proc/" + std::to_string(child_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

int LiveProgram::wait_exit(int timeout_ms) {
  if (child_ <= 0) return -1;
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  int status = 0;
  for (;;) {
    pid_t ended = waitpid(child_, &status, WNOHANG);
    if (ended == child_) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (left_ms(deadline) == 0) {
      kill(child_, SIGKILL);
      waitpid(child_, &status, 0);
      child_ = -1;
      return -1;
    }
    // Keeps reading, so the program never blocks on a full output pipe.
    if (!read_some(20)) {
      if (err_from_child_ >= 0) {
        pollfd wanted{err_from_child_, POLLIN, 0};
        if (poll(&wanted, 1, 20) > 0) read_err();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  child_ = -1;
  // What it wrote last, up to the end of its streams.
  while (left_ms(deadline) > 0 && read_some(left_ms(deadline))) {
  }
  while (err_from_child_ >= 0 && left_ms(deadline) > 0) {
    pollfd wanted{err_from_child_, POLLIN, 0};
    if (poll(&wanted, 1, left_ms(deadline)) > 0) read_err();
  }
  if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
