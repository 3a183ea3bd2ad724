// printdesk's claim on its working folder (platform/folder_claim.h), held
// for the whole run, by which a display tells a status file that a running
// printdesk keeps from one an ended run left behind. The system drops it
// when the process ends, however it ends, so nothing is left to clean up.
// printdesk_basic writes no status file and makes no claim.
#pragma once

#include "platform/folder_claim.h"

namespace printdesk {

// Takes the claim, to be held until the process ends: kTaken when another
// printdesk holds it (found after about 0.1 s of tries), kFailed when the
// folder cannot be claimed here (no such locks on its disk). printdesk goes
// on without it either way; only a folder another printdesk claims keeps
// this one from writing the status file, so the two never overwrite each
// other's.
platform::ClaimTaking claim_folder();

}  // namespace printdesk
