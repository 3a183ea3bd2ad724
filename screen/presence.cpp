/*
 * Turns a status reading and what is known of printdesk into sentences, ordered from the longest
 * to the shortest so that a caller can pick by width. A time appears only with a kOk reading,
 * through clock_time; a missing file gets words of its own only while printdesk runs. The warning
 * flag goes with kAbsent alone.
 */
#include "screen/presence.h"

#include "platform/clock.h"

namespace printdesk {

std::string clock_time(std::time_t when) {
  std::tm local{};
  char text[16];
  // strftime returns 0 when the result does not fit, so a failure of either call ends in the same
  // dashes.
  if (!platform::local_time_at(when, &local) ||
      std::strftime(text, sizeof text, "%H:%M:%S", &local) == 0) {
    return "--:--:--";
  }
  return text;
}

// On a narrow terminal words give way before the time does, down to the
// time alone.
PresenceWords presence_words(const StatusReading& reading, Presence printdesk) {
  bool good = reading.kind == StatusKind::kOk;
  std::string time = good ? clock_time(reading.written) : "";
  switch (printdesk) {
    case Presence::kRunning:
      if (good) {
        return {{"printdesk is running; status as of " + time, "running, as of " + time,
                 "running, " + time, time}};
      }
      if (reading.kind == StatusKind::kMissing) {
        return {{"printdesk is running; no status written yet", "running, no status yet"}};
      }
      return {{"printdesk is running", "running"}};
    case Presence::kAbsent:
      if (good) {
        return {{"printdesk is not running in this folder; last state as of " + time,
                 "not running; last state as of " + time, "not running; as of " + time,
                 "not running, " + time, time},
                true};
      }
      return {{"printdesk is not running in this folder", "not running"}, true};
    case Presence::kUnknown:
      break;
  }
  // Only kUnknown comes this far; without a good reading forms stays empty.
  if (good) {
    return {{"status as of " + time + "; cannot tell whether printdesk is running",
             "status as of " + time, "as of " + time, time}};
  }
  return {};
}

}  // namespace printdesk
