// The signals the panel answers, taken as events from its wait
// (platform/panel_wait.h) so that none of its work runs inside a signal
// handler: leaving (Ctrl-C, a kill, a hung-up terminal: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), suspending (Ctrl-Z: SIGTSTP) and a resized terminal
// (SIGWINCH). Taken and read on the display's main thread; no lock.
#pragma once

#include <memory>

namespace printdesk::platform {

enum class PanelSignal { kNone, kLeave, kSuspend, kResize };

struct PanelSignals {
  struct Source;
  std::unique_ptr<Source> source;

  PanelSignals();
  PanelSignals(const PanelSignals&) = delete;
  PanelSignals& operator=(const PanelSignals&) = delete;
  ~PanelSignals();
};

// Takes those signals as events for the rest of the process's life, one
// PanelSignals a process; false when they cannot be had. A write to an
// output closed at the other end then fails instead of ending the process.
bool take_panel_signals(PanelSignals& signals);

// The next signal that came (not always in the order sent); kNone when none
// is waiting. Never waits.
PanelSignal next_panel_signal(PanelSignals& signals);

// Stops the process as Ctrl-Z would have; returns once it is continued.
void suspend_self();

}  // namespace printdesk::platform
