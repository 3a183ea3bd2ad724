// printdesk's claim on its working folder: the named object of
// folder_claim_name_windows.h, created while printdesk runs. Created by
// another process already (another printdesk, or a display asking at that
// moment), it is taken.
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/system_calls.h"
#include "platform/windows/folder_claim_name_windows.h"
#include "platform/windows/system_error_windows.h"

namespace printdesk::platform::system_calls {

ClaimTaking take_folder_claim() {
  // Held until the process ends, never closed: closing it would end the
  // claim. Not inherited by any program started from here.
  static HANDLE held = nullptr;
  if (held != nullptr) return ClaimTaking::kClaimed;
  HANDLE folder = open_folder_for_identity(L".");
  if (folder == INVALID_HANDLE_VALUE) {
    failed_with_last_error();
    return ClaimTaking::kFailed;
  }
  std::wstring name;
  bool named = claim_object_name(folder, &name);
  if (!named) failed_with_last_error();
  CloseHandle(folder);
  if (!named) return ClaimTaking::kFailed;
  HANDLE claim = CreateMutexW(nullptr, FALSE, name.c_str());
  DWORD error = GetLastError();
  if (claim != nullptr && error != ERROR_ALREADY_EXISTS) {
    held = claim;
    return ClaimTaking::kClaimed;
  }
  if (claim != nullptr) CloseHandle(claim);
  // Another process's object of that name: of another kind, or one this
  // user may not open, it is still taken.
  if (claim != nullptr || error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED) {
    return ClaimTaking::kTaken;
  }
  errno = errno_for(error);
  return ClaimTaking::kFailed;
}

}  // namespace printdesk::platform::system_calls
