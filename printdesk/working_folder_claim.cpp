#include "printdesk/working_folder_claim.h"

#include "platform/clock.h"

namespace printdesk {
namespace {

// A display asks by taking a shared lock for a moment, and printdesk's own
// opening of the folder is what wakes it to ask, so a refusal is tried
// again a few times before it is taken for another printdesk's claim.
constexpr int kTries = 20;
constexpr int kRetryMs = 5;

}  // namespace

platform::ClaimTaking claim_folder() {
  // Never waits on the claim itself: a second printdesk in the same folder
  // runs unclaimed.
  for (int tries = 1;; ++tries) {
    platform::ClaimTaking taking = platform::take_folder_claim();
    if (taking != platform::ClaimTaking::kTaken || tries == kTries) return taking;
    platform::sleep_ms(kRetryMs);
  }
}

}  // namespace printdesk
