// The console both programs run: the main menu, the admin mode, the print
// mode, the stock display and the exit. Console thread only.
#pragma once

#include "printing/job_launch.h"
#include "state/printer.h"

namespace printdesk {

// Seeds the printer's user table, reports the state at start and runs the
// main menu until the exit choice, or until the input ends, in which case
// it first waits for every queued job to print. Print requests start the
// program's job_thread. Returns the exit status.
int run_console(Printer& printer, const JobThreadBody& job_thread) EXCLUDES(printer.lock);

// The stock as whole numbers: "paper  ink".
void show_stock(Printer& printer) EXCLUDES(printer.lock);

}  // namespace printdesk
