// support/thread_sleep.h on Windows, which has no /proc: a thread is taken
// to be asleep while the processor time it has used stands still, by its
// cycle count where the system keeps one, else by its processor times
// (which move in steps of a timer tick, so they are watched longer). Under
// Wine only the times are kept.
#include <windows.h>

#include <chrono>

#include "support/thread_sleep.h"

namespace {

// The processor time used so far, in some unit; false when it cannot be had.
bool time_used(HANDLE thread, bool by_cycles, unsigned long long* used) {
  if (by_cycles) {
    ULONG64 cycles = 0;
    if (!QueryThreadCycleTime(thread, &cycles)) return false;
    *used = cycles;
    return true;
  }
  FILETIME created;
  FILETIME ended;
  FILETIME kernel;
  FILETIME user;
  if (!GetThreadTimes(thread, &created, &ended, &kernel, &user)) return false;
  auto value = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  *used = value(kernel) + value(user);
  return true;
}

}  // namespace

pid_t current_thread_id() { return static_cast<pid_t>(GetCurrentThreadId()); }

bool wait_until_asleep_or_ended(pid_t thread_id, int timeout_ms) {
  HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE,
                             static_cast<DWORD>(thread_id));
  if (thread == nullptr) return true;  // no such thread: it has ended
  unsigned long long probe = 0;
  bool by_cycles = time_used(thread, true, &probe);
  const int pause_ms = by_cycles ? 1 : 10;
  const int still_needed = by_cycles ? 2 : 3;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool known = false;
  unsigned long long before = 0;
  int still = 0;
  bool result = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) {
      result = true;
      break;
    }
    unsigned long long used = 0;
    if (!time_used(thread, by_cycles, &used)) break;
    still = known && used == before ? still + 1 : 0;
    known = true;
    before = used;
    if (still == still_needed) {
      result = true;
      break;
    }
    Sleep(pause_ms);
  }
  CloseHandle(thread);
  return result;
}
