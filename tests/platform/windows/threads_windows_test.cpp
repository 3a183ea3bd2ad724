// Detached threads on Windows, started as the printer starts its job
// threads: thousands in quick succession, a few at a time, each ending as
// the next starts. Every one must run its own body, once, under an id no
// other running thread has (the printer's lock tells its owner by it).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/hooks.h"

using namespace printdesk;

namespace {

TEST(WindowsThreads, EachDetachedThreadRunsItsOwnBodyOnceUnderAnIdOfItsOwn) {
  constexpr int kThreads = 10000;
  constexpr int kAtOnce = 16;
  std::vector<std::atomic<int>> runs(kThreads);
  std::atomic<int> ended{0};
  std::mutex lock;
  std::set<std::thread::id> running;
  int ids_shared = 0;
  for (int i = 0; i < kThreads; ++i) {
    bool started = platform::system_hooks().start_thread(
        [&, i] {
          std::thread::id own = std::this_thread::get_id();
          {
            std::lock_guard<std::mutex> hold(lock);
            if (!running.insert(own).second) ++ids_shared;
          }
          ++runs[i];
          std::this_thread::yield();
          {
            std::lock_guard<std::mutex> hold(lock);
            running.erase(own);
          }
          ++ended;
        },
        nullptr);
    ASSERT_TRUE(started) << "thread " << i;
    // The next starts as soon as one of those running ends, as a console
    // that reads requests piped in goes on at once: a start then often
    // meets a thread's end.
    while (i + 1 - ended.load() >= kAtOnce) std::this_thread::yield();
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ended.load() < kThreads && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ended.load(), kThreads);
  int never = 0;
  int more = 0;
  for (const std::atomic<int>& ran : runs) {
    if (ran == 0) ++never;
    if (ran > 1) ++more;
  }
  EXPECT_EQ(never, 0);
  EXPECT_EQ(more, 0);
  std::lock_guard<std::mutex> hold(lock);
  EXPECT_EQ(ids_shared, 0);
}

TEST(WindowsThreads, TheIdToldIsTheThreadsOwn) {
  std::thread::id told;
  std::thread::id own;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(done, nullptr);
  ASSERT_TRUE(platform::system_hooks().start_thread(
      [&own, done] {
        own = std::this_thread::get_id();
        SetEvent(done);
      },
      &told));
  ASSERT_EQ(WaitForSingleObject(done, 30000), WAIT_OBJECT_0);
  CloseHandle(done);
  EXPECT_EQ(told, own);
  EXPECT_NE(told, std::this_thread::get_id());
}

}  // namespace
