// The life of a printer program once its command line is answered: the
// signal thread first (before any other thread), the console writer, the
// bytes of the Korean messages; then what the program itself prepares
// (printdesk: its folder claim and status file) and hands back as its job
// thread; the console until the exit choice or the end of input; what the
// program finishes with (printdesk: its status file's last state); and the
// end of the process with the console's status, even while a job prints.
// The printer must live until the process ends: this never returns.
#pragma once

#include <functional>

#include "printing/job_launch.h"
#include "state/printer.h"

namespace printdesk {

[[noreturn]] void run_printer_program(Printer& printer,
                                      const std::function<JobThreadBody()>& prepare,
                                      const std::function<void()>& finish = nullptr)
    EXCLUDES(printer.lock);

}  // namespace printdesk
