// The watched folder's name as the panel shows it: the full name the panel
// reads it by, tidied as text (no "." parts, a ".." taking the part before
// it, no doubled or trailing '/'). Text only: no lock, nothing outside
// touched.
#pragma once

#include <string>

namespace printdesk {

std::string full_folder_name(const std::string& read_name);

}  // namespace printdesk
