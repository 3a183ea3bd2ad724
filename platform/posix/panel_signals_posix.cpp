// The panel's signals caught by a handler that only writes the signal's
// number into a pipe (write(2) is safe in a handler, and errno is kept);
// the panel reads them from the pipe's other end as it reads anything else.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/panel_signals.h"
#include "platform/posix/descriptor_flags.h"
#include "platform/posix/panel_signal_set.h"
#include "platform/posix/wait_sources.h"

namespace printdesk::platform {
namespace {

// The pipe's end the handler writes to; set before any handler is.
volatile sig_atomic_t g_signal_pipe = -1;

void note_signal(int signo) {
  int saved = errno;
  unsigned char number = static_cast<unsigned char>(signo);
  // A full pipe holds more signals than anyone can send; one more is lost.
  ssize_t written = ::write(g_signal_pipe, &number, 1);
  static_cast<void>(written);
  errno = saved;
}

}  // namespace

struct PanelSignals::Source {
  int read_end = -1;
};

PanelSignals::PanelSignals() = default;
// The pipe stays open: the handlers go on writing to it for the process's life.
PanelSignals::~PanelSignals() = default;

bool take_panel_signals(PanelSignals& signals) {
  ::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  if (::pipe(ends) != 0) return false;
  if (!make_non_blocking(ends[0]) || !make_non_blocking(ends[1])) {
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  g_signal_pipe = ends[1];

  sigset_t wanted;
  sigemptyset(&wanted);
  for (int signo : kPanelSignalNumbers) sigaddset(&wanted, signo);
  struct sigaction action {};
  action.sa_handler = note_signal;
  action.sa_mask = wanted;  // one handler at a time
  action.sa_flags = SA_RESTART;
  for (int signo : kPanelSignalNumbers) {
    if (::sigaction(signo, &action, nullptr) != 0) return false;
  }
  // Blocked by whoever started the panel, they would never reach the handler.
  if (::sigprocmask(SIG_UNBLOCK, &wanted, nullptr) != 0) return false;
  signals.source = std::make_unique<PanelSignals::Source>();
  signals.source->read_end = ends[0];
  return true;
}

PanelSignal next_panel_signal(PanelSignals& signals) {
  if (!signals.source) return PanelSignal::kNone;
  unsigned char number = 0;
  for (;;) {
    ssize_t got = ::read(signals.source->read_end, &number, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return PanelSignal::kNone;
    return panel_signal_of(number);
  }
}

void suspend_self() { ::raise(SIGSTOP); }

int signal_descriptor(const PanelSignals& signals) {
  return signals.source ? signals.source->read_end : -1;
}

}  // namespace printdesk::platform
