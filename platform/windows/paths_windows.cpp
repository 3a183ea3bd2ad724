// Names of folders on Windows, in UTF-8 (text_windows.h), whatever the
// console's code page, handed to the system in the long form where their
// full path needs it (long_path_windows.h).
#include <windows.h>

#include <string>

#include "platform/paths.h"
#include "platform/windows/folder_claim_name_windows.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/system_error_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {

bool current_folder(std::string* path) {
  // With no buffer the call returns the size including the closing NUL, and with one the length
  // without it: "C:\jobs" gives 8, then 7. A length of 8 or more the second time means the folder
  // changed to a longer one in between, and is a failure.
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return false;
  std::wstring here(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, here.data());
  if (length == 0 || length >= needed) return false;
  here.resize(length);
  *path = to_utf8(here);
  return !path->empty();
}

// The system knows the program's file; argv0 is not needed.
bool program_folder(const char*, std::string* folder) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return false;
    // A length equal to the size means the name was cut short, so the buffer doubles (260, 520,
    // ...) until it fits.
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  // For "C:\a.exe" the separator is at 2 and three characters are kept, "C:\", since "C:" alone
  // would mean the drive's current folder.
  std::size_t slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  *folder = to_utf8(name.substr(0, slash == 2 && name[1] == L':' ? 3 : slash));
  return !folder->empty();
}

// "C:\x", "C:/x", "\\server\share", "\\?\C:\x"; not "\x" (the current
// drive's) nor "C:x" (the drive's current folder's).
bool is_absolute_path(const std::string& path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return true;
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && separator(path[2]);
}

// As the system completes a relative name: "\desk" on the current drive,
// "Z:desk" in drive Z:'s own current folder (kept in the environment, as
// cmd.exe keeps it), any other from the current folder; "." and ".." are
// resolved, each '/' is a '\', and a final separator is dropped but for a
// drive's root.
bool full_path(const std::string& path, std::string* full) {
  std::wstring wide;
  if (!to_wide(path.empty() ? std::string(".") : path, &wide)) return false;
  std::wstring name;
  if (!full_path_of(wide, &name)) return false;
  // "C:\" keeps its separator: "C:" alone is the drive's current folder.
  if (name.size() > 1 && name.back() == L'\\' && name[name.size() - 2] != L':') name.pop_back();
  *full = to_utf8(name);
  return !full->empty();
}

PathLookup look_up_path(const std::string& path) {
  PathLookup lookup;
  std::wstring wide;
  if (!system_name(path, &wide) || wide.empty()) {
    lookup.kind = PathKind::kMissing;
    lookup.reason = system_words(ERROR_INVALID_NAME);
    return lookup;
  }
  HANDLE found = open_folder_for_identity(wide.c_str());
  if (found == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    lookup.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                          error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY
                      ? PathKind::kMissing
                      : PathKind::kUnreachable;
    lookup.reason = system_words(error);
    return lookup;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(found, &info) != 0;
  DWORD error = GetLastError();
  CloseHandle(found);
  if (!known) {
    lookup.kind = PathKind::kUnreachable;
    lookup.reason = system_words(error);
    return lookup;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    lookup.kind = PathKind::kNotFolder;
    return lookup;
  }
  lookup.kind = PathKind::kFolder;
  lookup.identity.volume = info.dwVolumeSerialNumber;
  lookup.identity.file =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return lookup;
}

}  // namespace printdesk::platform
