// printdesk's claim on its working folder (platform/folder_claim.h), held
// for the whole run, by which a display tells a status file that a running
// printdesk keeps from one an ended run left behind. The system drops it
// when the process ends, however it ends, so nothing is left to clean up.
// printdesk_basic writes no status file and makes no claim.
#pragma once

#include "state/printer_state.h"

namespace printdesk {

// Takes the claim, to be held until the process ends. False when it cannot be
// had (another printdesk holds it, found after about 0.1 s of tries, or the
// folder cannot be opened or locked); printdesk goes on as it would with it.
bool claim_folder() EXCLUDES(printer_state_lock);

}  // namespace printdesk
