// The printer's mutex: std::mutex with the annotations the compiler checks,
// and an owner it knows, so "held by this thread" is a well-defined question
// (AssertHeld, and the fake platform's check that nobody sleeps holding the
// printer-state lock). MutexLock holds it for a scope; CondVar waits on it.
//
// A test may install LockHooks to see, and to order, every lock, unlock,
// wait and signal of every Mutex and CondVar: a deterministic scheduler runs
// the printer's threads one at a time through chosen interleavings that
// way. The programs install none; unset, a hook costs one load and branch.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/thread_annotations.h"

namespace printdesk {

class Mutex;
class CondVar;

// Called on the thread that does the operation. A wait with wait_begins set
// is the hooks' own: wait_begins just before the waiter releases its mutex,
// wait_ends after, until it is to go on (true when it was signalled), and
// the mutex is then taken again through locking; the system's condition
// variable is not used. Any member may be null.
struct LockHooks {
  void (*locking)(const Mutex& mutex);   // before taking it; may hold the thread
  void (*unlocked)(const Mutex& mutex);  // after releasing it
  void (*wait_begins)(const CondVar& cond, bool timed);
  bool (*wait_ends)(const CondVar& cond);
  void (*signalled)(const CondVar& cond);
};

// Install with no thread holding or waiting on any Mutex or CondVar.
inline std::atomic<const LockHooks*> lock_hooks{nullptr};

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() {
    const LockHooks* hooks = lock_hooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->locking != nullptr) hooks->locking(*this);
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void unlock() RELEASE() {
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
    const LockHooks* hooks = lock_hooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->unlocked != nullptr) hooks->unlocked(*this);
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
    if (const LockHooks* hooks = scheduling()) {
      hooked_wait(*hooks, mutex, false);
      return;
    }
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    signal_.wait(held);
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
  }
  // False when the time ran out first.
  bool WaitFor(Mutex& mutex, std::chrono::milliseconds limit) REQUIRES(mutex) {
    if (const LockHooks* hooks = scheduling()) return hooked_wait(*hooks, mutex, true);
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    mutex.owner_.store(std::thread::id(), std::memory_order_relaxed);
    bool signalled = signal_.wait_for(held, limit) == std::cv_status::no_timeout;
    mutex.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    held.release();
    return signalled;
  }
  void SignalAll() {
    const LockHooks* hooks = lock_hooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->signalled != nullptr) hooks->signalled(*this);
    signal_.notify_all();
  }

 private:
  static const LockHooks* scheduling() {
    const LockHooks* hooks = lock_hooks.load(std::memory_order_acquire);
    return hooks != nullptr && hooks->wait_begins != nullptr ? hooks : nullptr;
  }
  bool hooked_wait(const LockHooks& hooks, Mutex& mutex, bool timed) REQUIRES(mutex) {
    hooks.wait_begins(*this, timed);
    mutex.unlock();
    bool signalled = hooks.wait_ends == nullptr || hooks.wait_ends(*this);
    mutex.lock();
    return signalled;
  }

  std::condition_variable signal_;
};

}  // namespace printdesk
