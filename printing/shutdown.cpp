#include "printing/shutdown.h"

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"
#include "printing/job_queue.h"

namespace {

// Ample for one page on a working disk, and short enough that the process
// ends within a second of the signal even when the disk hangs.
constexpr std::chrono::milliseconds kLongestWriteWait{500};

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signo);
  }
  return set;
}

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

// Only when no thread is in the middle of writing to it, so that a console
// blocked on a full pipe cannot hold up the end.
void flush_console() {
  if (ftrylockfile(stdout) != 0) return;
  std::fflush(stdout);
  funlockfile(stdout);
}

void wait_for_signal(sigset_t set) {
  int signo = 0;
  if (sigwait(&set, &signo) != 0) return;
  std::string report = stop_for_signal(kLongestWriteWait);
  flush_console();
  platform::write_all(STDERR_FILENO, report);
  std::_Exit(128 + signo);
}

}  // namespace

void start_signal_thread() {
  sigset_t set = ending_signals();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  if (!platform::start_thread([set] { wait_for_signal(set); }, nullptr)) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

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
