// The queue of print jobs of the current worker run, at most five: row 0 is
// the job being printed, rows 1 up are waiting in arrival order. Names are
// kept whole. Callers hold printer_state_lock around each call, together with
// the decision that goes with it.
#pragma once

#include <string>
#include <string_view>

constexpr int kQueueRows = 5;

extern std::string userarray[kQueueRows];
extern std::string contentarray[kQueueRows];
extern int arraysize;

// Appends a job. Returns 1, or 0 when five jobs are queued already (the job
// is not queued; the caller tells the user "OverFlow!" once the lock is
// released).
int push_Queue(std::string_view user, std::string_view file);

// Removes the head. The vacated row keeps its names: after the last job is
// removed, row 0 still names it. Only called on a non-empty queue.
void pop_Queue();

// Empties the queue and its rows, as at program start.
void clear_queue();

// What a job beyond the fifth is told.
void write_overflow();
