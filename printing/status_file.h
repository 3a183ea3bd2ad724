// The status file "Screen_Interface.txt" that a screen outside the system
// shows: stock, the head job's user, the flags and the next waiting job with
// its sheet need, seven lines. Rewritten whole at every change printdesk
// reports (state/state_change.h); a failed write is skipped and printing goes
// on, and standard error says so once when the failures begin and once when
// the file can be written again. The waiting job's sheet need is the one its job thread measured
// (printing/waiting_sheets.h): a rewrite reads no job's text. The file is
// replaced by renaming a temporary of a fresh name over it, so nothing
// planted under either name is ever written through.
#pragma once

#include "state/printer_state.h"
#include "state/status_format.h"

namespace printdesk {

void Screen_Interface() EXCLUDES(printer_state_lock);

}  // namespace printdesk
