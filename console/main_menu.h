// The console both programs share: the main menu, the admin mode, the stock
// display and the exit. Each program brings its own print mode.
#pragma once

#include "admin/user_table.h"

namespace printdesk {

// A program's print mode; returns false when the console input has ended.
using PrintMode = bool (*)(UserSlots& slots, int& count);

// Seeds the user table, reports the state at start and runs the main menu
// until the exit choice, or until the input ends, in which case it first waits
// for every queued job to print. Returns the exit status.
int run_console(PrintMode print_mode);

// The stock as whole numbers: "paper  ink".
void show_stock();

}  // namespace printdesk
