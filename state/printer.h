// The printer: everything one run of a printer program shares, in one object
// with its lock, made in main and handed on by reference to the console, the
// admin commands, the job threads, the print engine and the signal thread.
//
// Threads. The console thread runs the menus, the admin commands and the
// paced refill, reads every request and sets Stop_Signal for "stop print".
// Each accepted print request gets a job thread of its own, which queues its
// job and either becomes the worker or reports its waiting number and ends;
// job threads are never joined. At most one job thread at a time is the
// worker: it alone reads the job files and writes the output files, and it
// prints the queue until it finds it empty. Both programs also start a
// signal thread first thing in main (printing/shutdown.h).
//
// What they share. The members marked GUARDED_BY(lock) are read and changed
// only under lock, each change one locked step; the decision whether a job
// thread becomes the worker is made in the same step as its push, and the
// worker clears the mark in the same step in which it finds the queue empty.
// Readers that only show state (the stock display, the status file) copy
// what they show under the lock and use the copy afterwards.
//
// Locks. lock is held only for such short steps: nobody sleeps, reads the
// console, says anything (state/say.h) or touches a file while holding it.
// The compiler checks who holds what (-Wthread-safety on Clang). printdesk's
// status file has a lock of its own (printdesk/status_file.h) taken before
// this one, never while holding it; the console writer's lock
// (messages/console_writer.h) is never held with it.
#pragma once

#include <functional>
#include <string>

#include "messages/console_writer.h"
#include "platform/mutex.h"
#include "platform/thread_annotations.h"
#include "state/print_request.h"
#include "state/printer_details.h"
#include "state/status_format.h"
#include "state/user_slots.h"

namespace printdesk {

// The queue holds the print jobs of a worker run, at most five: row 0 is the
// job being printed, rows 1 up are waiting in arrival order.
constexpr int kQueueRows = 5;

// Where the job in queue row 0 stands, for the signal thread's report: not
// started (under its admission check, or not yet taken), printing into the
// output named head_job_output, or finished with (printed, refused, or told
// why not). An output stays "printing" when a signal ends its job early.
enum class HeadJob { kNotStarted, kPrinting, kFinished };

struct Printer {
  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  Mutex lock;

  // [0] paper in sheets, [1] ink in units (one unit per printed character),
  // full at the start.
  double Real_Ink_paper[2] GUARDED_BY(lock) = {kPaperCapacity, kInkCapacity};
  // The handle every part of the printer reaches the stock through.
  double* const ink_paper_data PT_GUARDED_BY(lock) = Real_Ink_paper;

  // 0 or 1. printing: a job of the current worker run passed its admission
  // check. Stop_Signal: a stop was asked for; the rest of the run prints
  // nothing.
  int printing GUARDED_BY(lock) = 0;
  int Stop_Signal GUARDED_BY(lock) = 0;

  // The queue (printing/job_queue.h): each row a request's user and file.
  std::string userarray[kQueueRows] GUARDED_BY(lock);
  std::string contentarray[kQueueRows] GUARDED_BY(lock);
  int arraysize GUARDED_BY(lock) = 0;

  // Whether some job thread is the worker; decided with each push and
  // cleared in the same locked step in which the worker finds the queue
  // empty.
  bool worker_running GUARDED_BY(lock) = false;

  // The worker is measuring a job for its admission check, and no stop was
  // asked for before: a stop request then ends that measure, as it ends a
  // job that prints (printing may still be 0, the job not admitted yet).
  bool admission_measure_under_way GUARDED_BY(lock) = false;

  // Job threads started and not yet ended; printer_idle is signalled when it
  // falls to 0, so the console can wait for the last job before it ends.
  int job_threads_alive GUARDED_BY(lock) = 0;
  CondVar printer_idle;

  // Set by the signal thread (or the exit): the worker prints no further
  // line and takes no further job, and no further file write begins.
  bool shutting_down GUARDED_BY(lock) = false;
  // Writes an end of the run must not cut in half, under way (FileWrite,
  // state/file_write.h); file_writes_done is signalled when the last ends.
  int file_writes_in_progress GUARDED_BY(lock) = 0;
  CondVar file_writes_done;

  HeadJob head_job GUARDED_BY(lock) = HeadJob::kNotStarted;
  std::string head_job_output GUARDED_BY(lock);

  // What the detailed status shows beyond the seven lines: the worker's job
  // and its progress, the jobs ended lately, a refill under way, the last
  // message of a job (kept by state/details_notes.h).
  PrinterDetails details GUARDED_BY(lock);

  // The console thread's own: the user table (admin/user_table.h) and the
  // print mode's end mark, set by "return main".
  UserTable users;
  int print_num = 0;

  // What the program does when what it shows of its state changes
  // (state/state_change.h): printdesk rewrites its status file, and
  // printdesk_basic leaves it empty. Set once in main, before any other
  // thread starts, and only read after.
  std::function<void()> report_state_change;

  // Where everything said goes (state/say.h).
  ConsoleWriter console;
};

// The stock as a whole number, truncated toward zero (and kept within int).
int whole_units(double stock);

}  // namespace printdesk
