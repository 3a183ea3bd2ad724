// The job thread of printdesk_basic: decides whether it becomes the worker
// and queues its request in one locked step, then prints the queue or tells
// its waiting number. It writes no status file.
#pragma once

#include "state/print_request.h"
#include "state/printer.h"

namespace printdesk {

void basic_print_start(Printer& printer, const PrintRequest& request) EXCLUDES(printer.lock);

}  // namespace printdesk
