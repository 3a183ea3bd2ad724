#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/process.h"
#include "platform/threads.h"

namespace printdesk::platform {
namespace {

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    struct sigaction now {};
    if (sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signo);
  }
  return set;
}

}  // namespace

void prepare_standard_streams() {
  // Opened in order, so each takes the lowest free number: its own.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

long process_id() { return static_cast<long>(::getpid()); }

bool process_runs(long long id) {
  // 0 and negative ids name process groups to kill(), never one process.
  if (id <= 0 || static_cast<long long>(static_cast<pid_t>(id)) != id) return false;
  // Signal 0 only asks; EPERM means there is one, another user's.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// The same end as _exit: nothing of the C library or of any thread is run.
void end_process(int status) { std::_Exit(status); }

bool watch_end_signals(std::function<void(int number)> on_signal) {
  sigset_t set = ending_signals();
  // Blocked here, so in every thread started after: only sigwait takes them.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  bool started = start_thread(
      [set, on_signal = std::move(on_signal)] {
        int signo = 0;
        if (sigwait(&set, &signo) == 0) on_signal(signo);
      },
      nullptr);
  if (!started) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  return started;
}

}  // namespace printdesk::platform
