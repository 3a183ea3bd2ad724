// A storm of print requests through a program's print mode on the fake clock
// with real job threads, while refills run and stop requests come at random
// moments; afterwards every request is accounted for from what the system
// wrote and printed. The harness never sleeps: its threads wait for the
// printer's pause points or yield. Runs in the current folder.
#pragma once

#include "state/printer.h"
#include "support/engine_programs.h"

struct StormOptions {
  EngineProgram program = kEnginePrograms[0];
  int requests = 1000;
  unsigned seed = 1;
  double fault_chance = 0.0;  // random platform faults, see fake_platform.h
  int watchdog_seconds = 300;
};

struct StormResult {
  bool finished = false;      // false: the watchdog fired (a hang)
  int requests = 0;
  int printed = 0;            // complete output
  int stopped = 0;            // output cut short by a stop
  int skipped = 0;            // empty output: taken after a stop
  int stopped_measuring = 0;  // a stop came during its admission measure
  int refused = 0;            // too little ink or paper
  int overflowed = 0;
  int missing = 0;            // "Not exist File!!."
  int cannot_create = 0;
  int cannot_start = 0;
  int duplicated = 0;         // a request printed twice
  int wrong_output = 0;       // an output that is not its source
  int invariant_breaks = 0;   // seen by the monitor while running
  int refills = 0;
  int faults = 0;
  double paper = 0, paper_expected = 0;
  double ink = 0, ink_expected = 0;
  bool idle_at_end = false;
  int guard_expiries = 0;     // harness waits that saw no change for ten seconds

  int accounted() const {
    return printed + stopped + skipped + stopped_measuring + refused + overflowed + missing +
           cannot_create + cannot_start;
  }
  // Requests not accounted for, plus stock units that went missing.
  long long lost() const;
};

// Runs the storm on printer, fresh as a program makes it, through the
// program's own print mode.
StormResult run_print_storm(printdesk::Printer& printer, const StormOptions& options);

// Appends "stress NAME ..." to the file RELIABILITY_OUT names, if it is set.
void report_storm(const char* name, const StormResult& result);
