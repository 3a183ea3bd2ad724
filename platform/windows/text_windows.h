// Text between the programs and the system's UTF-16. The programs hold all
// text as UTF-8 on Windows, whatever the console's code page: the console's
// input arrives as UTF-16 and is kept so (console_windows.cpp), a pipe's or
// a file's bytes are taken as UTF-8, the arguments are read from the
// system's UTF-16 command line, and every name goes to the system through
// its wide calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace printdesk::platform {

// UTF-8 as UTF-16; false when text is no valid UTF-8.
bool to_wide(std::string_view text, std::wstring* wide);

// UTF-16 as UTF-8 (unpaired surrogates as U+FFFD).
std::string to_utf8(std::wstring_view wide);

// UTF-8 as UTF-16 for showing: what is no valid UTF-8 shows as U+FFFD.
std::wstring to_wide_shown(std::string_view text);

}  // namespace printdesk::platform
