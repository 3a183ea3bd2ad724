// The report of a change in what the printer shows of its state: stock,
// flags, the head job and the next waiting one. printdesk points
// report_state_change at its status file rewrite before the console starts;
// printdesk_basic leaves it null, so it reports nothing.
//
// Reported at: the console's start, before its first menu; every queuing
// attempt; a job's admission; each printed page, before its pause; a stop
// request; each refill step; every removal of a job; the end of a worker
// run, once its flags are cleared. The reporter reads the state itself
// (under the lock) and may touch files, so it is called without the lock.
#pragma once

#include "state/printer_state.h"

namespace printdesk {

// Set once, before any job thread starts.
extern void (*report_state_change)();

// Calls report_state_change, if set, unless a signal is ending the process.
void state_changed() EXCLUDES(printer_state_lock);

}  // namespace printdesk
