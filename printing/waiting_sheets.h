// The sheet need of the jobs waiting behind the head of the queue, as line 7
// of the status file shows it. Each waiting job's file is measured once while
// it stays the same file (device, inode, size and modification time), by the
// job thread that queued a job behind others and outside every lock, never by
// the worker: a status rewrite only looks the need up, so a big waiting file
// never delays a page or a rewrite. A waiting file not measured yet (its job
// thread is still at it) or changed since its measure shows the need last
// known under its name, or 0, until a job thread has measured it. No job
// thread waits for another's measure: each tells its waiting number first,
// and the status file shows a need once its measure has ended.
#pragma once

#include <string>

#include "state/printer_state.h"

namespace printdesk {

// Measures the files of the jobs queued behind row 0 that are not known in
// their present state, each once: a file another job thread is measuring
// is left to it. True when a need was measured here, so the status file is
// to show it.
bool measure_waiting_jobs() EXCLUDES(printer_state_lock);

// The named file's sheet need as measured: of this very file when it is
// unchanged since; else the last need known under its name, or 0 (also for a
// name that is no regular file of the folder). Opens the file to tell it
// apart, never reads it.
int known_sheet_need(const std::string& file) EXCLUDES(printer_state_lock);

}  // namespace printdesk
