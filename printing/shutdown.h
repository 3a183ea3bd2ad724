// Ending the process on an end-of-run signal (SIGTERM, SIGINT, SIGHUP or
// SIGQUIT; their equivalents on Windows) without leaving anything that looks
// finished and is not. A thread of its own takes the signals
// (platform/process.h), so nothing runs in a signal handler: it marks the
// shutdown (the worker prints no further line and takes no further job, and
// no file write begins), gives the writes to an output or the status file in
// progress a moment to end, tells on standard error which output file is
// incomplete and which queued jobs were not printed, and ends the process
// with status 128 + the signal's number, within a second of the signal. No
// reader holds that up: what the console has not written yet and the report
// each get a bounded time (a full pipe nobody reads, a stopped terminal).
#pragma once

#include <chrono>
#include <string>

#include "state/printer.h"

namespace printdesk {

// Starts the signal thread for the printer, which must live until the
// process ends. Call it first in main, before any other thread exists. A
// signal the process was started with ignored (nohup, a background job)
// stays ignored. When no thread can be started the signals end the process
// as they would have.
void start_signal_thread(Printer& printer) EXCLUDES(printer.lock);

// What the signal thread does before it ends the process: marks the
// shutdown, waits up to longest_wait for the file writes in progress, and
// returns the report for standard error (empty when no job was printing and
// none was queued).
std::string stop_for_signal(Printer& printer, std::chrono::milliseconds longest_wait)
    EXCLUDES(printer.lock);

// What the exit choice does before it says goodbye, while a job may be
// printing: the run ends as for a signal (no further line, no further job,
// the writes under way given a moment), standard error tells which output
// the exit left incomplete and which queued jobs were not printed, and the
// status file is left showing the run over (printing 0). From here on the
// console waits for no reader: the last words and the report get a bounded
// time at the end (messages/console_writer.h).
void end_run_for_exit(Printer& printer) EXCLUDES(printer.lock);

}  // namespace printdesk
