// The process-wide printer state and the lock that guards it.
//
// Threads. The console thread runs the menus, the admin commands and the
// paced refill, reads every request into username and contentname and sets
// Stop_Signal for "stop print". Each accepted print request gets a job
// thread of its own, which queues its job and either becomes the worker or
// reports its waiting number and ends; job threads are never joined. At most
// one job thread at a time is the worker: it alone uses the current-job pair,
// reads the job files and writes the output files, and it prints the queue
// until it finds it empty. Both programs also start a signal thread first
// thing in main, before any other thread, with SIGTERM, SIGINT and SIGHUP
// blocked in every thread: it waits for one of them in sigwait, marks the
// shutdown, waits (briefly) for the file writes in progress, tells on
// standard error which output is incomplete and which queued jobs were not
// printed, and ends the process (printing/shutdown.h).
//
// What they share. The stock, the job flags, the job queue (job_queue.h), the
// worker-running mark, the count of live job threads and the shutdown marks
// are read and changed only under printer_state_lock, each change one locked
// step; the decision whether a job thread becomes the worker is made in the
// same step as its push, and the worker clears the mark in the same step in
// which it finds the queue empty. Readers that only show state (the stock
// display, the status file) copy what they show under the lock and use the
// copy afterwards.
//
// Locks. printer_state_lock is held only for such short steps. printdesk's
// status file has a lock of its own (printing/status_file.cpp) that orders
// its rewrites; it is taken before printer_state_lock, never while holding it.
// The waiting jobs' known sheet needs have a third (printing/waiting_sheets.h),
// never held together with printer_state_lock.
//
// The rule: nobody sleeps, reads the console or touches a file while holding
// printer_state_lock. The compiler checks who holds what (-Wthread-safety on
// Clang); the tests' fake platform checks that no sleep or file call is made
// with it held.
#pragma once

#include <string>
#include <thread>

#include "platform/mutex.h"
#include "platform/thread_annotations.h"
#include "state/status_format.h"

namespace printdesk {

extern Mutex printer_state_lock;

// [0] paper in sheets, [1] ink in units (one unit per printed character).
extern double Real_Ink_paper[2] GUARDED_BY(printer_state_lock);
// The handle every part of the printer reaches the stock through.
extern double* ink_paper_data PT_GUARDED_BY(printer_state_lock);

// 0 or 1. printing: a job of the current worker run passed its admission
// check. Stop_Signal: a stop was asked for; the rest of the run prints nothing.
extern int printing GUARDED_BY(printer_state_lock);
extern int Stop_Signal GUARDED_BY(printer_state_lock);

// The latest print request as the console read it (console thread only).
extern std::string username;
extern std::string contentname;

// The job the worker is on, copied from queue row 0 (worker only).
extern std::string current_username;
extern std::string current_contentname;

// The most recently started job thread (console thread only); job threads
// are never joined.
extern std::thread::id thread;

// Whether some job thread is the worker; decided with each push and cleared in
// the same locked step in which the worker finds the queue empty.
extern bool worker_running GUARDED_BY(printer_state_lock);

// The worker is measuring a job for its admission check, and no stop was
// asked for before: a stop request then ends that measure, as it ends a job
// that prints (printing may still be 0, the job not admitted yet).
extern bool admission_measure_under_way GUARDED_BY(printer_state_lock);

// Job threads started and not yet ended; printer_idle is signalled when it
// falls to 0, so the console can wait for the last job before it ends.
extern int job_threads_alive GUARDED_BY(printer_state_lock);
extern CondVar printer_idle;

// Set by the signal thread: the worker prints no further line and takes no
// further job, and no further file write begins.
extern bool shutting_down GUARDED_BY(printer_state_lock);
// Writes a signal must not cut in half, under way: the worker's creating,
// writing or cutting back of an output, a rewrite of the status file.
// file_writes_done is signalled when the last of them ends.
extern int file_writes_in_progress GUARDED_BY(printer_state_lock);
extern CondVar file_writes_done;

// Brackets such a write for as long as it lives. begun() is false, and
// nothing is to be written, once a signal is ending the process.
// end_locked() ends it inside a locked step that records what the write did;
// otherwise it ends when it goes.
class FileWrite {
 public:
  FileWrite() EXCLUDES(printer_state_lock);
  ~FileWrite() EXCLUDES(printer_state_lock);
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;

  bool begun() const { return open_; }
  void end_locked() REQUIRES(printer_state_lock);

 private:
  bool open_ = false;
};

// Where the job in queue row 0 stands, for the signal thread's report: not
// started (under its admission check, or not yet taken), printing into the
// output named head_job_output, or finished with (printed, refused, or told
// why not). An output stays "printing" when a signal ends its job early.
enum class HeadJob { kNotStarted, kPrinting, kFinished };
extern HeadJob head_job GUARDED_BY(printer_state_lock);
extern std::string head_job_output GUARDED_BY(printer_state_lock);

// The stock as a whole number, truncated toward zero (and kept within int).
int whole_units(double stock);

}  // namespace printdesk
