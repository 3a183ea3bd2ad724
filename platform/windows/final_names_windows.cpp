#include "platform/windows/final_names_windows.h"

#include <vector>

namespace printdesk::platform {
namespace {

// The full name of what handle is open on, links resolved, in the form
// volume_kind asks for (VOLUME_NAME_DOS, or VOLUME_NAME_NT for a volume
// with no drive letter).
bool final_path(HANDLE handle, DWORD volume_kind, std::wstring* path) {
  std::wstring name(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | volume_kind);
    if (length == 0) return false;
    if (length < name.size()) {
      name.resize(length);
      *path = std::move(name);
      return true;
    }
    name.resize(length + 1);  // too small: length is the size it needs
  }
  return false;
}

// What handle is open on, as its volume's serial number and its path within
// that volume (links resolved, as the open went).
bool path_within_volume(HANDLE handle, DWORD* volume, std::wstring* path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  *volume = info.dwVolumeSerialNumber;
  // The name's length is bounded by the system's 32767 characters.
  std::vector<char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                    static_cast<DWORD>(buffer.size()))) {
    return false;
  }
  const auto* name = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
  path->assign(name->FileName, name->FileNameLength / sizeof(wchar_t));
  return true;
}

bool same_letters(wchar_t a, wchar_t b) {
  return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool folder_and_file_names(HANDLE file, FolderAndFile* names) {
  HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  bool told = false;
  for (DWORD kind : {static_cast<DWORD>(VOLUME_NAME_DOS), static_cast<DWORD>(VOLUME_NAME_NT)}) {
    if (final_path(folder, kind, &names->folder) && final_path(file, kind, &names->file)) {
      names->same_volume = true;
      told = true;
      break;
    }
  }
  DWORD folder_volume = 0;
  DWORD file_volume = 0;
  if (!told && path_within_volume(folder, &folder_volume, &names->folder) &&
      path_within_volume(file, &file_volume, &names->file)) {
    names->same_volume = folder_volume == file_volume;
    told = true;
  }
  DWORD error = GetLastError();
  CloseHandle(folder);
  SetLastError(error);
  return told;
}

bool lies_inside(const std::wstring& folder, const std::wstring& path) {
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  if (path.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (!same_letters(prefix[i], path[i])) return false;
  }
  return true;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace printdesk::platform
