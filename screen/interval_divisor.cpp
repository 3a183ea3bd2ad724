// Alone in its file: a program that defines kIntervalDivisor itself (the
// test build of printdesk_screen) never takes this one from the library.
#include "screen/intervals.h"

namespace printdesk {

extern const int kIntervalDivisor = 1;

}  // namespace printdesk
