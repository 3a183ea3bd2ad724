// printdesk_basic's print mode: the request loop itself answers "return
// main" and "stop print" and starts the basic job thread for a registered
// user.
#pragma once

#include "admin/user_table.h"

namespace printdesk {

// Runs until "return main"; false when the input has ended.
bool basic_print_mode(UserSlots& slots, int& count);

}  // namespace printdesk
