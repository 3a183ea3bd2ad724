/*
 * Reads a thread's state letter from its stat file and polls it until the thread sleeps or is
 * gone. A single sleeping sample may be a passing wait, so two in a row are needed and a running
 * one starts the count again.
 */
#include "support/thread_sleep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>


namespace {

enum class ThreadState { kRunning, kAsleep, kEnded };

ThreadState state_of(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "tid (name) S ...": the name may hold blanks and parentheses itself.
  std::size_t name_end = stat.rfind(')');
  // A stat file that cannot be opened reads as empty text, so a vanished thread counts as ended.
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return ThreadState::kEnded;
  // The last parenthesis is followed by a blank and then the letter, hence the 2.
  char state = stat[name_end + 2];
  if (state == 'Z' || state == 'X') return ThreadState::kEnded;
  return state == 'S' ? ThreadState::kAsleep : ThreadState::kRunning;
}

}  // namespace

pid_t current_thread_id() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

bool wait_until_asleep_or_ended(pid_t thread, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int asleep_in_a_row = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    ThreadState state = state_of(thread);
    if (state == ThreadState::kEnded) return true;
    asleep_in_a_row = state == ThreadState::kAsleep ? asleep_in_a_row + 1 : 0;
    if (asleep_in_a_row == 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
