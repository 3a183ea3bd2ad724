// Names as they are handed to the system on Windows: in UTF-16 and, where
// the full path the system would make of one reaches MAX_PATH, in the
// "\\?\" form, which opens paths of any length on every Windows. Without it
// a longer path opens only in a program whose manifest says it is aware of
// long paths (platform/windows/printdesk.manifest) on a machine that allows
// them (Windows 10 1607 and later, with LongPathsEnabled set). The system
// takes a "\\?\" name as it is, so it is made from the full path, whose
// separators are '\' and which holds no "." or "..".
#pragma once

#include <string>
#include <string_view>

namespace printdesk::platform {

// Paths from this length on (the terminating NUL aside) take the long
// form: MAX_PATH less the 12 characters the system keeps for a name within
// a folder, the limit of a folder's own path.
inline constexpr std::size_t kLongPathFrom = 260 - 12;

// name (a relative or full path, in UTF-8) as the system is to be given it;
// false when it is no valid UTF-8.
bool system_name(std::string_view name, std::wstring* wide);

// The same for a name already in UTF-16.
std::wstring long_form(const std::wstring& name);

// The full path the system makes of name (GetFullPathNameW); false when it
// makes none.
bool full_path_of(const std::wstring& name, std::wstring* full);

}  // namespace printdesk::platform
