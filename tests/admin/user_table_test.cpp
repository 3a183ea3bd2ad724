/*
 * Checks adding, removing, looking up and listing users on the fixture's printer, through the
 * console text the calls write and the count they leave in the table. The tests start from the
 * seeded userA, userB and userC. Text is taken by start_capture() before the calls and captured()
 * after them; listing() makes such a pair itself, so a test collects its earlier text first.
 */
#include "admin/user_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

class UserTableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    seed_users(printer.users);
  }
  std::string listing() {
    start_capture();
    Open_UserList(printer);
    return captured();
  }
};

TEST_F(UserTableTest, SeededTableListsThreeUsersInOrder) {
  EXPECT_EQ(printer.users.count, 3);
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserB\nuserC\n");
}

TEST_F(UserTableTest, CheckUserMatchesWholeNamesOnly) {
  EXPECT_EQ(Check_User(printer.users, "userB"), 1);
  // The lookup also leaves its answer in the table, so this field follows the latest call: 1 here,
  // 0 after the miss below.
  EXPECT_EQ(printer.users.Check_UserName, 1);
  EXPECT_EQ(Check_User(printer.users, "userb"), 0);
  EXPECT_EQ(printer.users.Check_UserName, 0);
  EXPECT_EQ(Check_User(printer.users, "user"), 0);
  // A long token must not match a name it merely begins with.
  EXPECT_EQ(Check_User(printer.users, "userA" + std::string(195, 'x')), 0);
  // Only the used slots count.
  UserTable none = printer.users;
  // Only the counter is cleared: the copied names stay behind it, and a lookup that ignored the
  // count would still find userA.
  none.count = 0;
  EXPECT_EQ(Check_User(none, "userA"), 0);
}

TEST_F(UserTableTest, RemoveClosesTheGapAndKeepsOrder) {
  start_capture();
  Remove_User(printer, "userA");
  EXPECT_EQ(captured(), "Delete User userA \n");
  EXPECT_EQ(printer.users.count, 2);
  EXPECT_EQ(listing(), "-UserList-\nuserB\nuserC\n");
}

TEST_F(UserTableTest, RemoveOfAbsentNameChangesNothing) {
  start_capture();
  Remove_User(printer, "userD");
  EXPECT_EQ(captured(), "Not register User in DB\n");
  EXPECT_EQ(printer.users.count, 3);
}

TEST_F(UserTableTest, EmptyTableSaysSoAndChecksFail) {
  start_capture();
  Remove_User(printer, "userA");
  Remove_User(printer, "userB");
  Remove_User(printer, "userC");
  captured();
  EXPECT_EQ(printer.users.count, 0);
  EXPECT_EQ(listing(), "-UserList-\nDon't have any User\n");
  EXPECT_EQ(Check_User(printer.users, "userA"), 0);
}

TEST_F(UserTableTest, RegisterAppendsOnceAndRefusesDuplicates) {
  start_capture();
  // userA is seeded and so refused; of the two kims only the first is added, taking the count from
  // 3 to 4.
  Register_User(printer, "userA");
  Register_User(printer, "kim");
  Register_User(printer, "kim");
  EXPECT_EQ(captured(), "Register Already!!\nComplete kim\nRegister Already!!\n");
  EXPECT_EQ(printer.users.count, 4);
  EXPECT_EQ(Check_User(printer.users, "kim"), 1);
}

TEST_F(UserTableTest, NameRegisteredAfterRemovalGoesLast) {
  start_capture();
  Remove_User(printer, "userB");
  Register_User(printer, "userB");
  captured();
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserC\nuserB\n");
}

TEST_F(UserTableTest, EmptyNameIsAName) {
  start_capture();
  Register_User(printer, "");
  EXPECT_EQ(captured(), "Complete \n");
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserB\nuserC\n\n");
  start_capture();
  Remove_User(printer, "");
  // The empty name falls between two spaces, one before and one after the name in the message.
  EXPECT_EQ(captured(), "Delete User  \n");
  EXPECT_EQ(printer.users.count, 3);
}

TEST_F(UserTableTest, HundredAndFirstUserIsRefused) {
  start_capture();
  // From 3 seeded users this adds u3 to u99, all different, so the 100 slots fill up with none
  // refused as a duplicate.
  for (int i = printer.users.count; i < kMaxUsers; ++i) {
    std::string name = "u";
    name += std::to_string(i);
    Register_User(printer, name);
  }
  captured();
  ASSERT_EQ(printer.users.count, kMaxUsers);
  start_capture();
  Register_User(printer, "late");
  EXPECT_EQ(captured(), "User list is full (100 users); remove a user first\n");
  EXPECT_EQ(printer.users.count, kMaxUsers);
  EXPECT_EQ(Check_User(printer.users, "late"), 0);
  // A duplicate is still reported as such on a full table.
  start_capture();
  Register_User(printer, "userA");
  EXPECT_EQ(captured(), "Register Already!!\n");
}

}  // namespace
