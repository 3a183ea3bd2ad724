/*
 * Counts job threads in and out, and queues a job and picks the worker in one locked step.
 * start_job_thread raises job_threads_alive, the thread lowers it once its body returns, and the
 * last one wakes wait_for_job_threads. queue_job gives a thread the worker's role only while
 * worker_running is false.
 */
#include "printing/job_launch.h"

#include "platform/clock.h"
#include "platform/threads.h"
#include "printing/job_queue.h"
#include "state/details_notes.h"
#include "state/say.h"

namespace printdesk {
namespace {

void job_thread_ended(Printer& printer) EXCLUDES(printer.lock) {
  MutexLock hold(printer.lock);
  if (--printer.job_threads_alive == 0) printer.printer_idle.signal_all();
}

}  // namespace

bool start_job_thread(Printer& printer, const PrintRequest& request, const JobThreadBody& body) {
  {
    MutexLock hold(printer.lock);
    // Counted before the thread starts: if the thread counted itself, a waiter could see 0 and
    // return too early.
    ++printer.job_threads_alive;
  }
  bool running = platform::start_thread(
      [&printer, request, body] {
        body(printer, request);
        job_thread_ended(printer);
      },
      nullptr);
  if (!running) {
    // Takes back the count raised above, as no thread will; at 0 this also wakes the waiter.
    job_thread_ended(printer);
    say_format(printer,
               "Cannot start a print job for %s now; nothing is queued, please ask again\n",
               request.contentname.c_str());
    return false;
  }
  return true;
}

void wait_for_job_threads(Printer& printer) {
  MutexLock hold(printer.lock);
  // A worker stopped by a signal ends its thread too; the signal thread then
  // ends the process with its own status, so the console never ends it first.
  while (printer.job_threads_alive != 0 || printer.shutting_down) {
    printer.printer_idle.wait(printer.lock);
  }
}

QueueAttempt queue_job(Printer& printer, const PrintRequest& request) {
  QueueAttempt attempt;
  long long now = platform::steady_ms();
  MutexLock hold(printer.lock);
  // Read before the push raises arraysize: with two jobs queued, ahead is 2.
  attempt.ahead = printer.arraysize;
  attempt.queued = push_Queue(printer, request) == 1;
  if (!attempt.queued) {
    note_queue_full(printer, request.username, request.contentname, kOverflowMessage, now);
  }
  if (attempt.queued && !printer.worker_running) {
    printer.worker_running = true;
    attempt.worker = true;
  }
  return attempt;
}

void write_waiting_number(Printer& printer, int ahead) {
  say_format(printer, "Waiting Number is %d\n", ahead);
}

}  // namespace printdesk
