/*
 * Turns the result of one queue_job call into printing on the calling thread, a waiting number
 * taken from attempt.ahead, or the overflow message.
 */
#include "basic/job_thread.h"

#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"

namespace printdesk {

void basic_print_start(Printer& printer, const PrintRequest& request) {
  QueueAttempt attempt = queue_job(printer, request);
  if (attempt.worker) {
    print(printer);
  } else if (attempt.queued) {
    write_waiting_number(printer, attempt.ahead);
  } else {
    write_overflow(printer);
  }
}

}  // namespace printdesk
