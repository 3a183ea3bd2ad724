// The clock of printdesk_scaled and printdesk_basic_scaled: the programs
// themselves, with this table of the seam's hooks installed before main.
// From the program's start the steady clock and the local time run
// kClockScale times as fast as the system's, and every sleep takes a
// kClockScale-th of the time asked. So a paced step still ends on its
// deadline (the sleep and the clock it is measured on agree), a page's stamp
// is still a second after the one before, and a job of 23 lines prints in
// about 20 ms. Everything else is the system's own.
#include <chrono>
#include <ctime>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/scaled_clock.h"

namespace {

using printdesk::platform::Hooks;
using printdesk::platform::system_hooks;

struct Start {
  long long steady_us;  // the system's steady clock
  long long wall_us;    // the system's wall clock, since 1970
};

// Taken at the first call, while the program starts, on its one thread.
const Start& start() {
  static const Start at{system_hooks().steady_us(),
                        std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count()};
  return at;
}

long long scaled_since_start_us() {
  return (system_hooks().steady_us() - start().steady_us) * kClockScale;
}

long long scaled_steady_us() { return start().steady_us + scaled_since_start_us(); }

bool scaled_local_time(std::tm* out) {
  long long now_us = start().wall_us + scaled_since_start_us();
  return printdesk::platform::local_time_at(static_cast<std::time_t>(now_us / 1000000), out);
}

// Rounded up, so that the scaled clock has moved at least us when it ends.
void scaled_sleep_us(long long us) {
  if (us > 0) system_hooks().sleep_us((us + kClockScale - 1) / kClockScale);
}

Hooks scaled_hooks() {
  Hooks hooks = system_hooks();
  hooks.local_time = scaled_local_time;
  hooks.steady_us = scaled_steady_us;
  hooks.sleep_us = scaled_sleep_us;
  return hooks;
}

const Hooks kScaledHooks = scaled_hooks();

struct Installer {
  Installer() {
    start();
    printdesk::platform::install(&kScaledHooks);
  }
};

const Installer kInstalled;

}  // namespace
