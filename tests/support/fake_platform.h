// A fake machine for the engine: the local time and the steady clock start at
// a fixed moment and move only when something sleeps; sleeps return at once
// and are recorded.
// Threads can be real, run inline on the caller, or fail to start, and the
// clock and the file calls can be made to fail.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace fake {

enum class ThreadMode { kReal, kInline, kFail };

// 2026-12-22 10:15:00 UTC; the fake local time is that zone's.
constexpr std::time_t kStartTime = 1797934500;

void install();
void uninstall();

void set_time(std::time_t seconds);
// The fake local time now.
std::tm now();
// Milliseconds the fake clocks have moved since install() or set_time().
long long elapsed();
// From now on every sleep moves the clocks ms further than asked, as a busy
// machine oversleeps.
void set_oversleep_ms(int ms);
std::vector<int> sleeps();
void clear_sleeps();
// Called after every sleep, on the sleeping thread, without any lock held:
// lets a test act at the moment the engine pauses.
void on_sleep(std::function<void(int ms)> action);
// Sleeps taken while printer_state_lock was held (single-threaded tests).
int sleeps_under_lock();

void set_thread_mode(ThreadMode mode);
void set_clock_fails(bool fails);
// Opening (renaming) a path whose name contains the text fails with errno.
void fail_open_of(const std::string& text, int error);
void fail_rename_to(const std::string& text, int error);
void clear_file_faults();

// From now on each thread start, clock reading, creation of an output or
// status file and rename fails with the given chance (0 turns this off).
void set_random_faults(double chance, unsigned seed);
struct FaultCounts {
  int thread_starts = 0;
  int clock_reads = 0;
  int file_opens = 0;
  int renames = 0;
  int total() const { return thread_starts + clock_reads + file_opens + renames; }
};
FaultCounts faults_injected();

}  // namespace fake
