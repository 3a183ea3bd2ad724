// The two printer programs as the engine tests drive them: each one's job
// thread and, for printdesk, its status file as the printer's reporter,
// wired around a printer as each program's main wires them.
#pragma once

#include <ostream>

#include "basic/job_thread.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
#include "printing/job_launch.h"
#include "state/printer.h"

struct EngineProgram {
  const char* name;
  bool writes_status;
};

inline void PrintTo(const EngineProgram& p, std::ostream* os) { *os << p.name; }

inline const EngineProgram kEnginePrograms[] = {
    {"printdesk", true},
    {"printdesk_basic", false},
};

// The program's parts around printer, which they must outlive no thread of:
// printdesk's status file reports the printer's changes.
struct ProgramParts {
  ProgramParts(printdesk::Printer& printer, const EngineProgram& program) {
    if (program.writes_status) {
      status_file.keeps_details = true;
      printer.report_state_change = [&printer, this] {
        printdesk::Screen_Interface(printer, status_file);
      };
      job_thread = [this](printdesk::Printer& on, const printdesk::PrintRequest& request) {
        printdesk::print_start(on, status_file, request);
      };
    } else {
      job_thread = printdesk::basic_print_start;
    }
  }
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  printdesk::StatusFile status_file;
  printdesk::JobThreadBody job_thread;
};
