#include "platform/pacing.h"

#include "platform/platform.h"

Pacer start_pacing() {
  Pacer pacer;
  pacer.deadline_us = platform::steady_us();
  return pacer;
}

void pace_step(Pacer& pacer, int step_ms) {
  pacer.deadline_us += step_ms * 1000LL;
  long long left = pacer.deadline_us - platform::steady_us();
  if (left > 0) platform::sleep_us(left);
}
