// Places in the printer where a test may hold a thread while another acts.
// On the machine they do nothing; they may be passed holding the
// printer-state lock.
#pragma once

namespace printdesk::platform {

enum class PausePoint {
  kStatusBeforeRename,     // a status rewrite is written, not yet in place
  kWorkerBeforeEmptyTest,  // the worker removed a job, has not looked again
  kWorkerFoundQueueEmpty,  // the worker left its loop, not yet returned: it
                           // found the queue empty and gave up the worker
                           // role (or a signal is ending the process)
  kWorkerWritingOutput,    // the worker is about to write to a job's output
  kSheetsBeingMeasured,    // a job thread found a waiting file under measure
};

void pause_point(PausePoint where);

}  // namespace printdesk::platform
