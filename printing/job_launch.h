// What both programs' job threads share: starting a detached thread for an
// accepted request, the one locked step that queues its job and decides
// whether it becomes the worker, and waiting for the last job thread.
#pragma once

#include <functional>

#include "state/print_request.h"
#include "state/printer.h"

namespace printdesk {

// What a job thread does with its request: the program's own (printdesk's
// print_start, printdesk_basic's basic_print_start).
using JobThreadBody = std::function<void(Printer& printer, const PrintRequest& request)>;

// Starts body on a new job thread with its own copy of the request. When no
// thread can be started, says so; nothing is queued. Returns whether the
// thread runs.
bool start_job_thread(Printer& printer, const PrintRequest& request, const JobThreadBody& body)
    EXCLUDES(printer.lock);

// Blocks until every job thread has ended, so every queued job is printed.
void wait_for_job_threads(Printer& printer) EXCLUDES(printer.lock);

struct QueueAttempt {
  bool queued = false;   // false: five jobs were queued already
  bool worker = false;   // this thread is to print the queue
  int ahead = 0;         // jobs queued before this one
};

// In one locked step: queues the job and, if no worker is running, makes
// this thread the worker.
QueueAttempt queue_job(Printer& printer, const PrintRequest& request) EXCLUDES(printer.lock);

// Tells a queued job that is not the worker how many jobs are ahead of it.
void write_waiting_number(Printer& printer, int ahead) EXCLUDES(printer.lock);

}  // namespace printdesk
