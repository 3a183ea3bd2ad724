// What is known of the status file's writer, in the panel's words: whether
// a printdesk runs in the folder, and when the file was written (local time
// of day). The panel fits one of the forms to its width; the page shows the
// first. No lock; the time of day is the platform's (platform/clock.h).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "screen/status_read.h"

namespace printdesk {

struct PresenceWords {
  std::vector<std::string> forms;  // the whole sentence first, then ever shorter ones;
                                   // none when there is nothing to say
  bool warning = false;            // printdesk is not running there
};

PresenceWords presence_words(const StatusReading& reading, Presence printdesk);

// when as "hh:mm:ss" in local time, "--:--:--" when it cannot be had.
std::string clock_time(std::time_t when);

}  // namespace printdesk
