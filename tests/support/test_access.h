// What only tests reach in the printer: a fresh start for each case, the
// console fed from a text, and the measure forced onto its reference path.
// The printer's own headers leave these out; the printer's files define them.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "state/printer_state.h"

namespace printdesk {

// The queue and its rows as at program start (printing/job_queue.cpp).
void clear_queue() REQUIRES(printer_state_lock);
// Forgets every waiting job's sheet need measured (printing/waiting_sheets.cpp).
void forget_known_sheet_needs() EXCLUDES(printer_state_lock);
// The console reads text instead of standard input; nullopt puts standard
// input back (console/input.cpp).
void set_console_text(std::optional<std::string> text);
// The measure finds newlines and NULs the plain way only, the reference the
// vector search is checked against (printing/measure.cpp).
extern std::atomic<bool> measure_plain_only;

}  // namespace printdesk
