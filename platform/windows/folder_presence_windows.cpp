// Whether a printdesk runs in a folder, on Windows: whether the named object
// of its claim exists (folder_claim_name_windows.h). Asking opens it for a
// moment and never creates it, so a printdesk starting meanwhile still gets
// its claim. The name is kept between asks for the folder asked about last,
// and made again only when the name comes to mean another folder.
#include <windows.h>

#include "platform/folder_presence.h"
#include "platform/paths.h"
#include "platform/windows/folder_claim_name_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {

struct ClaimProbe::Held {
  FolderIdentity identity;
  std::wstring claim_name;
};

ClaimProbe::ClaimProbe() = default;
ClaimProbe::~ClaimProbe() = default;

ClaimState ask_folder_claim(ClaimProbe& probe, const std::string& folder) {
  PathLookup named = look_up_path(folder);
  if (named.kind != PathKind::kFolder) {
    probe.held.reset();
    return named.kind == PathKind::kUnreachable ? ClaimState::kCannotTell : ClaimState::kNoFolder;
  }
  if (!probe.held || !(probe.held->identity == named.identity)) {
    probe.held.reset();
    std::wstring wide;
    if (!to_wide(folder, CP_UTF8, &wide)) return ClaimState::kNoFolder;
    HANDLE opened = open_folder_for_identity(wide.c_str());
    if (opened == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                 ? ClaimState::kNoFolder
                 : ClaimState::kCannotTell;
    }
    auto held = std::make_unique<ClaimProbe::Held>();
    bool has_name = claim_object_name(opened, &held->claim_name);
    CloseHandle(opened);
    if (!has_name) return ClaimState::kCannotTell;
    held->identity = named.identity;
    probe.held = std::move(held);
  }
  HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, probe.held->claim_name.c_str());
  if (claim != nullptr) {
    CloseHandle(claim);
    return ClaimState::kHeld;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
      return ClaimState::kFree;
    case ERROR_ACCESS_DENIED:     // another user's printdesk
    case ERROR_INVALID_HANDLE:    // an object of another kind has the name
      return ClaimState::kHeld;
    default:
      return ClaimState::kCannotTell;
  }
}

}  // namespace printdesk::platform
