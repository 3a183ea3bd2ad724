// Taking printdesk's claim on its working folder, by which a display tells
// the status file of a running printdesk from one an ended run left behind
// (asking about a folder's claim is platform/folder_presence.h). The system
// drops the claim when the process ends, however it ends, so nothing is
// left to clean up. Goes through the seam's hooks.
#pragma once

namespace printdesk::platform {

enum class ClaimTaking {
  kClaimed,  // held until the process ends
  kTaken,    // another process holds it now (it may be asking, briefly)
  kFailed,   // the folder cannot be opened or claimed here (errno)
};

// One try, never waiting for the claim.
ClaimTaking take_folder_claim();

}  // namespace printdesk::platform
