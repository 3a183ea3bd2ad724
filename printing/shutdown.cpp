#include "printing/shutdown.h"

#include "console/output.h"
#include "platform/console.h"
#include "platform/process.h"
#include "printing/job_queue.h"
#include "state/state_change.h"

namespace printdesk {
namespace {

// Ample for one page on a working disk, and short enough that the process
// ends within a second of the signal even when the disk hangs.
constexpr std::chrono::milliseconds kLongestWriteWait{500};

// by: what ended the printing ("a signal", "the exit").
std::string unprinted_report(const std::string& by) REQUIRES(printer_state_lock) {
  std::string report;
  if (head_job == HeadJob::kPrinting) {
    report += "Output file " + head_job_output + " is incomplete: " + by +
              " ended the printing of " + contentarray[0] + " for " + userarray[0] + "\n";
  }
  int first_unprinted = head_job == HeadJob::kNotStarted ? 0 : 1;
  for (int row = first_unprinted; row < arraysize; ++row) {
    report += "Queued job " + contentarray[row] + " for " + userarray[row] +
              " was not printed\n";
  }
  return report;
}

// Marks the shutdown and waits up to longest_wait for the file writes in
// progress. The lock is held on return.
void stop_printing(std::chrono::milliseconds longest_wait) REQUIRES(printer_state_lock) {
  using Clock = std::chrono::steady_clock;
  shutting_down = true;
  Clock::time_point deadline = Clock::now() + longest_wait;
  while (file_writes_in_progress != 0) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    file_writes_done.WaitFor(printer_state_lock, left);
  }
}

// What the console has not written yet is given a moment, so the report
// follows it; a console nobody reads does not hold up the end.
constexpr std::chrono::milliseconds kLongestConsoleWait{200};

void end_for_signal(int number) {
  std::string report = stop_for_signal(kLongestWriteWait);
  flush_console(kLongestConsoleWait);
  // Straight to standard error: the console writer may be stuck on an
  // output nobody reads.
  platform::write_err(report);
  platform::end_process(128 + number);
}

}  // namespace

void start_signal_thread() { platform::watch_end_signals(end_for_signal); }

std::string stop_for_signal(std::chrono::milliseconds longest_wait) {
  MutexLock hold(printer_state_lock);
  stop_printing(longest_wait);
  return unprinted_report("a signal");
}

void end_run_for_exit() {
  std::string report;
  bool was_running;
  {
    MutexLock hold(printer_state_lock);
    was_running = worker_running;
    stop_printing(kLongestWriteWait);
    report = unprinted_report("the exit");
    // The run is over: the status file is not to show a job printing
    // after the program has gone.
    printing = 0;
    Stop_Signal = 0;
  }
  if (!report.empty()) say_error(report);
  // No file write begins once the shutdown is marked, and the ones under
  // way were waited for, so this last rewrite runs alone.
  if (was_running && report_state_change != nullptr) report_state_change();
}

}  // namespace printdesk
