// The worker run: prints the jobs of the queue one after another into output
// files named after the local time, 30 characters a line and 10 lines a
// sheet, each page stamped with the time, and honours stop requests (and a
// signal ending the process) before every line. One ink unit per printed
// character and one sheet per page are charged once the page has reached the
// output; a failed write charges nothing and leaves the output holding whole
// pages only (or removes it when it holds nothing). A job never takes more
// lines or ink than it was admitted with, and one whose source changed while
// it printed is reported with what its output holds. Runs on the job thread
// that became the worker; no lock is held during any of it but for short
// steps.
#pragma once

#include <ctime>
#include <string>

#include "state/printer.h"

namespace printdesk {

// The pause after each page but a job's last.
inline constexpr int kPauseAfterPageMs = 1000;

// Prints the printer's queue until it is empty, then clears printing,
// Stop_Signal and the worker-running mark in the same locked step that
// finds it empty. Reports each admission, each printed page and the end of
// the run (state/state_change.h).
void print(Printer& printer) EXCLUDES(printer.lock);

// Removes the finished job from the queue, then reports the change without
// the lock.
void update_reseve(Printer& printer) EXCLUDES(printer.lock);

// "YYYY-MM-DD hh:mm:ss", the page timestamp.
std::string timeToString(const std::tm& time);
// "YYYYMMDDhhmmss.txt", the output file name.
std::string makeToString(const std::tm& time);

}  // namespace printdesk
