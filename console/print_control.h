// printdesk's print mode: each request goes to Print_Control, which answers
// the control requests itself and starts a job thread for a registered user.
#pragma once

#include <string>

#include "admin/user_table.h"

namespace printdesk {

// Set by "return main" to end the print mode.
extern int print_num;

void Print_Control(const std::string& user, const std::string& file,
                   const UserSlots& slots, const int& count);

// Runs the print mode until "return main"; false when the input has ended.
bool print_mode(UserSlots& slots, int& count);

}  // namespace printdesk
