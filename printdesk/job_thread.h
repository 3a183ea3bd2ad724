// The job thread of printdesk: queues its request, reports the attempt (the
// status file shows it, also when the queue was full) and then either prints
// the whole queue as the worker or tells the user its waiting number and
// measures the waiting jobs' sheet needs for the status file.
#pragma once

#include "printdesk/status_file.h"
#include "state/print_request.h"
#include "state/printer.h"

namespace printdesk {

void print_start(Printer& printer, StatusFile& status, const PrintRequest& request)
    EXCLUDES(printer.lock);

}  // namespace printdesk
