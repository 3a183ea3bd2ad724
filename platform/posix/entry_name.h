// Whether a job's name names an entry of the working folder itself: no
// path (a '/'), no NUL byte (the system would read the shorter name before
// it, and an over-long console token is marked with one), not "." or "..".
#pragma once

#include <string>

namespace printdesk::platform {

inline bool is_entry_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace printdesk::platform
