// The print mode both programs share: it reads one request at a time and
// hands it to Print_Control, which answers the control requests itself and
// starts a job thread for a registered user with the program's own job
// thread body (printdesk's print_start, printdesk_basic's
// basic_print_start). Console thread only.
#pragma once

#include "console/input.h"
#include "printing/job_launch.h"
#include "state/print_request.h"
#include "state/printer.h"

namespace printdesk {

// "return main" sets print_num (state/printer.h) to end the print mode;
// "stop print" stops the printing job or says that nothing prints.
void Print_Control(Printer& printer, const PrintRequest& request, const JobThreadBody& job_thread)
    EXCLUDES(printer.lock);

// Runs the print mode until "return main"; false when the input has ended.
bool print_mode(Printer& printer, ConsoleInput& in, const JobThreadBody& job_thread)
    EXCLUDES(printer.lock);

}  // namespace printdesk
