// Whether a printdesk runs in a folder. printdesk claims its folder for as
// long as it runs, and the system drops the claim when printdesk ends,
// however it ends. Asking must never keep a printdesk from its claim for
// longer than the asking, nor disturb another panel: on POSIX the claim is
// an exclusive flock on a descriptor of the folder, and a probe asks with a
// shared, non-blocking one on a descriptor it keeps open between asks,
// reopened only when the name comes to mean another folder. A probe
// belongs to one thread; asking opens the folder, so never holding a lock.
#pragma once

#include <memory>
#include <string>

namespace printdesk::platform {

enum class ClaimState {
  kHeld,        // a printdesk runs there
  kFree,        // none does
  kNoFolder,    // the name means no folder now
  kCannotTell,  // the folder cannot be opened, or its filesystem has no such locks
};

struct ClaimProbe {
  struct Held;  // the folder asked about last, kept open
  std::unique_ptr<Held> held;

  ClaimProbe();
  ClaimProbe(const ClaimProbe&) = delete;
  ClaimProbe& operator=(const ClaimProbe&) = delete;
  ~ClaimProbe();
};

// Whether the folder that folder names now is claimed.
ClaimState ask_folder_claim(ClaimProbe& probe, const std::string& folder);

}  // namespace printdesk::platform
