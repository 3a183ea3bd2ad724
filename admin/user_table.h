// The list of users allowed to print: up to 100 names in registration order,
// compared as exact byte strings. The table belongs to the console, which
// passes it with its count to the operations below; each writes its own
// messages.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace printdesk {

constexpr int kMaxUsers = 100;

using UserSlots = std::array<std::string, kMaxUsers>;

// Result of the latest Check_User.
extern int Check_UserName;

// 1 if one of the first count slots holds exactly name, else 0. Writes nothing.
int Check_User(const UserSlots& slots, std::string_view name, const int& count);
void Open_UserList(const UserSlots& slots, const int& count);
void Remove_User(UserSlots& slots, std::string_view name, int& count);
void Register_User(UserSlots& slots, std::string_view name, int& count);

// Clears the table and registers the three users every run starts with.
void seed_users(UserSlots& slots, int& count);

}  // namespace printdesk
