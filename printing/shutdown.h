// Ending the process on SIGTERM, SIGINT or SIGHUP without leaving anything
// that looks finished and is not. A signal thread takes the signals with
// sigwait, so nothing runs in a signal handler: it marks the shutdown (the
// worker prints no further line and takes no further job, and no file write
// begins), gives the writes to an output or the status file in progress a
// moment to end,
// tells on standard error which output file is incomplete and which queued
// jobs were not printed, and ends the process with status 128 + the signal's
// number, within a second of the signal.
#pragma once

#include <chrono>
#include <string>

#include "state/printer_state.h"

// Blocks the three signals in the calling thread, and so in every thread it
// starts after this, and starts the signal thread. Call it first in main,
// before any other thread exists. A signal the process was started with
// ignored (nohup, a background job) stays ignored. When no thread can be
// started the signals are unblocked again and end the process as before.
void start_signal_thread() EXCLUDES(printer_state_lock);

// What the signal thread does before it ends the process: marks the
// shutdown, waits up to longest_wait for the file writes in progress, and
// returns the report for standard error (empty when no job was printing and
// none was queued).
std::string stop_for_signal(std::chrono::milliseconds longest_wait)
    EXCLUDES(printer_state_lock);
