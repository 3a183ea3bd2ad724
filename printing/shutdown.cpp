#include "printing/shutdown.h"

#include "messages/console_writer.h"
#include "platform/process.h"
#include "printing/job_queue.h"
#include "state/say.h"
#include "state/state_change.h"

namespace printdesk {
namespace {

// Ample for one page on a working disk, and short enough that the process
// ends within a second of the signal even when the disk hangs.
constexpr std::chrono::milliseconds kLongestWriteWait{500};

// by: what ended the printing ("a signal", "the exit").
std::string unprinted_report(const Printer& printer, const std::string& by)
    REQUIRES(printer.lock) {
  std::string report;
  if (printer.head_job == HeadJob::kPrinting) {
    report += "Output file " + printer.head_job_output + " is incomplete: " + by +
              " ended the printing of " + printer.contentarray[0] + " for " +
              printer.userarray[0] + "\n";
  }
  int first_unprinted = printer.head_job == HeadJob::kNotStarted ? 0 : 1;
  for (int row = first_unprinted; row < printer.arraysize; ++row) {
    report += "Queued job " + printer.contentarray[row] + " for " + printer.userarray[row] +
              " was not printed\n";
  }
  return report;
}

// Marks the shutdown and waits up to longest_wait for the file writes in
// progress. The lock is held on return.
void stop_printing(Printer& printer, std::chrono::milliseconds longest_wait)
    REQUIRES(printer.lock) {
  using Clock = std::chrono::steady_clock;
  printer.shutting_down = true;
  Clock::time_point deadline = Clock::now() + longest_wait;
  while (printer.file_writes_in_progress != 0) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    printer.file_writes_done.wait_for(printer.lock, left);
  }
}

// What the console has not written yet is given a moment, so the report
// follows it; a console nobody reads does not hold up the end.
constexpr std::chrono::milliseconds kLongestConsoleWait{200};
// The report's own moment: standard error may be that same pipe nobody
// reads. With the writes' and the console's, the end comes within a second.
constexpr std::chrono::milliseconds kLongestReportWait{200};
// The exit's last words (its report, "Goodbye.") and whatever the job
// threads said before them.
constexpr std::chrono::milliseconds kLongestExitConsoleWait{400};

void end_for_signal(Printer& printer, int number) EXCLUDES(printer.lock) {
  std::string report = stop_for_signal(printer, kLongestWriteWait);
  flush_console(printer.console, kLongestConsoleWait);
  // Straight to standard error: the console writer may be stuck on an
  // output nobody reads while standard error is read.
  platform::end_process_after_report(128 + number, report, kLongestReportWait);
}

}  // namespace

void start_signal_thread(Printer& printer) {
  platform::watch_end_signals([&printer](int number) { end_for_signal(printer, number); });
}

std::string stop_for_signal(Printer& printer, std::chrono::milliseconds longest_wait) {
  MutexLock hold(printer.lock);
  stop_printing(printer, longest_wait);
  return unprinted_report(printer, "a signal");
}

void end_run_for_exit(Printer& printer) {
  // Said from here on is handed to the console writer and not waited for:
  // the report's own standard error may be a pipe nobody reads.
  end_console_waits(printer.console, kLongestExitConsoleWait);
  std::string report;
  bool was_running;
  {
    MutexLock hold(printer.lock);
    was_running = printer.worker_running;
    stop_printing(printer, kLongestWriteWait);
    report = unprinted_report(printer, "the exit");
    // The run is over: the status file is not to show a job printing
    // after the program has gone.
    printer.printing = 0;
    printer.Stop_Signal = 0;
  }
  if (!report.empty()) say_error(printer, report);
  // No file write begins once the shutdown is marked, and the ones under
  // way were waited for, so this last rewrite runs alone.
  if (was_running && printer.report_state_change) printer.report_state_change();
}

}  // namespace printdesk
