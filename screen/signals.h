// The signals the display answers, taken as reads from a descriptor so that
// nothing runs inside a signal handler: leaving (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), suspending (SIGTSTP) and a resized terminal (SIGWINCH).
#pragma once

#include "platform/unique_fd.h"

// Blocks those signals for the process and returns the descriptor they
// arrive on; invalid when it cannot be made. SIGPIPE is ignored, so a
// closed output shows as a failed write.
UniqueFd open_signal_fd();

// The next pending signal's number, 0 when none is pending.
int take_signal(int fd);

// Stops the process as SIGTSTP would have; returns once it is continued.
void suspend_self();
