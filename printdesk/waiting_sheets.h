// The needs of the jobs waiting behind the head of the queue: their sheets,
// as line 7 of the status file shows the first one's, and their ink and
// lines, which the detailed status shows and foretells from. Each waiting job's file is measured once while
// it stays the same file (device, inode, size and modification time), by the
// job thread that queued a job behind others and outside every lock, never by
// the worker: a status rewrite only looks the need up, so a big waiting file
// never delays a page or a rewrite. A waiting file not measured yet (its job
// thread is still at it) or changed since its measure shows the need last
// known under its name, or 0, until a job thread has measured it. No job
// thread waits for another's measure: each tells its waiting number first,
// and the status file shows a need once its measure has ended.
//
// Its own lock guards only its lists: nothing is read, measured or opened
// under it, and it is never held with the printer's lock.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/mutex.h"
#include "state/printer.h"

namespace printdesk {

struct KnownNeed {
  std::string name;
  platform::FileIdentity identity;
  int sheets = 0;
  long long ink = 0;
  long long lines = 0;
  unsigned long long used = 0;  // when it was last stored or looked up
};

struct WaitingSheets {
  Mutex lock;
  std::vector<KnownNeed> known GUARDED_BY(lock);
  std::vector<platform::FileIdentity> being_measured GUARDED_BY(lock);
  unsigned long long uses GUARDED_BY(lock) = 0;
};

// Measures the files of the printer's jobs queued behind row 0 that are not
// known in their present state, each once: a file another job thread is
// measuring is left to it. True when a need was measured here, so the
// status file is to show it.
bool measure_waiting_jobs(Printer& printer, WaitingSheets& sheets)
    EXCLUDES(printer.lock, sheets.lock);

// A waiting job's need as the status files show it.
struct WaitingNeed {
  bool found = false;  // the folder has a job file by the name
  bool known = false;  // a need is known for it: the rest holds it
  int sheets = 0;
  long long ink = 0;
  long long lines = 0;
};

// The named file's need as measured: of this very file when it is unchanged
// since; else the last need known under its name, or none (also for a name
// that is no regular file of the folder). Opens the file to tell it apart,
// never reads it.
WaitingNeed known_need(WaitingSheets& sheets, const std::string& file) EXCLUDES(sheets.lock);

// Its sheets, or 0 when none is known.
int known_sheet_need(WaitingSheets& sheets, const std::string& file) EXCLUDES(sheets.lock);

}  // namespace printdesk
