// Tells a test when a thread has come to take a Mutex that another thread
// holds, so it is about to wait there: a race test can then act knowing
// where that thread stands, with no look at the system's threads. Watches
// through the fake platform's lock points (platform/hooks.h) for as long as
// it lives; waits stay the system's own.
#pragma once

#include <thread>

class LockWatch {
 public:
  LockWatch();
  ~LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  // Waits (real time, up to timeout_ms) until the thread has come to take a
  // mutex another thread holds; false when it did not.
  bool wait_until_blocked(std::thread::id thread, int timeout_ms = 5000);
};
