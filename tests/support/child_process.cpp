#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "support/closing_pipe.h"
#include "support/real_clock.h"

extern char** environ;

namespace {

// The caller's environment with the given entries put over it.
std::vector<std::string> environment_for(const std::vector<std::string>& given) {
  std::vector<std::string> entries;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string own = *entry;
    bool replaced = false;
    for (const std::string& setting : given) replaced |= name_of(setting) == name_of(own);
    if (!replaced) entries.push_back(own);
  }
  entries.insert(entries.end(), given.begin(), given.end());
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void close_if_open(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

// A descriptor that turns readable when the process ends, where the system
// has one (Linux's pidfd); else -1.
int end_notice(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

ChildProcess::~ChildProcess() {
  close_in();
  close_out();
  close_err();
  kill_child_process(*this);
}

void ChildProcess::close_in() { close_if_open(&in); }
void ChildProcess::close_out() { close_if_open(&out); }
void ChildProcess::close_err() { close_if_open(&err); }

bool start_child_process(ChildProcess& child, const ChildLaunch& launch) {
  // Everything the child needs is made before the fork: after it, in a
  // process of many threads, only what is safe in a signal handler is.
  std::vector<std::string> args = launch.args;
  std::vector<std::string> env = environment_for(launch.env);
  std::vector<char*> argv = pointers_to(args);
  std::vector<char*> envp = pointers_to(env);
  std::string folder = launch.folder.string();
  std::string output_file = (launch.folder / launch.output_file).string();
  bool to_file = launch.out == ChildOutput::kFile || launch.err == ChildOutput::kFile;

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  auto close_all = [&] {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) close_if_open(fd);
  };
  if ((launch.in == ChildInput::kPipe && closing_pipe(in) != 0) ||
      (launch.out == ChildOutput::kPipe && closing_pipe(out) != 0) ||
      (launch.err == ChildOutput::kPipe && closing_pipe(err) != 0)) {
    close_all();
    return false;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGPIPE, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    // What is passed is moved out of the way of 3, 4, ... first.
    int moved[16];
    int passed = static_cast<int>(launch.passed.size() < 16 ? launch.passed.size() : 16);
    for (int i = 0; i < passed; ++i) moved[i] = ::fcntl(launch.passed[i], F_DUPFD, 64);
    int null = ::open("/dev/null", O_RDWR);
    int file = to_file ? ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    ::dup2(launch.in == ChildInput::kPipe ? in[0] : null, STDIN_FILENO);
    auto stream = [&](ChildOutput how, int pipe_end) {
      return how == ChildOutput::kPipe ? pipe_end : how == ChildOutput::kFile ? file : null;
    };
    if (launch.out != ChildOutput::kInherit) ::dup2(stream(launch.out, out[1]), STDOUT_FILENO);
    if (launch.err != ChildOutput::kInherit) ::dup2(stream(launch.err, err[1]), STDERR_FILENO);
    for (int i = 0; i < passed; ++i) {
      ::dup2(moved[i], 3 + i);
      ::close(moved[i]);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid < 0) {
    close_all();
    return false;
  }
  close_if_open(&in[0]);
  close_if_open(&out[1]);
  close_if_open(&err[1]);
  child.pid = pid;
  child.in = in[1];
  child.out = out[0];
  child.err = err[0];
  return true;
}

bool wait_child_process(ChildProcess& child, int timeout_ms, int* status, struct rusage* usage,
                        bool stopped) {
  if (child.pid <= 0) return false;
  int options = WNOHANG | (stopped ? WUNTRACED : 0);
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  struct rusage ignored {};
  // A stop is no end: only waiting for the end can block on the notice.
  int notice = stopped ? -1 : end_notice(child.pid);
  bool reported = false;
  for (;;) {
    pid_t ended = ::wait4(child.pid, status, options, usage != nullptr ? usage : &ignored);
    if (ended == child.pid) {
      if (!(stopped && WIFSTOPPED(*status))) child.pid = -1;
      reported = true;
      break;
    }
    if (ended < 0 && errno != EINTR) break;
    long long left = deadline - printdesk::real_steady_ms();
    if (left <= 0) break;
    if (notice >= 0) {
      pollfd end{notice, POLLIN, 0};
      ::poll(&end, 1, static_cast<int>(left));
    } else {
      // Nothing portable to block on for a child's end without a handler of
      // SIGCHLD, which a test program must not take over; the step is short
      // and only taken while a test waits for that end.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (notice >= 0) ::close(notice);
  return reported;
}

void kill_child_process(ChildProcess& child) {
  if (child.pid <= 0) return;
  ::kill(child.pid, SIGKILL);
  ::waitpid(child.pid, nullptr, 0);
  child.pid = -1;
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
