// What the printer knows beyond the status file's seven lines, for the
// detailed status (state/status_details_format.h): the need and progress of
// the job the worker has, the jobs it was done with lately and what became
// of them, a refill under way, and the last refusal or error said of a job.
//
// It is the Printer's details member, guarded by the printer's lock, and
// changed only through the notes of state/details_notes.h. Times are the
// steady clock's, in milliseconds.
#pragma once

#include <memory>
#include <vector>
#include <string>

#include "state/status_details_format.h"

namespace printdesk {

struct JobNeed {
  long long lines = 0;
  long long sheets = 0;
  long long ink = 0;
};

// The job in queue row 0 once the worker has taken it.
struct WorkerJob {
  bool taken = false;
  long long taken_ms = 0;
  bool measured = false;  // need holds its admission measure
  JobNeed need;
  long long measured_ms = 0;  // its pages, when it is admitted, begin here
  long long sheets_used = 0;
  long long ink_used = 0;
};

struct EndedJob {
  std::string user;
  std::string file;
  std::string output;  // empty: none was made, or none is left
  JobOutcome outcome = JobOutcome::kPrinted;
  std::string message;  // what was said of it, its first line; may be empty
  bool taken = false;   // false for a job the queue refused
  long long taken_ms = 0;
  long long ended_ms = 0;
};

struct RefillUnderWay {
  bool active = false;
  bool paper = true;     // else ink
  long long asked = 0;
  long long added = 0;
  long long step = 0;    // what each full step adds, one a second
  long long started_ms = 0;  // the first step's moment; step k comes k seconds later
};

// Ended jobs are kept whole once made and shared, so a snapshot takes them
// without copying their names under the lock.
using EndedRecord = std::shared_ptr<const EndedJob>;

struct PrinterDetails {
  WorkerJob job;
  std::vector<EndedRecord> ended;  // the latest last, at most kEndedJobsKept
  RefillUnderWay refill;
  EndedRecord last_message;  // the latest ended job something was said of, or none
};

}  // namespace printdesk
