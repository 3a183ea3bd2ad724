/*
 * Converts a name to UTF-16, has the system complete it against the current folder, and prefixes
 * that full path only when it is long; a shorter name passes on as given.
 */
#include "platform/windows/long_path_windows.h"

#include <windows.h>

#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\?\..." (a name for the system as it is) or "\\.\..." (a device's).
bool is_system_form(const std::wstring& name) {
  return name.size() >= 4 && separator(name[0]) && separator(name[1]) &&
         (name[2] == L'?' || name[2] == L'.') && separator(name[3]);
}

}  // namespace

bool full_path_of(const std::wstring& name, std::wstring* full) {
  DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  for (int tries = 0; needed != 0 && tries < 3; ++tries) {
    full->assign(needed, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), needed, full->data(), nullptr);
    if (length == 0) return false;
    // Success counts no terminating NUL, but a buffer too small yields the size needed including
    // it, so only a smaller length means the path was written.
    if (length < needed) {
      full->resize(length);
      return true;
    }
    needed = length;  // the current folder grew meanwhile
  }
  return false;
}

std::wstring long_form(const std::wstring& name) {
  // A name already prefixed stays as it is, so a second call changes nothing.
  if (name.empty() || is_system_form(name)) return name;
  std::wstring full;
  // At 247 characters even a relative name stays relative; at 248 the full path replaces it.
  if (!full_path_of(name, &full) || full.size() < kLongPathFrom) return name;
  // "\\server\share\..." is "\\?\UNC\server\share\...".
  if (full.size() > 2 && separator(full[0]) && separator(full[1])) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

bool system_name(std::string_view name, std::wstring* wide) {
  if (!to_wide(name, wide)) return false;
  *wide = long_form(*wide);
  return true;
}

}  // namespace printdesk::platform
