/*
 * Runs a program as a child whose input is a pipe and whose output goes to console.txt, and
 * measures what it costs. A caller starts it, sends input, and ends with wait_child, which closes
 * the pipe, reaps the child and returns its totals. The running_ functions read /proc, so they
 * belong before that wait.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>


// Steady time with no calendar meaning: only differences between two readings are useful, and
// clock changes do not affect them.
double now_ms() {
  std::chrono::duration<double, std::milli> since =
      std::chrono::steady_clock::now().time_since_epoch();
  return since.count();
}

Child start_child(const std::string& binary, const std::string& folder) {
  // Writing to a child that has already ended then fails in send_input instead of killing the
  // bench.
  signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  // Close-on-exec drops the child's spare copies of both pipe ends. If it kept the write end, it
  // would never see the end of its own input.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  Child child;
  child.started_ms = now_ms();
  child.pid = ::fork();
  if (child.pid == 0) {
    // The folder changes before the exec, so a relative binary path is resolved from there. _exit
    // leaves without flushing output buffers copied from the parent.
    if (::chdir(folder.c_str()) != 0) _exit(127);
    int console = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(pipe_fds[0], STDIN_FILENO);
    ::dup2(console, STDOUT_FILENO);
    ::dup2(console, STDERR_FILENO);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pipe_fds[0]);
  child.input = pipe_fds[1];
  return child;
}

// A pipe may take only part of the text, so the loop goes on from where the last write stopped; it
// gives up quietly when a write fails.
void send_input(Child& child, const std::string& text) {
  const char* from = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t put = ::write(child.input, from, left);
    if (put <= 0) return;
    from += put;
    left -= static_cast<std::size_t>(put);
  }
}

void close_input(Child& child) {
  if (child.input >= 0) ::close(child.input);
  // The -1 makes a second close do nothing, as when wait_child follows an explicit close_input.
  child.input = -1;
}

namespace {

// Whether the child has ended within timeout_ms, without reaping it: a
// pidfd turns readable when its process ends.
bool ended_within(pid_t pid, int timeout_ms) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return true;  // no pidfd here: wait without a limit
  // A fixed deadline, so a poll interrupted by a signal resumes with the time left and not with
  // the full timeout.
  double deadline = now_ms() + timeout_ms;
  bool ended = false;
  for (;;) {
    int left = static_cast<int>(deadline - now_ms());
    if (left <= 0) break;
    pollfd done{pidfd, POLLIN, 0};
    int ready = ::poll(&done, 1, left);
    if (ready > 0) {
      ended = true;
      break;
    }
    if (ready < 0 && errno != EINTR) {
      ended = true;  // cannot watch it: fall back to waiting
      break;
    }
  }
  ::close(pidfd);
  return ended;
}

}  // namespace

ChildCost wait_child(Child& child, int timeout_ms) {
  // Closing comes first: a program that reads until its input ends would otherwise run into the
  // timeout.
  close_input(child);
  ChildCost cost;
  if (!ended_within(child.pid, timeout_ms)) {
    // A hung program would hold the whole bench: it is killed, and its run
    // reported as not finished.
    ::kill(child.pid, SIGKILL);
    cost.killed = true;
  }
  int status = 0;
  struct rusage usage {};
  // wait4 reaps this one child and gives its own usage, where Linux counts ru_maxrss in KiB. A
  // child ended by a signal gets exit status -1.
  if (::wait4(child.pid, &status, 0, &usage) == child.pid) {
    cost.ended_ms = now_ms();
    cost.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    cost.peak_rss_kib = usage.ru_maxrss;
    cost.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return cost;
}

namespace {

std::string task_folder(const Child& child) {
  return "/proc/" + std::to_string(child.pid) + "/task";
}

}  // namespace

// Adds user and system ticks over the threads alive now; at 100 ticks a second, 3 ticks give 30
// ms.
double running_cpu_ms(const Child& child) {
  long ticks = 0;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(task_folder(child), gone)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses and may hold
    // blanks: state is field 3, utime field 14, stime field 15.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
      if (number == 14 || number == 15) ticks += std::stol(field);
      if (number == 15) break;
    }
  }
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Adds up the context switches of each living thread since it started, so the count for an
// interval is the difference of two readings.
long running_wakeups(const Child& child) {
  long wakeups = 0;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(task_folder(child), gone)) {
    std::ifstream status(task.path() / "status");
    std::string key;
    long value = 0;
    std::string line;
    while (std::getline(status, line)) {
      std::istringstream words(line);
      if (words >> key >> value &&
          (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:")) {
        wakeups += value;
      }
    }
  }
  return wakeups;
}
