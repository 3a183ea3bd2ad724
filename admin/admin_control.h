// The administrator's command language: one line at a time, each an English
// phrase beginning with "Admin" (list, remove or register users, refill paper
// or ink), or "5" to leave the admin mode.
#pragma once

#include <string_view>

#include "state/printer.h"

namespace printdesk {

// Interprets one command line (without its newline) on the printer's user
// table and stock. Returns 0 when the line asks to leave the admin mode, 1
// otherwise.
int Admin_Control(Printer& printer, std::string_view line) EXCLUDES(printer.lock);

}  // namespace printdesk
