#include "printing/job_launch.h"

#include "console/output.h"
#include "platform/threads.h"
#include "printing/job_queue.h"
#include "state/printer_state.h"

namespace printdesk {
namespace {

void job_thread_ended() EXCLUDES(printer_state_lock) {
  MutexLock hold(printer_state_lock);
  if (--job_threads_alive == 0) printer_idle.SignalAll();
}

}  // namespace

bool start_job_thread(const std::string& user, const std::string& file,
                      JobThreadBody body) {
  {
    MutexLock hold(printer_state_lock);
    ++job_threads_alive;
  }
  std::thread::id started;
  bool running = platform::start_thread(
      [user, file, body] {
        body(user, file);
        job_thread_ended();
      },
      &started);
  if (!running) {
    job_thread_ended();
    say_format("Cannot start a print job for %s now; nothing is queued, "
               "please ask again\n",
               file.c_str());
    return false;
  }
  thread = started;
  return true;
}

void wait_for_job_threads() {
  MutexLock hold(printer_state_lock);
  // A worker stopped by a signal ends its thread too; the signal thread then
  // ends the process with its own status, so the console never ends it first.
  while (job_threads_alive != 0 || shutting_down) printer_idle.Wait(printer_state_lock);
}

QueueAttempt queue_job(const std::string& user, const std::string& file) {
  QueueAttempt attempt;
  MutexLock hold(printer_state_lock);
  attempt.ahead = arraysize;
  attempt.queued = push_Queue(user, file) == 1;
  if (attempt.queued && !worker_running) {
    worker_running = true;
    attempt.worker = true;
  }
  return attempt;
}

void write_waiting_number(int ahead) {
  say_format("Waiting Number is %d\n", ahead);
}

}  // namespace printdesk
