// The clocks and the sleep on Windows. The system's timer ticks every
// 15.6 ms by default, and Sleep rounds up to whole ticks, so a plain Sleep
// would end most paced steps (platform/pacing.h) late by up to a tick. The
// sleep waits on a high-resolution waitable timer instead (Windows 10 1803
// and later), and where there is none, on Sleep with the timer resolution
// raised to 1 ms for the rest of the run (timeBeginPeriod, asked for once
// from winmm.dll, loaded only then). Either way it sleeps until a deadline
// on the steady clock, so it never ends early.
#include <windows.h>

#include <ctime>

#include "platform/clock.h"
#include "platform/system_calls.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace printdesk::platform {
namespace {

long long counter_frequency() {
  static const long long frequency = [] {
    LARGE_INTEGER hz{};
    QueryPerformanceFrequency(&hz);  // never fails from Windows XP on
    return static_cast<long long>(hz.QuadPart);
  }();
  return frequency;
}

// A waitable timer of the high resolution, for this call; nullptr where the
// system has none.
HANDLE high_resolution_timer() {
  return CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                TIMER_ALL_ACCESS);
}

void raise_timer_resolution_once() {
  static const bool raised = [] {
    using TimeBeginPeriod = UINT(WINAPI*)(UINT);
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    if (winmm == nullptr) return false;
    auto begin = reinterpret_cast<TimeBeginPeriod>(
        reinterpret_cast<void (*)()>(GetProcAddress(winmm, "timeBeginPeriod")));
    return begin != nullptr && begin(1) == 0;  // TIMERR_NOERROR
  }();
  (void)raised;
}

// Waits about us microseconds, never much more than asked.
void wait_about(long long us) {
  HANDLE timer = high_resolution_timer();
  if (timer != nullptr) {
    LARGE_INTEGER due{};
    due.QuadPart = -us * 10;  // relative, in 100 ns steps
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, INFINITE);
      CloseHandle(timer);
      return;
    }
    CloseHandle(timer);
  }
  raise_timer_resolution_once();
  long long ms = (us + 999) / 1000;
  Sleep(ms > 0x7ffffffe ? 0x7ffffffe : static_cast<DWORD>(ms));
}

}  // namespace

bool local_time_at(std::time_t when, std::tm* out) { return localtime_s(out, &when) == 0; }

namespace system_calls {

bool local_time(std::tm* out) {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return false;
  return localtime_s(out, &now) == 0;
}

long long steady_us() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  long long frequency = counter_frequency();
  long long ticks = now.QuadPart;
  // Whole seconds and the rest apart, so nothing overflows; truncated, so a
  // sleep until a deadline computed from it never ends early.
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

void sleep_us(long long us) {
  if (us <= 0) return;
  long long deadline = steady_us() + us;
  for (long long left = us; left > 0; left = deadline - steady_us()) wait_about(left);
}

}  // namespace system_calls
}  // namespace printdesk::platform
