// The process-wide printer state: the paper and ink stock, the job flags, the
// console's latest request, the worker's current job and the one lock that
// guards them. Every change of the stock, the flags or the job queue is made
// holding printer_state_lock; nobody sleeps, reads the console or writes a
// file while holding it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "state/status_format.h"


// [0] paper in sheets, [1] ink in units (one unit per printed character).
extern double Real_Ink_paper[2];
extern double* ink_paper_data;

// 0 or 1. printing: a job of the current worker run passed its admission
// check. Stop_Signal: a stop was asked for; the rest of the run prints nothing.
extern int printing;
extern int Stop_Signal;

// The latest print request as the console read it (console thread only).
extern std::string username;
extern std::string contentname;

// The job the worker is on, copied from queue row 0 (worker only).
extern std::string current_username;
extern std::string current_contentname;

// The most recently started job thread; job threads are never joined.
extern std::thread::id thread;

extern std::mutex printer_state_lock;

// Whether some job thread is the worker; decided with each push and cleared in
// the same locked step in which the worker finds the queue empty.
extern bool worker_running;

// Job threads started and not yet ended; printer_idle is notified when it
// falls to 0, so the console can wait for the last job before it ends.
extern int job_threads_alive;
extern std::condition_variable printer_idle;

// The stock as a whole number, truncated toward zero (and kept within int).
int whole_units(double stock);
