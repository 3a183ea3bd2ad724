#include "printing/job_thread.h"

#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printing/waiting_sheets.h"
#include "state/state_change.h"

namespace printdesk {

void print_start(const std::string& user, const std::string& file) {
  QueueAttempt attempt = queue_job(user, file);
  if (!attempt.queued) write_overflow();
  state_changed();
  if (attempt.worker) {
    print();
    return;
  }
  if (!attempt.queued) return;
  write_waiting_number(attempt.ahead);
  // The status file shows the first waiting job's sheet need: the waiting
  // jobs are measured here, by the threads that queued them, after their
  // reply, never by the worker, whose status writes only look the needs up.
  if (measure_waiting_jobs()) state_changed();
}

}  // namespace printdesk
