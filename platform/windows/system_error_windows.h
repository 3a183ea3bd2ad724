// The system's errors told the POSIX way (platform/files.h): each Windows
// error code the printer can meet, as the errno value that says the same.
#pragma once

#include <windows.h>

namespace printdesk::platform {

// The errno value for a Windows error code (GetLastError); EIO for one that
// has no closer meaning.
int errno_for(DWORD error);

// Sets errno from GetLastError() and returns false, for "return failed();".
bool failed_with_last_error();

}  // namespace printdesk::platform
