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
#include "platform/windows/final_names_windows.h"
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

// Whether the opened file lies inside the working folder; false with errno
// when that cannot be told.
bool inside_working_folder(HANDLE file, bool* inside) {
  FolderAndFile names;
  if (!folder_and_file_names(file, &names)) return failed_with_last_error();
  *inside = names.same_volume && lies_inside(names.folder, names.file);
  return true;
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
