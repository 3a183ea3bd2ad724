// A deterministic scheduler for the printer's threads, in the manner of
// CHESS: the threads of a run are real threads, but only one runs at a time.
// Every lock and unlock of one chosen mutex (the printer-state lock), every
// pause point and every sleep is a scheduling point, at which the scheduler
// picks who goes on; other mutexes and condition variables are followed so that a
// thread that would block yields its turn. Each run replays a prefix of
// choices from a fresh state and takes the default (the current thread
// goes on) after it; runs are enumerated depth first until every schedule
// with at most the bound of preemptions (a switch away from a thread that
// could have gone on and was not sleeping) has run.
//
// While exploring, the fake platform's lock points (platform/hooks.h), its
// pause and sleep actions and its thread starter are the scheduler's:
// threads started through the seam by a scheduled thread are scheduled too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mutex.h"
#include "platform/pause_point.h"

namespace interleavings {

enum class PointKind {
  kLocking,   // about to take the chosen mutex (a scheduling point)
  kLocked,    // just took it (only observed)
  kUnlocked,  // just released it (a scheduling point)
  kPause,     // at a pause point (a scheduling point)
  kSleep,     // after a sleep of the fake clock (a scheduling point where
              // switching to another thread is no preemption)
};

struct Point {
  PointKind kind;
  int thread;  // 0, 1, ... in the order the run started them
  printdesk::platform::PausePoint pause;  // for kPause
};

struct Run {
  // Before each schedule, on the test's thread: a fresh state.
  std::function<void()> reset;
  // The threads every schedule starts with.
  std::vector<std::function<void()>> threads;
  // At every point, on the thread at it, while every other scheduled thread
  // is stopped: may read the printer's state without its lock, must take
  // no Mutex.
  std::function<void(const Point&)> observe;
  // After each schedule, once every thread has ended: what went wrong, or "".
  std::function<std::string()> check;
};

struct Options {
  const printdesk::Mutex* scheduled_mutex = nullptr;
  int preemption_bound = 2;
};

struct Result {
  long long schedules = 0;
  bool exhausted = false;  // every schedule within the bound ran
  std::string failure;     // the first failing schedule's finding ("": none)
  std::string schedule;    // its choices, for the record
};

// Runs the schedules; stops at the first failure. A schedule that cannot
// end (a deadlock, a thread that spins) or does not replay ends the process
// with a message naming it, since its threads can be neither let go nor
// trusted.
Result explore(const Run& run, const Options& options);

}  // namespace interleavings
