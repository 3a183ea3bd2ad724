/*
 * Runs single admin command lines through Admin_Control and compares the console text, the result,
 * the user count and the stock with exact expectations. Each table case starts from a full stock
 * and three seeded users, so a refill there can only be refused or add nothing. The refill fixture
 * empties one stock first, which lets an amount typed on the line reach the paced refill.
 */
#include "admin/admin_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/user_table.h"
#include "state/printer.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

// Reads two hex digits and skips one separator per round, so "69 64" gives the bytes 0x69 and
// 0x64. The space ending each piece of a split literal keeps this stride of three across the join.
std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The two Korean messages as iconv -t CP949 gives them.
const std::string kLengthMessage = from_hex(
    "69 64 b4 c2 20 c3 d6 b4 eb 20 39 b1 db c0 da 20 2f 2f 20 b8 ed b7 c9 be "
    "ee b4 c2 20 c3 d6 b4 eb 20 31 39 b1 db c0 da 20 c0 d4 b4 cf b4 d9 ");
const std::string kAmountMessage = from_hex(
    "c3 e6 c0 fc be e7 c0 ba 20 34 c0 da b8 ae 20 c0 cc b3 bb b7 ce 20 c0 d4 "
    "b7 c2 c7 cf bc bc bf e4 ");

// Built from kLengthMessage, so it must stay below it: constants of one source file are
// initialized in the order they are defined.
const std::string kTooLong = "Input Again!\n" + kLengthMessage + "\n";
const std::string kSeededList = "-UserList-\nuserA\nuserB\nuserC\n";
// Both free amounts are zero because the table cases run on a full printer.
const std::string kFullStockExceed =
    "*******Exceed Full Amount of Charging*******\n"
    "Able to charge amount of Paper : 0.000000\n"
    "Able to charge amount of Ink : 0.000000\n"
    "****************************************\n";
// A refill of zero takes no pause, so the start and end times are the same second; only the start
// line ends in " -".
const std::string kZeroRefill =
    "Start Charging Time\n2026 - 12 - 22 - 10 - 15 - 0 -\n"
    "Complete Charging Time\n2026 - 12 - 22 - 10 - 15 - 0\n"
    "Now Amount of Paper : 100.000000\nNow Amount of Ink : 300000.000000\n";

struct AdminCase {
  std::string line;
  std::string output;
  int result;
  int users_after;
};

// GoogleTest finds this by overload lookup when it prints a parameter. Cutting the line to 24
// characters keeps the 5000-character case from flooding the output.
void PrintTo(const AdminCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.line.substr(0, 24));
}

class AdminControlTest : public EngineTest, public testing::WithParamInterface<AdminCase> {
 protected:
  // The seeding gives the count of 3 that users_after is measured from: a registration makes it 4,
  // a deletion 2.
  void SetUp() override {
    EngineTest::SetUp();
    seed_users(printer.users);
  }
};

TEST_P(AdminControlTest, LineGivesExactOutputAndResult) {
  const AdminCase& c = GetParam();
  start_capture();
  int result = Admin_Control(printer, c.line);
  EXPECT_EQ(captured(), c.output);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(printer.users.count, c.users_after);
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
}

// Only a line read as exactly "5" gives result 0. The case with an embedded NUL needs its explicit
// length of 10, or the string would stop at the "5" and test nothing new. "Admin Show UserList" is
// exactly 19 characters, so one trailing space already makes it too long. A missing or non-numeric
// amount counts as 0, while 3e9 is a number but lies beyond int.
INSTANTIATE_TEST_SUITE_P(
    Commands, AdminControlTest,
    testing::Values(
        AdminCase{"5", "", 0, 3},
        AdminCase{" 5", "Input Again\n", 1, 3},
        AdminCase{"5 ", "Input Again\n", 1, 3},
        AdminCase{std::string("5\0trailing", 10), "", 0, 3},
        AdminCase{"", "Input Again\n", 1, 3},
        AdminCase{"Admin Show UserList", kSeededList, 1, 3},
        AdminCase{"Admin show UserList", "Input Again\n", 1, 3},
        AdminCase{"Admin Show UserList ", kTooLong, 1, 3},
        AdminCase{"Admin Show UserLis", "Input Again\n", 1, 3},
        // 19 characters are read; 20 are refused before anything is done.
        AdminCase{"Admin Reg abcdefghi", "Complete abcdefghi\n", 1, 4},
        AdminCase{"Admin Reg abcdefghij", kTooLong, 1, 3},
        AdminCase{std::string(5000, 'A'), kTooLong, 1, 3},
        AdminCase{"Admin Reg userA", "Register Already!!\n", 1, 3},
        AdminCase{"Admin Del userB", "Delete User userB \n", 1, 2},
        AdminCase{"Admin Del ", "Not register User in DB\n", 1, 3},
        AdminCase{"Admin Del", "Input Again\n", 1, 3},
        AdminCase{"admin Del userB", "Input Again\n", 1, 3},
        // Amounts: at most 4 characters after the prefix.
        AdminCase{"Admin A4 12345", kAmountMessage + "\n", 1, 3},
        AdminCase{"Admin ink 12345", kAmountMessage + "\n", 1, 3},
        AdminCase{"Admin A4 1000", kFullStockExceed, 1, 3},
        AdminCase{"Admin ink 3e5", kFullStockExceed, 1, 3},
        AdminCase{"Admin ink ", kZeroRefill, 1, 3},
        AdminCase{"Admin A4 abc", kZeroRefill, 1, 3},
        AdminCase{"Admin A4 -0", kZeroRefill, 1, 3},
        AdminCase{"Admin A4 2.5", "Input is wrong!!\n", 1, 3},
        AdminCase{"Admin A4 -1", "Input is wrong!!\n", 1, 3},
        AdminCase{"Admin ink inf", "Input is wrong!!\n", 1, 3},
        AdminCase{"Admin ink nan", "Input is wrong!!\n", 1, 3},
        AdminCase{"Admin ink 3e9", "Input is wrong!!\n", 1, 3},
        AdminCase{"Admin a4 10", "Input Again\n", 1, 3},
        AdminCase{"Admin Ink 10", "Input Again\n", 1, 3}));

using AdminRefillTest = EngineTest;

// "3e5" fits the four-character limit yet means 300000 units; at 100 a step that is 3000 pauses of
// 1000 ms.
TEST_F(AdminRefillTest, ExponentAmountRefillsEmptyInkInThousandsOfSteps) {
  printer.Real_Ink_paper[1] = 0.0;
  start_capture();
  EXPECT_EQ(Admin_Control(printer, "Admin ink 3e5"), 1);
  std::string out = captured();
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
  EXPECT_EQ(fake::sleeps(), std::vector<int>(3000, 1000));
  EXPECT_NE(out.find("Now Amount of Ink : 300000.000000\n"), std::string::npos);
}

// The leading zero fills the fourth character and is not read as octal: "0100" adds 100 sheets, in
// 10 steps of 10.
TEST_F(AdminRefillTest, FourDigitPaperAmountReachesTheEngine) {
  printer.Real_Ink_paper[0] = 0.0;
  start_capture();
  Admin_Control(printer, "Admin A4 0100");
  captured();
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(fake::sleeps(), std::vector<int>(10, 1000));
}

}  // namespace
