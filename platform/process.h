// The process around the printer: its standard streams made safe to use,
// its id, whether another process runs, its end, and the end-of-run signals
// (TERM, INT, HUP and QUIT on POSIX; Ctrl-C, Ctrl-Break and closing the
// console on Windows) handed to one thread.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace printdesk::platform {

// First thing in main: a standard stream that is closed is opened on the
// null device, so no file the printer opens can take its place, and a
// write to a pipe whose reader went away fails instead of ending the
// process.
void prepare_standard_streams();

// The process's id, for names no other process uses.
long process_id();

// Whether a process of that id runs now. One the system will not tell
// about (another user's) runs; an id no process can have does not.
bool process_runs(long long id);

// Ends the process at once with status, as std::_Exit does: no destructor,
// handler or buffer is run. On Windows it ends every thread at the same
// moment, so none is left holding a lock that the process's end would wait
// for (a job thread that has just finished is still ending as the console
// ends the process).
[[noreturn]] void end_process(int status);

// Writes report to standard error and ends the process with status: as
// soon as it is written, or once longest has passed, whatever the write is
// doing then (a full pipe nobody reads, a terminal stopped with Ctrl-S), so
// no reader holds up the end. When no thread can be had to keep that time,
// the report is not written and the process ends at once.
[[noreturn]] void end_process_after_report(int status, std::string_view report,
                                           std::chrono::milliseconds longest);

// Numbers the end-of-run signals are reported by, on every platform.
inline constexpr int kHangUpSignal = 1;
inline constexpr int kInterruptSignal = 2;
inline constexpr int kQuitSignal = 3;
inline constexpr int kTerminateSignal = 15;

// Hands each end-of-run signal to a thread of its own that calls
// on_signal(number) and nothing in a signal handler; on_signal is to end the
// process. A signal the process was started with ignored (nohup) stays
// ignored. Call before any other thread starts. False when the thread
// cannot be had: the signals then end the process as they would have.
bool watch_end_signals(std::function<void(int number)> on_signal);

}  // namespace printdesk::platform
