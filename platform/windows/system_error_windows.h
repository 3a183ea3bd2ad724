// The system's errors told the POSIX way (platform/files.h): each Windows
// error code the printer can meet as the errno value that says the same. A
// code that no errno value says is told as kSystemErrorBase plus the code,
// which error_text (files_windows.cpp) gives in the system's own words, so
// a name the system cannot open says why rather than "Input/output error".
#pragma once

#include <windows.h>

#include <string>

namespace printdesk::platform {

// Above every errno value the C runtime has.
inline constexpr int kSystemErrorBase = 0x10000;

// The errno value for a Windows error code (GetLastError), or
// kSystemErrorBase + error for one that has no errno value.
int errno_for(DWORD error);

// Sets errno from GetLastError() and returns false, for "return failed();".
bool failed_with_last_error();

// The system's words for a Windows error code, in UTF-8, without the final
// period and line end ("error N" when it has none).
std::string system_words(DWORD error);

// The words for what errno_for gave: strerror's for an errno value, the
// system's for a code it passed on.
std::string words_for_errno(int error);

}  // namespace printdesk::platform
