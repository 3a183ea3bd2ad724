// The display's time, through the seam's hooks (platform/hooks.h): the
// steady clock its deadlines are kept on, and how long it waits out each of
// its intervals (the looks at its folder and at printdesk's claim, and the
// status page's request, write and alive intervals), which the system waits
// out as they are. Neither takes a lock; the display's own (the status
// page's board and stream count) may be held around them.
#pragma once

#include "platform/clock.h"

namespace printdesk::platform {

// How long the display waits out an interval of ms milliseconds.
int panel_interval_ms(int ms);

}  // namespace printdesk::platform
