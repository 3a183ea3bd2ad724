// The queue of print jobs of the current worker run, at most five: row 0 is
// the job being printed, rows 1 up are waiting in arrival order. Names are
// kept whole. Every call needs printer_state_lock, held together with the
// decision that goes with it.
#pragma once

#include <string>
#include <string_view>

#include "state/printer_state.h"

namespace printdesk {

constexpr int kQueueRows = 5;

extern std::string userarray[kQueueRows] GUARDED_BY(printer_state_lock);
extern std::string contentarray[kQueueRows] GUARDED_BY(printer_state_lock);
extern int arraysize GUARDED_BY(printer_state_lock);

// Appends a job. Returns 1, or 0 when five jobs are queued already (the job
// is not queued; the caller tells the user "OverFlow!" once the lock is
// released).
int push_Queue(std::string_view user, std::string_view file) REQUIRES(printer_state_lock);

// Removes the head. The vacated row keeps its names: after the last job is
// removed, row 0 still names it. Only called on a non-empty queue.
void pop_Queue() REQUIRES(printer_state_lock);

// What a job beyond the fifth is told (without the lock).
void write_overflow() EXCLUDES(printer_state_lock);

}  // namespace printdesk
