// The panel's signals blocked and read from a signalfd: none is ever
// delivered to a handler.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/panel_signals.h"
#include "platform/posix/panel_signal_set.h"
#include "platform/posix/wait_sources.h"

namespace printdesk::platform {

// Blocks the panel's signals and hands them out one at a time from a descriptor, closed when its
// PanelSignals goes. Until take_panel_signals has succeeded, next_panel_signal gives kNone and
// signal_descriptor -1.
struct PanelSignals::Source {
  int fd = -1;
  ~Source() {
    if (fd >= 0) ::close(fd);
  }
};

PanelSignals::PanelSignals() = default;
PanelSignals::~PanelSignals() = default;

bool take_panel_signals(PanelSignals& signals) {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t wanted;
  sigemptyset(&wanted);
  for (int signo : kPanelSignalNumbers) sigaddset(&wanted, signo);
  // Blocked before the descriptor exists: an unblocked signal would take its usual action instead
  // of staying pending to be read.
  if (::sigprocmask(SIG_BLOCK, &wanted, nullptr) != 0) return false;
  int fd = ::signalfd(-1, &wanted, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd < 0) return false;
  signals.source = std::make_unique<PanelSignals::Source>();
  signals.source->fd = fd;
  return true;
}

PanelSignal next_panel_signal(PanelSignals& signals) {
  if (!signals.source) return PanelSignal::kNone;
  signalfd_siginfo info{};
  for (;;) {
    ssize_t got = ::read(signals.source->fd, &info, sizeof info);
    if (got < 0 && errno == EINTR) continue;
    // With nothing pending the non-blocking read fails with EAGAIN and ends here.
    if (got != static_cast<ssize_t>(sizeof info)) return PanelSignal::kNone;
    return panel_signal_of(static_cast<int>(info.ssi_signo));
  }
}

// SIGSTOP cannot be blocked, while a raised SIGTSTP would only wait to be read.
void suspend_self() { ::raise(SIGSTOP); }

int signal_descriptor(const PanelSignals& signals) {
  return signals.source ? signals.source->fd : -1;
}

}  // namespace printdesk::platform
