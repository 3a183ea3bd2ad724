// printdesk_screen_scaled: printdesk_screen itself, with this divisor of its
// intervals (screen/intervals.h) in place of the program's 1, so that the
// tests of its following of a folder and of the status page wait a
// kScreenIntervalDivisor-th of each interval.
#include "screen/intervals.h"
#include "support/scaled_clock.h"

namespace printdesk {

extern const int kIntervalDivisor = kScreenIntervalDivisor;

}  // namespace printdesk
