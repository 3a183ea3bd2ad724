// The working folder's regular files on Windows. A removal opens the entry
// itself (never what a reparse point at its name points to), checks through
// that handle what it opened, and deletes through the same handle, so a name
// changed meanwhile removes nothing else. Under Wine a Unix symbolic link is
// no reparse point and every open follows it: the full name of what was
// opened then differs from the entry's own, and nothing is removed.
#include <windows.h>

#include "platform/folder_entries.h"
#include "platform/windows/final_names_windows.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

// A link of any kind is a reparse point, and is never followed here.
constexpr DWORD kNotRegular =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// Whether file is open on the working folder's entry called name itself.
bool is_the_entry(HANDLE file, const std::wstring& name) {
  FolderAndFile names;
  if (!folder_and_file_names(file, &names) || !names.same_volume) return false;
  std::wstring folder = names.folder;
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return same_name(folder + name, names.file);
}

}  // namespace

std::vector<std::string> regular_files_named(std::string_view prefix, std::size_t most) {
  std::vector<std::string> names;
  // In the long form where the folder's path is long (GetFullPathNameW
  // keeps the '*').
  std::wstring pattern;
  if (!system_name(std::string(prefix) + "*", &pattern)) return names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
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

bool remove_regular_file(const std::string& name) {
  std::wstring wide;
  if (!to_wide(name, &wide) || wide.find_first_of(L"\\/:") != std::wstring::npos) {
    return false;
  }
  std::wstring system = long_form(wide);
  HANDLE file = CreateFileW(system.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  bool removed = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                 (info.dwFileAttributes & kNotRegular) == 0 && is_the_entry(file, wide) &&
                 SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                            sizeof disposition) != 0;
  CloseHandle(file);
  return removed;
}

}  // namespace printdesk::platform
