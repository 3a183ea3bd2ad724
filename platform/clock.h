// Reading the clocks without the printer's seam: the local time of a given
// moment, for what only shows a time (the panel's "as of").
#pragma once

#include <ctime>

namespace printdesk::platform {

// The broken-down local time of when; false when it cannot be had.
bool local_time_at(std::time_t when, std::tm* out);

}  // namespace printdesk::platform
