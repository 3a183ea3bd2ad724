/*
 * Works on a table whose used names are packed at the front: the first count slots hold users in
 * registration order, and each loop stops at count. Removal closes the gap it makes, so
 * registration can write straight into slot count. Names are compared exactly, so case and blanks
 * matter.
 */
#include "admin/user_table.h"

#include "state/say.h"

namespace printdesk {

int Check_User(UserTable& users, std::string_view name) {
  // Reset before the search, or a miss would return the 1 left by an earlier hit.
  users.Check_UserName = 0;
  for (int i = 0; i < users.count; ++i) {
    if (users.slots[i] == name) {
      users.Check_UserName = 1;
      break;
    }
  }
  return users.Check_UserName;
}

void Open_UserList(Printer& printer) {
  const UserTable& users = printer.users;
  say_line(printer, "-UserList-");
  if (users.count == 0) {
    say_line(printer, "Don't have any User");
    return;
  }
  for (int i = 0; i < users.count; ++i) say_line(printer, users.slots[i]);
}

void Remove_User(Printer& printer, std::string_view name) {
  UserTable& users = printer.users;
  int found = -1;
  for (int i = 0; i < users.count; ++i) {
    if (users.slots[i] == name) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    say_line(printer, "Not register User in DB");
    return;
  }
  say_format(printer, "Delete User %s \n", users.slots[found].c_str());
  // Ascending order copies each name before it is overwritten. Removing index 0 of 3 copies slot 1
  // to 0 and slot 2 to 1; slot 2, now a duplicate, is then cleared.
  for (int i = found + 1; i < users.count; ++i) users.slots[i - 1] = users.slots[i];
  users.slots[users.count - 1].clear();
  --users.count;
}

void Register_User(Printer& printer, std::string_view name) {
  UserTable& users = printer.users;
  bool present = false;
  for (int i = 0; i < users.count; ++i) {
    if (users.slots[i] == name) {
      say_line(printer, "Register Already!!");
      present = true;
    }
  }
  if (present) return;
  if (users.count >= kMaxUsers) {
    say_format(printer, "User list is full (%d users); remove a user first\n", kMaxUsers);
    return;
  }
  users.slots[users.count] = std::string(name);
  say_format(printer, "Complete %s\n", users.slots[users.count].c_str());
  ++users.count;
}

void seed_users(UserTable& users) {
  for (std::string& slot : users.slots) slot.clear();
  users.slots[0] = "userA";
  users.slots[1] = "userB";
  users.slots[2] = "userC";
  users.count = 3;
}

}  // namespace printdesk
