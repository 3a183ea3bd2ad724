#include "printdesk/job_thread.h"

#include "printdesk/waiting_sheets.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "state/state_change.h"

namespace printdesk {

void print_start(Printer& printer, StatusFile& status, const PrintRequest& request) {
  QueueAttempt attempt = queue_job(printer, request);
  if (!attempt.queued) write_overflow(printer);
  state_changed(printer);
  if (attempt.worker) {
    print(printer);
    return;
  }
  if (!attempt.queued) return;
  write_waiting_number(printer, attempt.ahead);
  // The status file shows the first waiting job's sheet need: the waiting
  // jobs are measured here, by the threads that queued them, after their
  // reply, never by the worker, whose status writes only look the needs up.
  if (measure_waiting_jobs(printer, status.sheets)) state_changed(printer);
}

}  // namespace printdesk
