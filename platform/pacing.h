// Paces a series of steps (refill steps, the pages of a job) against
// deadlines counted from the series' start: a step that oversleeps shortens
// the next pause, so n steps of d ms end n * d ms after the start however
// many there are, instead of drifting by every step's oversleep. After a
// stall longer than a whole pause (the process stopped, the machine
// suspended) the schedule starts again from now: the missed deadlines are
// not caught up with steps of no pause at all.
#pragma once

namespace printdesk::platform {

struct Pacer {
  long long deadline_us = 0;  // on steady_us()
};

Pacer start_pacing();
// Sleeps until step_ms after the previous step's deadline.
void pace_step(Pacer& pacer, int step_ms);

}  // namespace printdesk::platform
