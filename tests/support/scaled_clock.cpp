// The clock of printdesk_scaled and printdesk_basic_scaled: the programs
// themselves, with this table of the seam's hooks installed before main.
// From the program's start the steady clock and the local time run
// kClockScale times as fast as the system's, and every sleep takes a
// kClockScale-th of the time asked. So a paced step still ends on its
// deadline (the sleep and the clock it is measured on agree), a page's stamp
// is still a second after the one before, and a job of 23 lines prints in
// about 20 ms. Everything else is the system's own.
//
// The console's pause before each print prompt is what lets the job thread
// it has just started answer (a waiting number, a refusal) before the next
// prompt: half a second on the real clock, 5 ms on this one, which a
// sanitizer's build or a busy machine may take to start a thread. So each
// sleep of the console's thread first waits, for at most kLongestSettleMs of
// real time, until every job thread it started has answered: has ended,
// come to a sleep of its own (the worker's pause after a page) or, for a
// thread that is not the worker, begun to measure the waiting jobs, which
// it does after its reply and which may take long. The status file's retry
// thread, which a rewrite of the console's may start, answers as it first
// retries.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/scaled_clock.h"

namespace {

using printdesk::platform::Hooks;
using printdesk::platform::system_hooks;

constexpr int kLongestSettleMs = 500;

struct Start {
  long long steady_us;  // the system's steady clock
  long long wall_us;    // the system's wall clock, since 1970
  std::thread::id console;
};

// Taken at the first call, while the program starts, on its one thread:
// the thread main runs on, the console's.
const Start& start() {
  static const Start at{system_hooks().steady_us(),
                        std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count(),
                        std::this_thread::get_id()};
  return at;
}

long long scaled_since_start_us() {
  return (system_hooks().steady_us() - start().steady_us) * kClockScale;
}

long long scaled_steady_us() { return start().steady_us + scaled_since_start_us(); }

bool scaled_local_time(std::tm* out) {
  long long now_us = start().wall_us + scaled_since_start_us();
  return printdesk::platform::local_time_at(static_cast<std::time_t>(now_us / 1000000), out);
}

// The job threads that have not answered yet. Threads the console starts
// before its first sleep (the console's writer, the signals' watch) are no
// job threads and are not counted.
struct Unanswered {
  std::mutex mutex;
  std::condition_variable answered;
  int threads = 0;
};

Unanswered& unanswered() {
  static Unanswered threads;
  return threads;
}

std::atomic<bool> console_has_slept{false};
thread_local bool yet_to_answer = false;
thread_local bool the_worker = false;

void answer() {
  if (!yet_to_answer) return;
  yet_to_answer = false;
  Unanswered& job_threads = unanswered();
  std::lock_guard<std::mutex> hold(job_threads.mutex);
  --job_threads.threads;
  job_threads.answered.notify_all();
}

bool counted_start_thread(std::function<void()> body, std::thread::id* id) {
  bool job_thread =
      std::this_thread::get_id() == start().console && console_has_slept.load();
  if (!job_thread) return system_hooks().start_thread(std::move(body), id);
  Unanswered& job_threads = unanswered();
  {
    std::lock_guard<std::mutex> hold(job_threads.mutex);
    ++job_threads.threads;
  }
  bool started = system_hooks().start_thread(
      [body = std::move(body)] {
        yet_to_answer = true;
        body();
        answer();
      },
      id);
  if (!started) {
    std::lock_guard<std::mutex> hold(job_threads.mutex);
    --job_threads.threads;
  }
  return started;
}

// Rounded up, so that the scaled clock has moved at least us when it ends.
void scaled_sleep_us(long long us) {
  answer();
  if (std::this_thread::get_id() == start().console) {
    console_has_slept = true;
    Unanswered& job_threads = unanswered();
    std::unique_lock<std::mutex> hold(job_threads.mutex);
    job_threads.answered.wait_for(hold, std::chrono::milliseconds(kLongestSettleMs),
                                  [&] { return job_threads.threads == 0; });
  }
  if (us > 0) system_hooks().sleep_us((us + kClockScale - 1) / kClockScale);
}

void noting_pause_point(printdesk::platform::PausePoint where) {
  using printdesk::platform::PausePoint;
  if (where == PausePoint::kWorkerStarts) the_worker = true;
  // The status file's retry thread, which the console's rewrite may start,
  // is no job thread and answers nobody.
  if (where == PausePoint::kStatusRetry) answer();
  system_hooks().pause_point(where);
}

// The worker's measures are its admission's, whose outcome it says after it.
long long answering_read_file_data(printdesk::platform::FileHandle file, void* buffer,
                                   std::size_t size, long long* hole) {
  if (!the_worker) answer();
  return system_hooks().read_file_data(file, buffer, size, hole);
}

Hooks scaled_hooks() {
  Hooks hooks = system_hooks();
  hooks.local_time = scaled_local_time;
  hooks.steady_us = scaled_steady_us;
  hooks.sleep_us = scaled_sleep_us;
  hooks.start_thread = counted_start_thread;
  hooks.pause_point = noting_pause_point;
  hooks.read_file_data = answering_read_file_data;
  return hooks;
}

const Hooks kScaledHooks = scaled_hooks();

struct Installer {
  Installer() {
    start();
    printdesk::platform::install(&kScaledHooks);
  }
};

const Installer kInstalled;

}  // namespace
