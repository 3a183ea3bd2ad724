/*
 * Translates Windows error codes into errno values and turns either kind back into words. A
 * failing call's code goes through errno_for into errno; words_for_errno later tells by size
 * whether the number is a C runtime value, for strerror, or an offset Windows code, for
 * system_words. Both directions must use the same base, or the code would not come back intact.
 */
#include "platform/windows/system_error_windows.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/windows/text_windows.h"

namespace printdesk::platform {

int errno_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_DELETE_PENDING:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
      return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return EIO;
    // The bound is 0x7ffe0000, so the sum stays below 0x7fff0000 and fits a positive int; larger
    // codes, such as those with the top bit set, become EIO. Code 1223 gives 65536 + 1223 = 66759.
    default:
      // Codes beyond what the base leaves room for are none the system has.
      return error < 0x7fff0000u - kSystemErrorBase ? kSystemErrorBase + static_cast<int>(error)
                                                    : EIO;
  }
}

// Call it straight after the failing call, since another system call in between may replace the
// thread's last error.
bool failed_with_last_error() {
  errno = errno_for(GetLastError());
  return false;
}

std::string system_words(DWORD error) {
  wchar_t* words = nullptr;
  // The system allocates the buffer, so the cast argument is really the address of the pointer,
  // and LocalFree must release it. Inserts stay unexpanded because no arguments are passed for
  // them.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(words, length) : std::wstring();
  if (words != nullptr) LocalFree(words);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' ||
                           text.back() == L' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : to_utf8(text);
}

std::string words_for_errno(int error) {
  if (error >= kSystemErrorBase) return system_words(static_cast<DWORD>(error - kSystemErrorBase));
  return std::strerror(error);
}

}  // namespace printdesk::platform
