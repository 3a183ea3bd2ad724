// Names of folders as the system gives them.
#pragma once

#include <string>

namespace printdesk::platform {

// The full name of the current folder; false when it cannot be told.
bool current_folder(std::string* path);

// The full name of the folder the running program was started from, links
// resolved (argv0 is main's argv[0], for where the system cannot tell it
// otherwise); false when it cannot be told.
bool program_folder(const char* argv0, std::string* folder);

}  // namespace printdesk::platform
