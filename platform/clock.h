// The clocks and the sleep. local_time, steady_us and sleep_us go through the
// seam's hooks (platform/hooks.h), so another table can run the printer on a
// clock of its own; none of them may be called holding the printer's lock.
// local_time_at is for what only shows a time (the panel's "as of").
#pragma once

#include <ctime>

namespace printdesk::platform {

// Broken-down local time now; false when the clock cannot be read.
bool local_time(std::tm* out);
// Microseconds on a clock that only moves forward, from an arbitrary start.
long long steady_us();
// Milliseconds on the same clock.
inline long long steady_ms() { return steady_us() / 1000; }
// Sleeps at least the time asked (nothing for 0 or less).
void sleep_us(long long us);
inline void sleep_ms(int ms) { sleep_us(ms * 1000LL); }

// The broken-down local time of when; false when it cannot be had.
bool local_time_at(std::time_t when, std::tm* out);

}  // namespace printdesk::platform
