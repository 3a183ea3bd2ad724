/*
 * Keeps a table of the mutexes each thread holds, fed by callbacks on locking and unlocking, and
 * marks a thread as blocked when it comes for a mutex listed under another. The constructor
 * empties these process-wide records before it installs the callbacks, so only one LockWatch
 * should live at a time.
 */
#include "support/lock_watch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/mutex.h"
#include "support/fake_platform.h"

namespace {

using printdesk::Mutex;

std::mutex watch_lock;
std::condition_variable came_to_block;
// What each thread holds, as far as its locking and unlocking tell: a
// thread that finds none of its mutex held elsewhere takes it at once.
std::map<std::thread::id, std::multiset<const Mutex*>> held;
// An id stays until the next LockWatch is built, so a wait succeeds for a thread that blocked
// once, even if it has gone on since.
std::set<std::thread::id> blocked;

void on_locking(const Mutex& mutex) {
  std::lock_guard<std::mutex> hold(watch_lock);
  std::thread::id me = std::this_thread::get_id();
  for (const auto& [thread, mutexes] : held) {
    if (thread != me && mutexes.count(&mutex) != 0) {
      blocked.insert(me);
      came_to_block.notify_all();
      return;
    }
  }
  held[me].insert(&mutex);
}

void on_unlocked(const Mutex& mutex) {
  std::lock_guard<std::mutex> hold(watch_lock);
  auto mine = held.find(std::this_thread::get_id());
  if (mine == held.end()) return;
  auto one = mine->second.find(&mutex);
  // Erasing by iterator drops one entry; erasing by value would drop all entries for this mutex.
  if (one != mine->second.end()) mine->second.erase(one);
}

const printdesk::platform::LockPoints kWatch = {on_locking, on_unlocked, nullptr, nullptr, nullptr};

}  // namespace

LockWatch::LockWatch() {
  {
    std::lock_guard<std::mutex> hold(watch_lock);
    held.clear();
    blocked.clear();
  }
  fake::set_lock_points(&kWatch);
}

LockWatch::~LockWatch() { fake::set_lock_points(nullptr); }

bool LockWatch::wait_until_blocked(std::thread::id thread, int timeout_ms) {
  std::unique_lock<std::mutex> hold(watch_lock);
  return came_to_block.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                [thread] { return blocked.count(thread) != 0; });
}
