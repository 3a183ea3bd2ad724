// One look at the printer for both status files, taken in one locked step so
// that Screen_Interface.txt and the detailed status never disagree: the
// seven lines' values, and, for the detailed status, the whole queue, the
// head job's stage and the printer's details (state/printer_details.h), with
// the moment it was taken on the steady clock. The waiting jobs' needs are
// then looked up in the waiting-sheets measure (printdesk/waiting_sheets.h),
// under its own lock only, never measured here.
#pragma once

#include <string>
#include <vector>

#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "state/printer_details.h"

namespace printdesk {

struct QueuedJob {
  std::string user;
  std::string file;
  WaitingNeed need;  // rows 1 up; row 0's is the worker's (details.job)
};

struct StatusSnapshot {
  // The seven lines'.
  int paper = 0;
  int ink = 0;
  std::string head_user;
  int printing = 0;
  int stop = 0;
  int size = 0;
  std::string next_user;
  std::string next_file;
  int next_sheets = 0;  // the need of next_file, 0 when no job waits

  // The detailed status's, when asked for.
  long long now_ms = 0;
  std::vector<QueuedJob> queue;  // rows 0 to size - 1
  HeadJob head_job = HeadJob::kNotStarted;
  std::string head_output;
  PrinterDetails details;
};

// Takes the snapshot; with detailed, the detailed status's part too. Looks
// up the needs of the waiting jobs it shows: the first one's only, unless
// detailed.
StatusSnapshot take_status_snapshot(Printer& printer, WaitingSheets& sheets, bool detailed)
    EXCLUDES(printer.lock, sheets.lock);

}  // namespace printdesk
