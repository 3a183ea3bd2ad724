/*
 * Turns a fixed set of signals into reads on a non-blocking descriptor, from which take_signal
 * pulls one number at a time.
 */
#include "screen/signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

UniqueFd open_signal_fd() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t wanted;
  sigemptyset(&wanted);
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH}) {
    sigaddset(&wanted, signo);
  }
  // Blocking comes first: an unblocked signal would take its default action, such as ending the
  // process, and not wait to be read.
  if (::sigprocmask(SIG_BLOCK, &wanted, nullptr) != 0) return UniqueFd();
  return UniqueFd(::signalfd(-1, &wanted, SFD_CLOEXEC | SFD_NONBLOCK));
}

int take_signal(int fd) {
  signalfd_siginfo info{};
  for (;;) {
    ssize_t got = ::read(fd, &info, sizeof info);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof info)) return 0;
    return static_cast<int>(info.ssi_signo);
  }
}

void suspend_self() { ::raise(SIGSTOP); }
