// The administrator's command language: one line at a time, each an English
// phrase beginning with "Admin" (list, remove or register users, refill paper
// or ink), or "5" to leave the admin mode.
#pragma once

#include <string_view>

#include "admin/user_table.h"

namespace printdesk {

// Interprets one command line (without its newline). Returns 0 when the line
// asks to leave the admin mode, 1 otherwise.
int Admin_Control(std::string_view line, UserSlots& slots, double* stock,
                  int& count);

}  // namespace printdesk
