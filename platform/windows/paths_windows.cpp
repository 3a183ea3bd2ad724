#include <windows.h>

#include <string>

#include "platform/paths.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {

// In UTF-8, whatever the console's code page.
bool current_folder(std::string* path) {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return false;
  std::wstring here(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, here.data());
  if (length == 0 || length >= needed) return false;
  here.resize(length);
  *path = to_utf8(here);
  return !path->empty();
}

}  // namespace printdesk::platform
