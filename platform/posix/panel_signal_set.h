// Within the POSIX family's own files: the signals the panel takes, and what
// each means to it, whichever way they are taken.
#pragma once

#include <signal.h>

#include "platform/panel_signals.h"

namespace printdesk::platform {

inline constexpr int kPanelSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};

inline PanelSignal panel_signal_of(int signo) {
  if (signo == SIGWINCH) return PanelSignal::kResize;
  if (signo == SIGTSTP) return PanelSignal::kSuspend;
  return PanelSignal::kLeave;
}

}  // namespace printdesk::platform
