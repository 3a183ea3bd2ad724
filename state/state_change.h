// The report of a change in what the printer shows of its state: stock,
// flags, the head job and the next waiting one, to the program's
// report_state_change (state/printer.h): printdesk rewrites its status file,
// printdesk_basic reports nothing.
//
// Reported at: the console's start, before its first menu; every queuing
// attempt; a job's admission; each printed page, before its pause; a stop
// request; each refill step; every removal of a job; the end of a worker
// run, once its flags are cleared. The reporter reads the state itself
// (under the lock) and may touch files, so it is called without the lock.
#pragma once

#include "state/printer.h"

namespace printdesk {

// Calls report_state_change, if set, unless the run is ending.
void state_changed(Printer& printer) EXCLUDES(printer.lock);

}  // namespace printdesk
