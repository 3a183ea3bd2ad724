#include "printing/shutdown.h"

#include <cstdlib>

#include "console/output.h"
#include "platform/process.h"
#include "printing/job_queue.h"

namespace printdesk {
namespace {

// Ample for one page on a working disk, and short enough that the process
// ends within a second of the signal even when the disk hangs.
constexpr std::chrono::milliseconds kLongestWriteWait{500};

std::string unprinted_report() REQUIRES(printer_state_lock) {
  std::string report;
  if (head_job == HeadJob::kPrinting) {
    report += "Output file " + head_job_output + " is incomplete: a signal ended the printing of " +
              contentarray[0] + " for " + userarray[0] + "\n";
  }
  int first_unprinted = head_job == HeadJob::kNotStarted ? 0 : 1;
  for (int row = first_unprinted; row < arraysize; ++row) {
    report += "Queued job " + contentarray[row] + " for " + userarray[row] +
              " was not printed\n";
  }
  return report;
}

void end_for_signal(int number) {
  std::string report = stop_for_signal(kLongestWriteWait);
  say_error(report);
  std::_Exit(128 + number);
}

}  // namespace

void start_signal_thread() { platform::watch_end_signals(end_for_signal); }

std::string stop_for_signal(std::chrono::milliseconds longest_wait) {
  using Clock = std::chrono::steady_clock;
  MutexLock hold(printer_state_lock);
  shutting_down = true;
  Clock::time_point deadline = Clock::now() + longest_wait;
  while (file_writes_in_progress != 0) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    file_writes_done.WaitFor(printer_state_lock, left);
  }
  return unprinted_report();
}

}  // namespace printdesk
