// The status page's state as JSON, for /status.json, the page's events and
// scripts: the reading (the seven values, names as the panel shows them),
// whether printdesk runs and when the file was written, the words the panel
// gives them, and printdesk's detailed status when it agrees with the
// reading (screen/details_read.h): the printing job's progress, the queue
// with each job's forecast, the jobs ended lately, a refill under way and
// the last message, every moment as milliseconds since 1970 and as the
// local time of day. A printdesk that is not running is never given as
// printing or stopping, and foretells nothing. Strings are escaped so that
// the text is safe inside a page too (no '<', '>' or '&' left), and every
// name is kept to its first kLongestDetailsName bytes, so the whole stays
// within kMostStateBytes. Text only: no lock.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "screen/details_read.h"
#include "screen/status_read.h"

namespace printdesk {

// The most a state takes, hostile names and all.
inline constexpr std::size_t kMostStateBytes = 256 * 1024;

// text as a JSON string, quotes included; text is whole UTF-8 (printable()).
std::string json_string(const std::string& text);

// One object; folder as the panel names it; details: the detailed status
// that agrees with reading, or nullptr for the seven lines alone. The same
// reading, details and presence give the same text, so it tells changes
// apart.
std::string state_json(const StatusReading& reading, const DetailedStatus* details,
                       Presence printdesk, const std::string& folder);

// state (an object from state_json) with the time it is sent, "now", first.
std::string stamped_json(const std::string& state, std::time_t now);

}  // namespace printdesk
