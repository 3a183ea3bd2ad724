// The two printer programs as the engine tests drive them: each one's
// console loop for print requests, its job thread, and whether it writes
// the status file.
#pragma once

#include <ostream>

#include "basic/job_thread.h"
#include "basic/print_mode.h"
#include "console/main_menu.h"
#include "console/print_control.h"
#include "printing/job_launch.h"
#include "printing/job_thread.h"

struct EngineProgram {
  const char* name;
  printdesk::PrintMode print_mode;
  printdesk::JobThreadBody job_thread;
  bool writes_status;
};

inline void PrintTo(const EngineProgram& p, std::ostream* os) { *os << p.name; }

inline const EngineProgram kEnginePrograms[] = {
    {"printdesk", printdesk::print_mode, printdesk::print_start, true},
    {"printdesk_basic", printdesk::basic_print_mode, printdesk::basic_print_start, false},
};
