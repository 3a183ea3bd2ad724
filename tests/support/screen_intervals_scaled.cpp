// printdesk_screen_scaled: printdesk_screen itself, with this table of the
// seam's hooks installed before main. Each interval of the display (its
// looks at the folder and at printdesk's claim, the status page's request,
// write and alive intervals) is waited out as a kScreenIntervalDivisor-th
// of itself; the clocks, the sleep and everything else are the system's own.
#include "platform/hooks.h"
#include "support/scaled_clock.h"

namespace {

using printdesk::platform::Hooks;
using printdesk::platform::system_hooks;

int scaled_interval_ms(int ms) { return ms / kScreenIntervalDivisor; }

Hooks screen_scaled_hooks() {
  Hooks hooks = system_hooks();
  hooks.panel_interval_ms = scaled_interval_ms;
  return hooks;
}

const Hooks kScreenScaledHooks = screen_scaled_hooks();

struct Installer {
  Installer() { printdesk::platform::install(&kScreenScaledHooks); }
};

const Installer kInstalled;

}  // namespace
