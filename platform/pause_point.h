// The steps of a job's life that the seam's table (platform/hooks.h) sees
// pass, so a scheduler can hold a thread at one while another acts. On the
// machine they do nothing; they may be passed holding the printer's lock.
#pragma once

namespace printdesk::platform {

// A job's life on the worker, in order: kWorkerStarts (once a run), then for
// each job kJobAdmitted, kWorkerBeforeLine before each line with
// kWorkerWritingOutput and kPageWritten at each page, kJobDone, and
// kWorkerBeforeEmptyTest once it is removed; kWorkerFoundQueueEmpty ends the
// run.
enum class PausePoint {
  kStatusBeforeRename,     // a status rewrite is written, not yet in place
  kWorkerBeforeEmptyTest,  // the worker removed a job, has not looked again
  kWorkerFoundQueueEmpty,  // the worker left its loop, not yet returned: it
                           // found the queue empty and gave up the worker
                           // role (or a signal is ending the process)
  kWorkerWritingOutput,    // the worker is about to write to a job's output
  kSheetsBeingMeasured,    // a job thread found a waiting file under measure
  kWorkerStarts,           // a job thread became the worker; its run begins
  kJobAdmitted,            // the job's output exists and printing is set,
                           // not yet reported
  kWorkerBeforeLine,       // about to look for a stop before the next line
  kPageWritten,            // a page reached the output and was charged, not
                           // yet reported
  kJobDone,                // the job in row 0 is printed (or refused, or
                           // told why not) and its files closed; it is not
                           // yet removed
  kJobSourceLookedAt,      // a job's source was looked at and found a
                           // regular file of the folder, not yet opened
  kStatusRetry,            // a status rewrite kept pending is about to be
                           // tried again, by a thread that holds no lock
};

void pause_point(PausePoint where);

}  // namespace printdesk::platform
