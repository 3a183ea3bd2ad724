// Names between the printer's bytes and the system's UTF-16. The printer
// keeps every name as bytes, as the console gave them; on Windows those are
// in the console's input code page when the standard input is a console, and
// UTF-8 otherwise (a pipe, a file), which the names the printer makes
// itself (outputs, the status file, all ASCII) are in every code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace printdesk::platform {

// The code page names are read in (see above); asked once.
UINT name_code_page();

// text in code_page as UTF-16; false when it is not valid in that code page.
bool to_wide(std::string_view text, UINT code_page, std::wstring* wide);
// A name of the printer's as the system's; false when it cannot be one.
inline bool wide_name(std::string_view name, std::wstring* wide) {
  return to_wide(name, name_code_page(), wide);
}

// UTF-16 as UTF-8 (unpaired surrogates as U+FFFD).
std::string to_utf8(std::wstring_view wide);

}  // namespace printdesk::platform
