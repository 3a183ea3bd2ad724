// Tells from the kernel whether another thread of this process is asleep, as
// one waiting for a lock is: a test can wait until a thread it started has
// come as far as it can before acting. Linux: /proc/self/task (thread_sleep.cpp);
// Windows: the processor time the thread uses (windows/thread_sleep_windows.cpp).
#pragma once

#include <sys/types.h>

// The kernel's id of the calling thread.
pid_t current_thread_id();

// Waits (real time, up to timeout_ms) until the thread has been seen asleep
// twice in a row, a millisecond apart, or has ended; false when neither came.
bool wait_until_asleep_or_ended(pid_t thread, int timeout_ms = 5000);
