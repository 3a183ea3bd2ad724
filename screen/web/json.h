// The status page's state as JSON, for /status.json, the page's events and
// scripts: the reading (the seven values, names as the panel shows them),
// whether printdesk runs and when the file was written, and the words the
// panel gives them. Strings are escaped so that the text is safe inside a
// page too (no '<', '>' or '&' left). Text only: no lock.
#pragma once

#include <ctime>
#include <string>

#include "screen/status_read.h"

namespace printdesk {

// text as a JSON string, quotes included; text is whole UTF-8 (printable()).
std::string json_string(const std::string& text);

// One object; folder as the panel names it. The same reading and presence
// give the same text, so it tells changes apart.
std::string state_json(const StatusReading& reading, Presence printdesk,
                       const std::string& folder);

// state (an object from state_json) with the time it is sent, "now", first.
std::string stamped_json(const std::string& state, std::time_t now);

}  // namespace printdesk
