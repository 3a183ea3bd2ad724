// The notes that keep the printer's details (state/printer_details.h): each
// is made inside a locked step the printer takes anyway (the worker's taking
// of a job, the end of its admission measure, each page's charge, the job's
// end, each refill step, a queuing attempt), so nothing takes the lock any
// more often for them, and none reads a clock or a file: the moment is read
// before the step (platform::steady_ms) and handed in.
#pragma once

#include <string>

#include "state/printer.h"
#include "state/printer_details.h"

namespace printdesk {

// What the details keep of a name: as much as the detailed status shows
// (kLongestDetailsName bytes, whole characters), so twenty jobs' names never
// weigh more than that whatever names the console took.
std::string kept_name(const std::string& name);

// The worker has taken the job in row 0.
void note_job_taken(Printer& printer, long long now_ms) REQUIRES(printer.lock);
// Its admission measure is done, whether or not it is admitted; an admitted
// job's pages begin from now_ms.
void note_job_measured(Printer& printer, const JobNeed& need, long long now_ms)
    REQUIRES(printer.lock);
// A page (or the unfinished part of one) has reached the output and been
// charged.
void note_job_charged(Printer& printer, long long ink, long long sheets)
    REQUIRES(printer.lock);
// The worker is done with the job in row 0: what became of it, the output it
// left (empty for none) and what was said of it (empty for nothing; a
// message said becomes the last message).
void note_job_ended(Printer& printer, JobOutcome outcome, const std::string& output,
                    const std::string& message, long long now_ms) REQUIRES(printer.lock);
// A job the queue had no room for, and what it was told.
void note_queue_full(Printer& printer, const std::string& user, const std::string& file,
                     const std::string& message, long long now_ms) REQUIRES(printer.lock);
// A refill step has added its amount; added is the refill's total so far,
// started_ms its first step's moment. The step that adds the last of what was
// asked ends the refill.
void note_refill_step(Printer& printer, bool paper, long long asked, long long added,
                      long long step, long long started_ms) REQUIRES(printer.lock);

}  // namespace printdesk
