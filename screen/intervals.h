// The display's intervals (kPollMs, kCheckMs, and the status page's
// kRequestMs, kWriteMs, kAliveMs) are waited out as interval_ms(k): each
// divided by kIntervalDivisor, which is 1 in the program
// (screen/interval_divisor.cpp). A test build of printdesk_screen links a
// divisor of its own in that file's place, so its tests wait a fraction of
// every interval; nothing else differs.
#pragma once

namespace printdesk {

extern const int kIntervalDivisor;

inline int interval_ms(int ms) { return ms / kIntervalDivisor; }

}  // namespace printdesk
