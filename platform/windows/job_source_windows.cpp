// A job's source on Windows: the entry itself is opened, never what a
// reparse point (a symbolic link, a junction) at its name points to, and
// what was opened is then checked through its handle, so a name changed
// between two looks opens nothing else: what it is (job_source_checks_windows.h),
// then, as it lies, whether it is inside the working folder
// (GetFinalPathNameByHandleW of the file and of the folder), for what no
// check of the handle sees: under Wine a Unix symbolic link is no reparse
// point, and is followed. Where the system gives no such full name (Wine
// gives none past MAX_PATH), both are told by their volume and their path
// within it instead. Opening cannot block: there are no FIFOs in a Windows
// folder, and the device names (CON, NUL, COM1, ...) are refused before any
// open. A name whose full path is long is opened in the long form
// (long_path_windows.h).
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "platform/windows/entry_name_windows.h"
#include "platform/windows/job_source_checks_windows.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/open_file_windows.h"
#include "platform/windows/system_error_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform::system_calls {
namespace {

SourceOpen refused(SourceRefusal refusal, int error = 0) {
  SourceOpen result;
  result.refusal = refusal;
  result.error = error;
  return result;
}

SourceOpen refused_for(DWORD error) {
  int number = errno_for(error);
  return refused(number == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed, number);
}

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

bool same_letters(wchar_t a, wchar_t b) {
  return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// Whether path names something below folder (both full names, in the same
// form): the folder's name, compared without regard to case as the system
// does, then a separator.
bool lies_inside(const std::wstring& folder, const std::wstring& path) {
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  if (path.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (!same_letters(prefix[i], path[i])) return false;
  }
  return true;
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

// Whether the opened file lies inside the working folder; false with errno
// when that cannot be told.
bool inside_working_folder(HANDLE file, bool* inside) {
  HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return failed_with_last_error();
  bool told = false;
  for (DWORD kind : {static_cast<DWORD>(VOLUME_NAME_DOS), static_cast<DWORD>(VOLUME_NAME_NT)}) {
    std::wstring folder_path;
    std::wstring file_path;
    if (final_path(folder, kind, &folder_path) && final_path(file, kind, &file_path)) {
      *inside = lies_inside(folder_path, file_path);
      told = true;
      break;
    }
  }
  DWORD folder_volume = 0;
  DWORD file_volume = 0;
  std::wstring folder_path;
  std::wstring file_path;
  if (!told && path_within_volume(folder, &folder_volume, &folder_path) &&
      path_within_volume(file, &file_volume, &file_path)) {
    *inside = folder_volume == file_volume && lies_inside(folder_path, file_path);
    told = true;
  }
  if (!told) failed_with_last_error();
  CloseHandle(folder);
  return told;
}

}  // namespace

SourceOpen open_job_source(const std::string& name) {
  std::wstring wide;
  if (!to_wide(name, &wide)) {
    // Bytes no UTF-8 name is made of: a path if they have a separator or a
    // NUL, else no entry of the folder.
    bool path = name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos;
    return refused(path ? SourceRefusal::kNotInFolder : SourceRefusal::kMissing, ENOENT);
  }
  if (!is_windows_entry_name(wide)) return refused(SourceRefusal::kNotInFolder);
  wide = long_form(wide);

  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    // A folder opens only with backup semantics.
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return refused(SourceRefusal::kNotRegular);
    }
    return refused_for(error);
  }
  SourceOpen result;
  File file = adopt_handle(handle, true);
  DWORD type = GetFileType(handle);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (type == FILE_TYPE_DISK &&
      (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
       !GetFileInformationByHandle(handle, &info))) {
    return refused_for(GetLastError());
  }
  SourceRefusal refusal =
      refusal_for_opened(type, tag.FileAttributes, tag.ReparseTag, info.nNumberOfLinks);
  if (refusal != SourceRefusal::kNone) return refused(refusal);
  bool inside = false;
  if (!inside_working_folder(handle, &inside)) return refused(SourceRefusal::kFailed, errno);
  if (!inside) return refused(SourceRefusal::kNotInFolder);
  result.refusal = SourceRefusal::kNone;
  result.file = std::move(file);
  return result;
}

}  // namespace printdesk::platform::system_calls
