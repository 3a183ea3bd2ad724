/*
 * Keeps the registered names packed in slots 0 to count - 1: lookups stop at count, a new name
 * goes to slots[count], and a removal closes its gap. The caller owns both table and count, and
 * must pass them together.
 */
#include "admin/user_table.h"

#include "console/output.h"

namespace printdesk {

int Check_UserName = 0;

int Check_User(const UserSlots& slots, std::string_view name,
               const int& count) {
  Check_UserName = 0;
  for (int i = 0; i < count; ++i) {
    if (slots[i] == name) {
      Check_UserName = 1;
      break;
    }
  }
  return Check_UserName;
}

void Open_UserList(const UserSlots& slots, const int& count) {
  say_line("-UserList-");
  if (count == 0) {
    say_line("Don't have any User");
    return;
  }
  for (int i = 0; i < count; ++i) say_line(slots[i]);
}

void Remove_User(UserSlots& slots, std::string_view name, int& count) {
  int found = -1;
  for (int i = 0; i < count; ++i) {
    if (slots[i] == name) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    say_line("Not register User in DB");
    return;
  }
  // Written before the shift, which overwrites or clears slots[found].
  say_format("Delete User %s \n", slots[found].c_str());
  // Removing slot 1 of 3 moves slot 2 down to 1, clears slot 2 and leaves count at 2, with the
  // order kept.
  for (int i = found + 1; i < count; ++i) slots[i - 1] = slots[i];
  slots[count - 1].clear();
  --count;
}

void Register_User(UserSlots& slots, std::string_view name, int& count) {
  bool present = false;
  for (int i = 0; i < count; ++i) {
    if (slots[i] == name) {
      say_line("Register Already!!");
      present = true;
    }
  }
  if (present) return;
  // Tested after the duplicate search, so a known name gets "Register Already!!" even when the
  // table is full.
  if (count >= kMaxUsers) {
    say_format("User list is full (%d users); remove a user first\n", kMaxUsers);
    return;
  }
  slots[count] = std::string(name);
  say_format("Complete %s\n", slots[count].c_str());
  ++count;
}

void seed_users(UserSlots& slots, int& count) {
  for (std::string& slot : slots) slot.clear();
  slots[0] = "userA";
  slots[1] = "userB";
  slots[2] = "userC";
  count = 3;
}

}  // namespace printdesk
