// The printer's mutex: std::mutex with the annotations the compiler checks,
// and an owner it knows, so "held by this thread" is a well-defined question
// (AssertHeld, and the fake platform's check that nobody sleeps holding the
// printer-state lock). MutexLock holds it for a scope; CondVar waits on it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/thread_annotations.h"

namespace printdesk {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() {
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void unlock() RELEASE() {
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }
  // Whether the calling thread holds it. Only the owner itself ever stores
  // its own id here, so the answer is exact for the caller.
  bool HeldByMe() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // Tells the analysis (and checks, in debug builds) that the caller holds it.
  void AssertHeld() const ASSERT_CAPABILITY(this);

 private:
  friend class CondVar;
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
};

inline void Mutex::AssertHeld() const {
#ifndef NDEBUG
  if (!HeldByMe()) std::terminate();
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

  void Wait(Mutex& mutex) REQUIRES(mutex) {
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    signal_.wait(held);
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
  }
  // False when the time ran out first.
  bool WaitFor(Mutex& mutex, std::chrono::milliseconds limit) REQUIRES(mutex) {
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    bool signalled = signal_.wait_for(held, limit) == std::cv_status::no_timeout;
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
    return signalled;
  }
  void SignalAll() { signal_.notify_all(); }

 private:
  std::condition_variable signal_;
};

}  // namespace printdesk
