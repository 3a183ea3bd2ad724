/*
 * Keeps one absolute deadline and sleeps only what is left of it.
 */
#include "platform/pacing.h"

#include "platform/clock.h"

namespace printdesk::platform {

Pacer start_pacing() {
  Pacer pacer;
  pacer.deadline_us = steady_us();
  return pacer;
}

void pace_step(Pacer& pacer, int step_ms) {
  long long step_us = step_ms * 1000LL;
  long long now = steady_us();
  // With 100 ms steps, arriving 30 ms late sleeps 70; arriving 101 ms late sleeps 100.
  if (now - pacer.deadline_us > step_us) pacer.deadline_us = now;
  pacer.deadline_us += step_us;
  long long left = pacer.deadline_us - now;
  if (left > 0) sleep_us(left);
}

}  // namespace printdesk::platform
