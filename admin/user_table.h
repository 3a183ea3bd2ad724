// The list of users allowed to print (the printer's users, state/user_slots.h):
// up to 100 names in registration order, compared as exact byte strings.
// The table is the console thread's; each operation that has something to
// say says it on the printer's console, so none may be called holding the
// printer's lock.
#pragma once

#include <string_view>

#include "state/printer.h"

namespace printdesk {

// 1 if one of the used slots holds exactly name, else 0 (kept in
// Check_UserName too). Writes nothing.
int Check_User(UserTable& users, std::string_view name);
void Open_UserList(Printer& printer) EXCLUDES(printer.lock);
void Remove_User(Printer& printer, std::string_view name) EXCLUDES(printer.lock);
void Register_User(Printer& printer, std::string_view name) EXCLUDES(printer.lock);

// Clears the table and registers the three users every run starts with.
void seed_users(UserTable& users);

}  // namespace printdesk
