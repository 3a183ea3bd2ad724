#include "printing/job_queue.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

using JobQueueTest = EngineTest;

TEST_F(JobQueueTest, HoldsFiveJobsInOrderAndRefusesTheSixth) {
  for (int i = 0; i < kQueueRows; ++i) {
    EXPECT_EQ(push_Queue("user" + std::to_string(i), "f" + std::to_string(i)), 1);
  }
  EXPECT_EQ(push_Queue("late", "late.txt"), 0);
  EXPECT_EQ(arraysize, 5);
  EXPECT_EQ(userarray[4], "user4");
  EXPECT_EQ(contentarray[0], "f0");
}

TEST_F(JobQueueTest, PopShiftsRowsAndLeavesTheVacatedRow) {
  push_Queue("a", "a.txt");
  push_Queue("b", "b.txt");
  push_Queue("c", "c.txt");
  pop_Queue();
  EXPECT_EQ(arraysize, 2);
  EXPECT_EQ(userarray[0], "b");
  EXPECT_EQ(contentarray[1], "c.txt");
  EXPECT_EQ(userarray[2], "c");  // the former row 2 is still there
  pop_Queue();
  pop_Queue();
  EXPECT_EQ(arraysize, 0);
  EXPECT_EQ(userarray[0], "c");  // row 0 names the job removed last
  EXPECT_EQ(contentarray[0], "c.txt");
}

TEST_F(JobQueueTest, NamesAreCarriedWhole) {
  push_Queue("userA", "quarterly-report-for-the-board.txt");
  EXPECT_EQ(contentarray[0], "quarterly-report-for-the-board.txt");
}

TEST_F(JobQueueTest, OverflowMessageEndsItsLine) {
  start_capture();
  write_overflow();
  EXPECT_EQ(captured(), "OverFlow!\n");
}

}  // namespace
