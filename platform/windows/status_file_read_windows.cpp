// The status file read on Windows: opened sharing everything (so a rewrite
// can remove or replace it meanwhile), read only when it is a file of a
// disk, never more than the bound. A replace holds the file for a moment,
// and an open in that moment fails (a sharing violation, or the old file
// about to go): tried again for a few milliseconds before it counts. Its
// lines end in CR LF, as every text file printdesk writes on Windows; they
// are read as "\n" (an LF alone, as a POSIX printdesk writes, stays one).
#include <windows.h>

#include "platform/status_file_read.h"
#include "platform/windows/long_path_windows.h"

namespace printdesk::platform {

FileRead read_small_file(const std::string& path, std::size_t limit) {
  FileRead read;
  std::wstring wide;
  if (!system_name(path, &wide) || wide.empty()) return read;  // missing
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 20; ++tries) {
    file = CreateFileW(wide.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
        error != ERROR_DELETE_PENDING) {
      read.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                      ? FileReadKind::kMissing
                      : FileReadKind::kUnreadable;
      return read;
    }
    Sleep(1);
  }
  read.kind = FileReadKind::kUnreadable;
  if (file == INVALID_HANDLE_VALUE) return read;
  BY_HANDLE_FILE_INFORMATION info;
  bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  std::string text;
  bool whole = plain;
  while (whole) {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      whole = false;
      break;
    }
    if (got == 0) break;
    text.append(buffer, got);
    if (text.size() > limit) whole = false;
  }
  CloseHandle(file);
  if (!whole) return read;
  read.kind = FileReadKind::kOk;
  read.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    read.text += text[i];
  }
  // Of the file read: 100 ns steps since 1601, as seconds and as
  // milliseconds since 1970.
  ULARGE_INTEGER written;
  written.LowPart = info.ftLastWriteTime.dwLowDateTime;
  written.HighPart = info.ftLastWriteTime.dwHighDateTime;
  unsigned long long since_1970 = written.QuadPart - 116444736000000000ULL;
  read.modified = static_cast<std::time_t>(since_1970 / 10000000ULL);
  read.modified_ms = static_cast<long long>(since_1970 / 10000ULL);
  return read;
}

}  // namespace printdesk::platform
