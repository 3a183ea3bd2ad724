// A printer program run as a child process in a folder (started as every
// test starts one, tests/support/child_process.h), with its standard input
// on a pipe the benchmark writes to and its standard output kept in the
// folder's console.txt; what it cost is read from the kernel when it ends
// (wait4) or while it runs (/proc).
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

struct Child {
  std::unique_ptr<ChildProcess> process = std::make_unique<ChildProcess>();
  double started_ms = 0;  // on now_ms()
};

struct ChildCost {
  double ended_ms = 0;
  double cpu_ms = 0;
  long peak_rss_kib = 0;
  int exit_status = -1;  // -1 when it did not exit by itself
  bool killed = false;   // it had not ended in time
};

double now_ms();  // steady clock
Child start_child(const std::string& binary, const std::string& folder);
void send_input(Child& child, const std::string& text);
void close_input(Child& child);
// Closes its input and waits for it to end; after timeout_ms it is killed.
ChildCost wait_child(Child& child, int timeout_ms);

// CPU time so far of all its threads, in ms (the kernel counts in ticks), and
// how often its threads have been woken.
double running_cpu_ms(const Child& child);
long running_wakeups(const Child& child);
