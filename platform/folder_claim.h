// printdesk's claim on its working folder, by which a display tells the
// status file of a running printdesk from one an ended run left behind. The
// system drops the claim when the process ends, however it ends, so nothing
// is left to clean up. Goes through the seam's hooks.
#pragma once

namespace printdesk::platform {

enum class ClaimResult {
  kClaimed,   // held until the process ends
  kTaken,     // another process holds it now (it may be asking, briefly)
  kFailed,    // the folder cannot be opened or claimed here (errno)
};

// One try, never waiting for the claim.
ClaimResult try_claim_working_folder();

}  // namespace printdesk::platform
