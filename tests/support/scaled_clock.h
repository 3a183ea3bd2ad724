// The test builds' clocks. printdesk_scaled and printdesk_basic_scaled
// (support/scaled_clock.cpp) run kClockScale times as fast as the system's
// clock: a page pause of a second takes 10 ms, the print prompt's half
// second 5 ms. printdesk_screen_scaled (support/screen_intervals_scaled.cpp,
// a table of the seam's hooks too) waits a kScreenIntervalDivisor-th of each
// of its intervals: it looks at printdesk's lock every 50 ms instead of
// every 500 ms.
#pragma once

inline constexpr int kClockScale = 100;
inline constexpr int kScreenIntervalDivisor = 10;
