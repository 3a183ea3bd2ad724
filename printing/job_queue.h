// The queue of print jobs of the current worker run, the printer's
// userarray, contentarray and arraysize (state/printer.h): at most five, row
// 0 the job being printed, rows 1 up waiting in arrival order. Names are
// kept whole. Every call but write_overflow needs the printer's lock, held
// together with the decision that goes with it.
#pragma once

#include "state/print_request.h"
#include "state/printer.h"

namespace printdesk {

// Appends a job. Returns 1, or 0 when five jobs are queued already (the job
// is not queued; the caller tells the user "OverFlow!" once the lock is
// released).
int push_Queue(Printer& printer, const PrintRequest& request) REQUIRES(printer.lock);

// Removes the head. The vacated row keeps its names: after the last job is
// removed, row 0 still names it. Only called on a non-empty queue.
void pop_Queue(Printer& printer) REQUIRES(printer.lock);

// The request in a row of the queue.
PrintRequest queued_request(const Printer& printer, int row) REQUIRES(printer.lock);

// What a job beyond the fifth is told (without the lock), as a line.
inline constexpr const char kOverflowMessage[] = "OverFlow!";
void write_overflow(Printer& printer) EXCLUDES(printer.lock);

}  // namespace printdesk
