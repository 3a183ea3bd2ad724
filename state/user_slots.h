// The user table's storage: up to 100 names in registration order and their
// count (the operations are admin/user_table.h). It is the console thread's
// alone, so it needs no lock.
#pragma once

#include <array>
#include <string>

namespace printdesk {

constexpr int kMaxUsers = 100;

using UserSlots = std::array<std::string, kMaxUsers>;

struct UserTable {
  UserSlots slots;
  int count = 0;
  // The result of the latest Check_User.
  int Check_UserName = 0;
};

}  // namespace printdesk
