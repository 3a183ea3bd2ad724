// The printer's files on Windows. Names are turned into UTF-16, in the long
// form where their full path needs it (long_path_windows.h), and every
// failure into its errno value (system_error_windows.h).
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/system_calls.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/open_file_windows.h"
#include "platform/windows/system_error_windows.h"

namespace printdesk::platform {
namespace {

constexpr DWORD kLargestIo = 1u << 30;

// The file's own bytes, as the system gives them.
long long read_bytes(HANDLE handle, char* buffer, std::size_t size) {
  DWORD wanted = size > kLargestIo ? kLargestIo : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(handle, buffer, wanted, &got, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
    failed_with_last_error();
    return -1;
  }
  return got;
}

// A job's source as text: every CR LF is given as "\n". A CR that ends a
// read is held back until the next read tells whether an LF follows it;
// at the end of the file it is given as it is.
long long read_text(OpenFile& file, char* buffer, std::size_t size) {
  if (size == 1) {
    // Room for one byte only: what a read of two would give, the second
    // carried to the next read.
    char two[2];
    long long got = read_text(file, two, 2);
    if (got <= 0) return got;
    buffer[0] = two[0];
    if (got == 2) {
      file.has_carried = true;
      file.carried = two[1];
    }
    return 1;
  }
  for (;;) {
    std::size_t have = 0;
    if (file.has_carried) {
      buffer[have++] = file.carried;
      file.has_carried = false;
    }
    long long got = read_bytes(file.handle, buffer + have, size - have);
    if (got < 0) {
      if (have > 0) {
        file.has_carried = true;  // kept for a read that may still work
        file.carried = buffer[0];
      }
      return -1;
    }
    bool at_end = got == 0;
    std::size_t total = have + static_cast<std::size_t>(got);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < total; ++i) {
      if (buffer[i] == '\r' && i + 1 < total && buffer[i + 1] == '\n') continue;
      buffer[kept++] = buffer[i];
    }
    if (kept > 0 && buffer[kept - 1] == '\r' && !at_end) {
      file.has_carried = true;
      file.carried = '\r';
      --kept;
    }
    if (kept > 0 || at_end) return static_cast<long long>(kept);
    // Only a CR came, and it waits for the next byte: read on.
  }
}

bool file_is_plain_target(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

}  // namespace

std::string error_text(int error) { return words_for_errno(error); }

std::string_view line_end() { return "\r\n"; }

namespace system_calls {

bool create_new_file(const std::string& name, File* file) {
  std::wstring wide;
  if (!system_name(name, &wide)) {
    errno = ENOENT;
    return false;
  }
  // CREATE_NEW: an entry of that name is never opened; and a reparse point
  // (a link) at the name is the entry itself, never followed. Readers may
  // read it meanwhile, and it may be removed while open (an empty output).
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed_with_last_error();
  *file = adopt_handle(handle, false);
  return true;
}

long long read_file(FileHandle file, void* buffer, std::size_t size) {
  OpenFile& open = open_file_of(file);
  if (size == 0) return 0;
  char* bytes = static_cast<char*>(buffer);
  return open.job_text ? read_text(open, bytes, size) : read_bytes(open.handle, bytes, size);
}

long long write_some(FileHandle file, const char* bytes, std::size_t size) {
  DWORD wanted = size > kLargestIo ? kLargestIo : static_cast<DWORD>(size);
  DWORD put = 0;
  if (!WriteFile(open_file_of(file).handle, bytes, wanted, &put, nullptr)) {
    failed_with_last_error();
    return -1;
  }
  return static_cast<long long>(put);
}

bool close_file(FileHandle file) {
  OpenFile* open = &open_file_of(file);
  bool closed = CloseHandle(open->handle) != 0;
  if (!closed) failed_with_last_error();
  delete open;
  return closed;
}

bool identify_file(FileHandle file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(open_file_of(file).handle, &info)) {
    return failed_with_last_error();
  }
  identity->device = info.dwVolumeSerialNumber;
  identity->file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity->size = static_cast<long long>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                          info.nFileSizeLow);
  // 100 ns steps since 1601, kept to the nanosecond scale of the field.
  std::uint64_t written = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime;
  identity->modified_ns = static_cast<long long>(written) * 100;
  return true;
}

bool rewind_file(FileHandle file) {
  OpenFile& open = open_file_of(file);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(open.handle, start, nullptr, FILE_BEGIN)) return failed_with_last_error();
  open.has_carried = false;
  return true;
}

bool cut_file(FileHandle file, long long size) {
  HANDLE handle = open_file_of(file).handle;
  // As ftruncate: the position stays where it was.
  LARGE_INTEGER none{};
  LARGE_INTEGER was{};
  if (!SetFilePointerEx(handle, none, &was, FILE_CURRENT)) return failed_with_last_error();
  LARGE_INTEGER cut{};
  cut.QuadPart = size;
  bool done = SetFilePointerEx(handle, cut, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  if (!done) failed_with_last_error();
  int error = errno;
  SetFilePointerEx(handle, was, nullptr, FILE_BEGIN);
  errno = error;
  return done;
}

bool replace_file(const std::string& from, const std::string& to) {
  std::wstring wide_from;
  std::wstring wide_to;
  if (!system_name(from, &wide_from) || !system_name(to, &wide_to)) {
    errno = ENOENT;
    return false;
  }
  // A reader that holds the file open (a display reading it, a job
  // printing it, a virus scanner looking at it, a monitor that keeps it
  // open) makes the replace fail for as long as it holds it: that is told
  // at once as EBUSY, for the caller to try again later, so no writer waits
  // here for a reader. What no wait mends (a folder of that name, a
  // read-only file) is told as itself.
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DWORD error = GetLastError();
  DWORD attributes = GetFileAttributesW(wide_to.c_str());
  bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
              (error == ERROR_ACCESS_DENIED && file_is_plain_target(wide_to));
  errno = folder ? EISDIR : held ? EBUSY : errno_for(error);
  return false;
}

bool remove_file(const std::string& name) {
  std::wstring wide;
  if (!system_name(name, &wide)) {
    errno = ENOENT;
    return false;
  }
  return DeleteFileW(wide.c_str()) != 0 || failed_with_last_error();
}

}  // namespace system_calls
}  // namespace printdesk::platform
