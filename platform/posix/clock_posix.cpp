#include <time.h>

#include <cerrno>
#include <chrono>

#include "platform/clock.h"
#include "platform/system_calls.h"

namespace printdesk::platform {

bool local_time_at(std::time_t when, std::tm* out) {
  return ::localtime_r(&when, out) != nullptr;
}

namespace system_calls {

bool local_time(std::tm* out) {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return false;
  return ::localtime_r(&now, out) != nullptr;
}

long long steady_us() {
  // Truncated, so a sleep until a deadline computed from it never ends early.
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void sleep_us(long long us) {
  if (us <= 0) return;
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  // Resumed after a signal, so it never returns early.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace system_calls
}  // namespace printdesk::platform
