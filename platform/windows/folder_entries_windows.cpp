#include <windows.h>

#include "platform/folder_entries.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {

std::vector<std::string> regular_files_named(std::string_view prefix, std::size_t most) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!to_wide(prefix, CP_UTF8, &pattern)) return names;
  pattern += L"*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  // A link of any kind is a reparse point, and is never followed here.
  constexpr DWORD kNotRegular =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  do {
    if ((found.dwFileAttributes & kNotRegular) != 0) continue;
    // The pattern also matches short (8.3) names: the long one must begin
    // with prefix itself.
    std::string name = to_utf8(found.cFileName);
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  } while (names.size() < most && FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace printdesk::platform
