// The status file "Screen_Interface.txt" that a screen outside the system
// shows: stock, the head job's user, the flags and the next waiting job with
// its sheet need, seven lines. Rewritten whole at every change printdesk
// reports (state/state_change.h); a failed write is skipped and printing goes
// on, and standard error says so once when the failures begin and once when
// the file can be written again. The waiting job's sheet need is the one its
// job thread measured (printdesk/waiting_sheets.h): a rewrite reads no job's
// text. The file is replaced by renaming a temporary of a fresh name over
// it, so nothing planted under either name is ever written through.
//
// Rewrites are serialised by the status file's own lock, from the snapshot
// of the printer's state to the rename, so the file always holds the later
// snapshot whole. That lock is taken before the printer's, never while
// holding it. With keeps_details the same rewrite, from the same snapshot,
// also puts printdesk's detailed status in place (printdesk/status_details.h).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/mutex.h"
#include "printdesk/status_details.h"
#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "state/status_format.h"

namespace printdesk {

struct StatusFile {
  Mutex writers;
  // Whether the latest rewrite failed: a failure is told once when it
  // begins and once when the file can be written again, not at every
  // rewrite.
  bool failing GUARDED_BY(writers) = false;
  // Temporaries a failed rewrite could not remove, tried again at each
  // rewrite.
  std::vector<std::string> leftovers GUARDED_BY(writers);
  // Temporaries are ".Screen_Interface.txt.<pid>.<n>": n counts them.
  std::atomic<unsigned> temporaries_made{0};
  // The waiting jobs' sheet needs, as line 7 shows the first one's.
  WaitingSheets sheets;
  // Whether the detailed status (printdesk/status_details.h) is rewritten
  // too, just before the seven lines. Set once in main, before any other
  // thread starts, and only read after.
  bool keeps_details = false;
  StatusDetails details GUARDED_BY(writers);
};

// Rewrites the file from the printer's state.
void Screen_Interface(Printer& printer, StatusFile& status)
    EXCLUDES(printer.lock, status.writers);

}  // namespace printdesk
