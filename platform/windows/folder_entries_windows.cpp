// The working folder's regular files on Windows. A removal opens the entry
// itself (never what a reparse point at its name points to), checks through
// that handle what it opened, and deletes through the same handle, so a name
// changed meanwhile removes nothing else. Under Wine a Unix symbolic link is
// no reparse point and every open follows it: the full name of what was
// opened then differs from the entry's own, and nothing is removed.
#include <windows.h>

#include "platform/folder_entries.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

// The full name of what handle is open on, links resolved, in the form
// volume_kind asks for; empty when it cannot be had.
std::wstring final_path(HANDLE handle, DWORD volume_kind) {
  std::wstring name(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | volume_kind);
    if (length == 0) return std::wstring();
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(length + 1);  // too small: length is the size it needs
  }
  return std::wstring();
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether file is open on the working folder's entry called name itself.
bool is_the_entry(HANDLE file, const std::wstring& name) {
  HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  bool same = false;
  for (DWORD kind : {static_cast<DWORD>(VOLUME_NAME_DOS), static_cast<DWORD>(VOLUME_NAME_NT)}) {
    std::wstring folder_path = final_path(folder, kind);
    std::wstring file_path = final_path(file, kind);
    if (folder_path.empty() || file_path.empty()) continue;
    if (folder_path.back() != L'\\') folder_path += L'\\';
    same = same_name(folder_path + name, file_path);
    break;
  }
  CloseHandle(folder);
  return same;
}

}  // namespace

std::vector<std::string> regular_files_named(std::string_view prefix, std::size_t most) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!to_wide(prefix, &pattern)) return names;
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

bool remove_regular_file(const std::string& name) {
  std::wstring wide;
  if (!to_wide(name, &wide) || wide.find_first_of(L"\\/:") != std::wstring::npos) {
    return false;
  }
  std::wstring system;
  if (!system_name(name, &system)) return false;
  HANDLE file = CreateFileW(system.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  constexpr DWORD kNotRegular =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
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
