/*
 * Turns one request into a single outcome: the thread that queue_job makes the worker prints,
 * another reports its waiting number or an overflow.
 */
#include "basic/job_thread.h"

#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"

namespace printdesk {

void basic_print_start(const std::string& user, const std::string& file) {
  QueueAttempt attempt = queue_job(user, file);
  if (attempt.worker) {
    print();
  } else if (attempt.queued) {
    write_waiting_number(attempt.ahead);
  } else {
    write_overflow();
  }
}

}  // namespace printdesk
