// The printer's mutex: std::mutex with the annotations the compiler checks,
// and an owner it knows, so "held by this thread" is a well-defined question
// (assert_held, and the check that nobody sleeps or touches a file holding
// the printer's lock). MutexLock holds it for a scope; CondVar waits on it.
//
// Every lock, unlock, wait and signal passes the seam's lock points
// (platform/hooks.h), which a deterministic scheduler can take to run the
// threads one at a time; on the machine they are empty and cost one load
// and a branch.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/hooks.h"
#include "platform/thread_annotations.h"

namespace printdesk {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() {
    if (const platform::LockPoints* points = platform::lock_points()) {
      if (points->locking != nullptr) points->locking(*this);
    }
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void unlock() RELEASE() {
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
    if (const platform::LockPoints* points = platform::lock_points()) {
      if (points->unlocked != nullptr) points->unlocked(*this);
    }
  }
  // Whether the calling thread holds it. Only the owner itself ever stores
  // its own id here, so the answer is exact for the caller.
  bool held_by_me() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // Tells the analysis (and checks, in debug builds) that the caller holds it.
  void assert_held() const ASSERT_CAPABILITY(this);

 private:
  friend class CondVar;
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
};

inline void Mutex::assert_held() const {
#ifndef NDEBUG
  if (!held_by_me()) std::terminate();
#endif
}

class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// A condition variable for Mutex. Waiting releases the mutex while it waits
// and holds it again when it returns, as std::condition_variable does.
class CondVar {
 public:
  CondVar() = default;
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  void wait(Mutex& mutex) REQUIRES(mutex) {
    if (const platform::LockPoints* points = scheduling()) {
      scheduled_wait(*points, mutex, false);
      return;
    }
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    signal_.wait(held);
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
  }
  // False when the time ran out first.
  bool wait_for(Mutex& mutex, std::chrono::milliseconds limit) REQUIRES(mutex) {
    if (const platform::LockPoints* points = scheduling()) {
      return scheduled_wait(*points, mutex, true);
    }
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    bool signalled = signal_.wait_for(held, limit) == std::cv_status::no_timeout;
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
    return signalled;
  }
  void signal_all() {
    if (const platform::LockPoints* points = platform::lock_points()) {
      if (points->signalled != nullptr) points->signalled(*this);
    }
    signal_.notify_all();
  }

 private:
  // Lock points that take over waiting: a scheduler's, which decides
  // when the waiter goes on.
  static const platform::LockPoints* scheduling() {
    const platform::LockPoints* points = platform::lock_points();
    return points != nullptr && points->wait_begins != nullptr ? points : nullptr;
  }
  bool scheduled_wait(const platform::LockPoints& points, Mutex& mutex, bool timed)
      REQUIRES(mutex) {
    points.wait_begins(*this, timed);
    mutex.unlock();
    bool signalled = points.wait_ends == nullptr || points.wait_ends(*this);
    mutex.lock();
    return signalled;
  }

  std::condition_variable signal_;
};

}  // namespace printdesk
