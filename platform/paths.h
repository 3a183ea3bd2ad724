// Names of folders as the system gives them.
#pragma once

#include <string>

namespace printdesk::platform {

// The full name of the current folder; false when it cannot be told.
bool current_folder(std::string* path);

}  // namespace printdesk::platform
