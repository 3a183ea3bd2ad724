// The sheet need line 7 of the status file shows for the first waiting
// job when its file changed since its last measure: the need measured
// latest under its name, never an older one.
#include <gtest/gtest.h>

#include "printdesk/waiting_sheets.h"
#include "printing/job_queue.h"
#include "state/printer.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

using WaitingSheetsChangeTest = EngineTest;

TEST_F(WaitingSheetsChangeTest, AFileChangedSinceShowsTheLatestNeedMeasured) {
  {
    MutexLock hold(printer.lock);
    push_Queue(printer, PrintRequest{"userA", "memo.txt"});
    push_Queue(printer, PrintRequest{"userB", "report.txt"});
  }
  WaitingSheets& sheets = status_file.sheets;
  // Three states of the waiting file, two of them measured: 3 sheets, then 5.
  write_file("report.txt", numbered_lines(25));
  ASSERT_TRUE(measure_waiting_jobs(printer, sheets));
  write_file("report.txt", numbered_lines(45));
  ASSERT_TRUE(measure_waiting_jobs(printer, sheets));
  EXPECT_EQ(known_sheet_need(sheets, "report.txt"), 5);
  // Rewritten once more, and no job thread has measured it yet.
  write_file("report.txt", numbered_lines(5));
  EXPECT_EQ(known_sheet_need(sheets, "report.txt"), 5);
}

}  // namespace
