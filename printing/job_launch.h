// What both programs' job threads share: starting a detached thread for an
// accepted request, the one locked step that queues its job and decides
// whether it becomes the worker, and waiting for the last job thread.
#pragma once

#include <string>

#include "state/printer_state.h"

namespace printdesk {

using JobThreadBody = void (*)(const std::string& user, const std::string& file);

// Starts body on a new job thread with its own copy of the names and keeps
// its handle in `thread`. When no thread can be started, says so; nothing is
// queued. Returns whether the thread runs.
bool start_job_thread(const std::string& user, const std::string& file,
                      JobThreadBody body) EXCLUDES(printer_state_lock);

// Blocks until every job thread has ended, so every queued job is printed.
void wait_for_job_threads() EXCLUDES(printer_state_lock);

struct QueueAttempt {
  bool queued = false;   // false: five jobs were queued already
  bool worker = false;   // this thread is to print the queue
  int ahead = 0;         // jobs queued before this one
};

// Under the printer-state lock: queues the job and, if no worker is running,
// makes this thread the worker.
QueueAttempt queue_job(const std::string& user, const std::string& file)
    EXCLUDES(printer_state_lock);

// Tells a queued job that is not the worker how many jobs are ahead of it.
void write_waiting_number(int ahead) EXCLUDES(printer_state_lock);

}  // namespace printdesk
