#include "platform/pacing.h"

#include <climits>

#include "platform/platform.h"

Pacer start_pacing() {
  Pacer pacer;
  pacer.deadline_ms = platform::steady_ms();
  return pacer;
}

void pace_step(Pacer& pacer, int step_ms) {
  pacer.deadline_ms += step_ms;
  long long left = pacer.deadline_ms - platform::steady_ms();
  if (left > INT_MAX) left = INT_MAX;
  if (left > 0) platform::sleep_ms(static_cast<int>(left));
}
