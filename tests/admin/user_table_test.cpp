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
    seed_users(slots_, count_);
  }
  std::string listing() {
    start_capture();
    Open_UserList(slots_, count_);
    return captured();
  }
  UserSlots slots_;
  int count_ = 0;
};

TEST_F(UserTableTest, SeededTableListsThreeUsersInOrder) {
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserB\nuserC\n");
}

TEST_F(UserTableTest, CheckUserMatchesWholeNamesOnly) {
  EXPECT_EQ(Check_User(slots_, "userB", count_), 1);
  EXPECT_EQ(Check_UserName, 1);
  EXPECT_EQ(Check_User(slots_, "userb", count_), 0);
  EXPECT_EQ(Check_UserName, 0);
  EXPECT_EQ(Check_User(slots_, "user", count_), 0);
  // A long token must not match a name it merely begins with.
  EXPECT_EQ(Check_User(slots_, "userA" + std::string(195, 'x'), count_), 0);
  int none = 0;
  EXPECT_EQ(Check_User(slots_, "userA", none), 0);
}

TEST_F(UserTableTest, RemoveClosesTheGapAndKeepsOrder) {
  start_capture();
  Remove_User(slots_, "userA", count_);
  EXPECT_EQ(captured(), "Delete User userA \n");
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(listing(), "-UserList-\nuserB\nuserC\n");
}

TEST_F(UserTableTest, RemoveOfAbsentNameChangesNothing) {
  start_capture();
  Remove_User(slots_, "userD", count_);
  EXPECT_EQ(captured(), "Not register User in DB\n");
  EXPECT_EQ(count_, 3);
}

TEST_F(UserTableTest, EmptyTableSaysSoAndChecksFail) {
  start_capture();
  Remove_User(slots_, "userA", count_);
  Remove_User(slots_, "userB", count_);
  Remove_User(slots_, "userC", count_);
  captured();
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(listing(), "-UserList-\nDon't have any User\n");
  EXPECT_EQ(Check_User(slots_, "userA", count_), 0);
}

TEST_F(UserTableTest, RegisterAppendsOnceAndRefusesDuplicates) {
  start_capture();
  Register_User(slots_, "userA", count_);
  Register_User(slots_, "kim", count_);
  Register_User(slots_, "kim", count_);
  EXPECT_EQ(captured(), "Register Already!!\nComplete kim\nRegister Already!!\n");
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(Check_User(slots_, "kim", count_), 1);
}

TEST_F(UserTableTest, NameRegisteredAfterRemovalGoesLast) {
  start_capture();
  Remove_User(slots_, "userB", count_);
  Register_User(slots_, "userB", count_);
  captured();
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserC\nuserB\n");
}

TEST_F(UserTableTest, EmptyNameIsAName) {
  start_capture();
  Register_User(slots_, "", count_);
  EXPECT_EQ(captured(), "Complete \n");
  EXPECT_EQ(listing(), "-UserList-\nuserA\nuserB\nuserC\n\n");
  start_capture();
  Remove_User(slots_, "", count_);
  EXPECT_EQ(captured(), "Delete User  \n");
  EXPECT_EQ(count_, 3);
}

TEST_F(UserTableTest, HundredAndFirstUserIsRefused) {
  start_capture();
  for (int i = count_; i < kMaxUsers; ++i) {
    std::string name = "u";
    name += std::to_string(i);
    Register_User(slots_, name, count_);
  }
  captured();
  ASSERT_EQ(count_, kMaxUsers);
  start_capture();
  Register_User(slots_, "late", count_);
  EXPECT_EQ(captured(), "User list is full (100 users); remove a user first\n");
  EXPECT_EQ(count_, kMaxUsers);
  EXPECT_EQ(Check_User(slots_, "late", count_), 0);
  // A duplicate is still reported as such on a full table.
  start_capture();
  Register_User(slots_, "userA", count_);
  EXPECT_EQ(captured(), "Register Already!!\n");
}

}  // namespace
