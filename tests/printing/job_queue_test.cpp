/*
 * Drives the print queue straight through the fixture's printer and reads its parallel arrays,
 * where one index holds a job's user and file name and arraysize alone tells which rows are live.
 */
#include "printing/job_queue.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

using JobQueueTest = EngineTest;

TEST_F(JobQueueTest, HoldsFiveJobsInOrderAndRefusesTheSixth) {
  for (int i = 0; i < kQueueRows; ++i) {
    EXPECT_EQ(push_Queue(printer, PrintRequest{"user" + std::to_string(i), "f" + std::to_string(i)}), 1);
  }
  // With i running 0 to 4 all five rows are taken, so this push returns 0 and must leave the count
  // and rows unchanged.
  EXPECT_EQ(push_Queue(printer, PrintRequest{"late", "late.txt"}), 0);
  EXPECT_EQ(printer.arraysize, 5);
  EXPECT_EQ(printer.userarray[4], "user4");
  EXPECT_EQ(printer.contentarray[0], "f0");
}

TEST_F(JobQueueTest, PopShiftsRowsAndLeavesTheVacatedRow) {
  push_Queue(printer, PrintRequest{"a", "a.txt"});
  push_Queue(printer, PrintRequest{"b", "b.txt"});
  push_Queue(printer, PrintRequest{"c", "c.txt"});
  pop_Queue(printer);
  EXPECT_EQ(printer.arraysize, 2);
  EXPECT_EQ(printer.userarray[0], "b");
  EXPECT_EQ(printer.contentarray[1], "c.txt");
  EXPECT_EQ(printer.userarray[2], "c");  // the former row 2 is still there
  // Rows now read b, c, c with a count of 2; the next pop moves c into row 0, and the last only
  // empties the count.
  pop_Queue(printer);
  pop_Queue(printer);
  EXPECT_EQ(printer.arraysize, 0);
  EXPECT_EQ(printer.userarray[0], "c");  // row 0 names the job removed last
  EXPECT_EQ(printer.contentarray[0], "c.txt");
}

TEST_F(JobQueueTest, NamesAreCarriedWhole) {
  push_Queue(printer, PrintRequest{"userA", "quarterly-report-for-the-board.txt"});
  EXPECT_EQ(printer.contentarray[0], "quarterly-report-for-the-board.txt");
}

TEST_F(JobQueueTest, OverflowMessageEndsItsLine) {
  // Capture has to begin before the write, or the message would be missed.
  start_capture();
  write_overflow(printer);
  EXPECT_EQ(captured(), "OverFlow!\n");
}

}  // namespace
