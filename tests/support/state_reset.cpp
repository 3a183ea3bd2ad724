/*
 * Puts the printer's global state back to its starting values within one hold of
 * printer_state_lock: capacities restored, names and counters cleared, the queue emptied and the
 * state change hook removed.
 */
#include "support/state_reset.h"


#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "state/printer_state.h"
#include "state/state_change.h"
#include "support/test_access.h"

using namespace printdesk;

void reset_printer_state() {
  // Held to the end, since clear_queue requires the lock.
  MutexLock hold(printer_state_lock);
  Real_Ink_paper[0] = kPaperCapacity;
  Real_Ink_paper[1] = kInkCapacity;
  printing = 0;
  Stop_Signal = 0;
  username.clear();
  contentname.clear();
  current_username.clear();
  current_contentname.clear();
  worker_running = false;
  admission_measure_under_way = false;
  job_threads_alive = 0;
  shutting_down = false;
  file_writes_in_progress = 0;
  head_job = HeadJob::kNotStarted;
  head_job_output.clear();
  clear_queue();
  report_state_change = nullptr;
}
