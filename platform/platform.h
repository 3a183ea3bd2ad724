// The one seam between the printer and the machine: the local clock, a
// steady clock for pacing, the sleep, the start of a detached thread and the
// few file calls
// that create or replace files. Everything that waits or reads the time goes
// through here, so tests can install hooks that run the engine on a fake
// clock with no real waiting, or make any of these calls fail.
#pragma once

#include <ctime>
#include <functional>
#include <thread>

namespace platform {

struct Hooks {
  bool (*local_time)(std::tm* out);
  long long (*steady_us)();
  void (*sleep_us)(long long us);
  bool (*start_thread)(std::function<void()> body, std::thread::id* id);
  int (*open_file)(const char* path, int flags, int mode);
  int (*rename_file)(const char* from, const char* to);
};

// Broken-down local time now; false when the clock cannot be read.
bool local_time(std::tm* out);
// Microseconds on a clock that only moves forward, from an arbitrary start.
long long steady_us();
// Sleep at least the time asked (nothing for 0 or less).
void sleep_us(long long us);
inline void sleep_ms(int ms) { sleep_us(ms * 1000LL); }
// Runs body on a new detached thread; false (and body dropped) when no thread
// could be started.
bool start_thread(std::function<void()> body, std::thread::id* id);
// open(2) and rename(2) with their results and errno.
int open_file(const char* path, int flags, int mode = 0);
int rename_file(const char* from, const char* to);

const Hooks& system_hooks();
// Replaces the seam; nullptr restores the system's own. The table must
// outlive every call made through it. Install before starting threads.
void install(const Hooks* hooks);

}  // namespace platform
