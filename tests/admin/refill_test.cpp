/*
 * Drives Refill_ink_paper on the fake platform, where pauses are recorded and time is simulated,
 * and checks its arithmetic, pacing and messages. The refill helper passes a paper and ink request
 * and returns the text said, while watch_stock samples the stock at each pause. Together they show
 * that a step's stock is added before its pause, that late sleeps are made up for but a long stall
 * is not, and that a refused request leaves the stock alone.
 */
#include "admin/refill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "state/printer.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

// Negative zero passes because it compares equal to zero. The upper edge is INT_MAX itself:
// 2147483647 is accepted and 2147483648 is not.
TEST(RefillAmount, OnlyWholeNumbersInIntRangeAreValid) {
  struct Row {
    double amount;
    bool valid;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {0.0, true},           {-0.0, true},         {1.0, true},
      {2147483647.0, true},  {2147483648.0, false}, {-1.0, false},
      {0.5, false},          {2.5, false},          {1e300, false},
      {std::nan(""), false}, {inf, false},          {-inf, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(is_valid_refill_amount(row.amount), row.valid) << row.amount;
  }
}

class RefillTest : public EngineTest {
 protected:
  // From now on, the stock at every pause the refill takes.
  void watch_stock() {
    // The hook takes printer.lock itself, so it relies on the refill having released the lock
    // before it pauses.
    fake::on_sleep([this](int) {
      MutexLock hold(printer.lock);
      stock_at_pauses_.push_back({printer.Real_Ink_paper[0], printer.Real_Ink_paper[1]});
    });
  }
  std::vector<std::pair<double, double>> stock_at_pauses_;
  // Checks after every call that the request array was set back to zero, which therefore holds for
  // refused requests as well as for completed ones.
  std::string refill(double paper, double ink) {
    double request[2] = {paper, ink};
    start_capture();
    Refill_ink_paper(printer, request);
    EXPECT_EQ(request[0], 0.0);
    EXPECT_EQ(request[1], 0.0);
    return captured();
  }
};

// Each step adds its part, then pauses: the stock grows by the step.
TEST_F(RefillTest, PaperIsPacedTenSheetsASecondWithProportionalRemainder) {
  // 27 sheets split into steps of 10, 10 and 7, and the last pause is 7/10 of a second. The 2700
  // ms in all move the clock's seconds from 0 to 2.
  printer.Real_Ink_paper[0] = 73.0;
  watch_stock();
  EXPECT_EQ(refill(27, 0),
            "Start Charging Time\n2026 - 12 - 22 - 10 - 15 - 0 -\n"
            "Complete Charging Time\n2026 - 12 - 22 - 10 - 15 - 2\n"
            "Now Amount of Paper : 100.000000\n"
            "Now Amount of Ink : 300000.000000\n");
  EXPECT_EQ(fake::sleeps(), (std::vector<int>{1000, 1000, 700}));
  EXPECT_EQ(stock_at_pauses_, (std::vector<std::pair<double, double>>{
                                  {83, 300000}, {93, 300000}, {100, 300000}}));
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(fake::calls_under_lock(), 0);
}

// 9999 units are 99 full steps of 100 and a last one of 99, whose pause is 990 ms.
TEST_F(RefillTest, InkIsPacedHundredUnitsASecond) {
  printer.Real_Ink_paper[1] = 0.0;
  watch_stock();
  refill(0, 9999);
  std::vector<int> expected(99, 1000);
  expected.push_back(990);
  EXPECT_EQ(fake::sleeps(), expected);
  std::vector<std::pair<double, double>> stock;
  for (int step = 1; step <= 99; ++step) stock.push_back({100, step * 100.0});
  stock.push_back({100, 9999});
  EXPECT_EQ(stock_at_pauses_, stock);
  EXPECT_EQ(printer.Real_Ink_paper[1], 9999.0);
  EXPECT_EQ(fake::calls_under_lock(), 0);
}

// With 27 sheets and 5 ms of oversleep, the first pause ends at 1005 ms, so the second is 995 to
// meet 2000. It ends at 2005, and the third is 695 to meet 2700, giving 2705 in all. The error
// never adds up, even over 3000 steps.
TEST_F(RefillTest, StepsKeepToTheirScheduleWhenSleepsRunLong) {
  // Each sleep ends late by the oversleep; the next one is shortened by it,
  // so a refill ends one oversleep after its whole time, never many.
  struct Row {
    double paper_at;
    double ink_at;
    double paper;
    double ink;
    int oversleep;
    std::vector<int> head;  // the first sleeps
    std::size_t count;
    long long elapsed;
  };
  const Row rows[] = {
      {73, 300000, 27, 0, 5, {1000, 995, 695}, 3, 2705},
      {100, 298000, 0, 2000, 3, {1000, 997, 997}, 20, 20003},
      {100, 0, 0, 300000, 2, {1000, 998, 998}, 3000, 3000002},
      {100, 0, 0, 150, 7, {1000, 493}, 2, 1507},
  };
  for (const Row& row : rows) {
    // Installed anew for each row, before the oversleep is set, because the sleeps and the elapsed
    // time are compared as that row's alone.
    fake::install();
    fake::set_oversleep_ms(row.oversleep);
    printer.Real_Ink_paper[0] = row.paper_at;
    printer.Real_Ink_paper[1] = row.ink_at;
    refill(row.paper, row.ink);
    std::vector<int> sleeps = fake::sleeps();
    // Must stop the test on a mismatch, since the range below would run past the end of a shorter
    // list.
    ASSERT_EQ(sleeps.size(), row.count) << row.ink;
    EXPECT_EQ(std::vector<int>(sleeps.begin(), sleeps.begin() + row.head.size()),
              row.head);
    EXPECT_EQ(fake::elapsed(), row.elapsed) << row.paper << " " << row.ink;
  }
}

// 50 sheets take five steps of a second, and the stall adds its 5000 ms once, hence 10000. Keeping
// to the old schedule would instead shorten the later pauses.
TEST_F(RefillTest, AfterAStallTheStepsGoOnAtTheirPaceNotAllAtOnce) {
  // The process is stopped for five seconds in the second step's pause: the
  // steps after it still take their second each, from when it goes on.
  printer.Real_Ink_paper[0] = 50.0;
  int pauses = 0;
  fake::on_sleep([&pauses](int) {
    if (++pauses == 2) fake::stall_ms(5000);
  });
  refill(50, 0);
  // The hook refers to the local pauses counter, so it is removed before that counter goes away.
  fake::on_sleep(nullptr);
  EXPECT_EQ(fake::sleeps(), (std::vector<int>{1000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(fake::elapsed(), 10000);
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
}

// One sheet or one unit too many is enough: 28 against 27 free, 1001 against 1000. Both free
// amounts are shown although only one kind was asked for.
TEST_F(RefillTest, OverCapacityShowsBothFreeAmountsAndChangesNothing) {
  printer.Real_Ink_paper[0] = 73.0;
  printer.Real_Ink_paper[1] = 299000.0;
  EXPECT_EQ(refill(28, 0),
            "*******Exceed Full Amount of Charging*******\n"
            "Able to charge amount of Paper : 27.000000\n"
            "Able to charge amount of Ink : 1000.000000\n"
            "****************************************\n");
  // The first 45 characters are the heading line with its newline.
  EXPECT_EQ(refill(0, 1001).substr(0, 45),
            "*******Exceed Full Amount of Charging*******\n");
  EXPECT_EQ(printer.Real_Ink_paper[0], 73.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 299000.0);
  EXPECT_TRUE(fake::sleeps().empty());
}

TEST_F(RefillTest, ExactlyToCapacityIsAllowed) {
  printer.Real_Ink_paper[1] = 299000.0;
  refill(0, 1000);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
}

// The paper is full here, so 2.5 would also exceed the capacity; the message shows that validity
// is tested first.
TEST_F(RefillTest, InvalidAmountIsRefusedBeforeTheCapacityTest) {
  EXPECT_EQ(refill(2.5, 0), "Input is wrong!!\n");
  EXPECT_EQ(refill(0, -5), "Input is wrong!!\n");
  EXPECT_EQ(refill(std::nan(""), 0), "Input is wrong!!\n");
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_TRUE(fake::sleeps().empty());
}

TEST_F(RefillTest, UnreadableClockIsReportedAndTheRefillStillHappens) {
  printer.Real_Ink_paper[0] = 90.0;
  fake::set_clock_fails(true);
  std::string out = refill(10, 0);
  EXPECT_EQ(out,
            "Start Charging Time\n(the local time cannot be read)\n"
            "Complete Charging Time\n(the local time cannot be read)\n"
            "Now Amount of Paper : 100.000000\n"
            "Now Amount of Ink : 300000.000000\n");
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
}

}  // namespace
