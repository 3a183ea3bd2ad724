/*
 * Sends print requests into a program's job thread, directly or through Print_Control, and checks
 * the console text, the output files and the printer's queue and flags. The shared printer decides
 * the path: with worker_running false the request becomes the worker and prints at once; with it
 * true the request only joins the queue and is told its place, or is refused when the queue is
 * full. Jobs run inline unless a test sets another thread mode, so results can be read as soon as
 * the call returns. The handover test uses real threads and has to wait for them before it
 * inspects the printer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/user_table.h"
#include "basic/job_thread.h"
#include "console/print_control.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"
#include "support/engine_programs.h"

using namespace printdesk;

namespace {

// Both programs' job threads, which must agree on what the user is told.
class JobThreadTest : public EngineTest, public testing::WithParamInterface<EngineProgram> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fake::set_thread_mode(fake::ThreadMode::kInline);
    program(GetParam());
  }
  // A worker that is busy with `queued` jobs.
  void busy_worker(int queued) {
    // No thread stands behind this flag, so nothing drains the queue and the counts stay exactly
    // as the test set them up.
    printer.worker_running = true;
    for (int i = 0; i < queued; ++i) push_Queue(printer, PrintRequest{"userC", "memo.txt"});
  }
  std::string request(const std::string& user, const std::string& file) {
    start_capture();
    program(GetParam()).job_thread(printer, PrintRequest{user, file});
    return captured();
  }
};

TEST_P(JobThreadTest, FirstRequestBecomesTheWorkerAndPrints) {
  write_file("memo.txt", numbered_lines(3));
  EXPECT_EQ(request("userA", "memo.txt"), "");
  EXPECT_EQ(read_file("20261222101500.txt"), numbered_lines(3) + "2026-12-22 10:15:00\n");
  EXPECT_FALSE(printer.worker_running);
  EXPECT_EQ(file_exists(kStatusFileName), GetParam().writes_status);
}

TEST_P(JobThreadTest, LaterRequestIsToldHowManyJobsAreAhead) {
  busy_worker(1);
  // The number counts the jobs ahead, not the request's own: one is queued, so the answer is 1
  // while arraysize becomes 2. The absent file draws no message, because no worker has come to
  // this job yet.
  EXPECT_EQ(request("userB", "missing.txt"), "Waiting Number is 1\n");
  EXPECT_EQ(printer.arraysize, 2);
  EXPECT_EQ(printer.userarray[1], "userB");
  EXPECT_EQ(printer.contentarray[1], "missing.txt");
}

TEST_P(JobThreadTest, SixthJobOverflowsWithoutAWaitingNumber) {
  busy_worker(5);
  EXPECT_EQ(request("userB", "memo.txt"), "OverFlow!\n");
  // The queue holds five jobs. A refused request leaves the count and the last slot, index 4, as
  // they were.
  EXPECT_EQ(printer.arraysize, 5);
  EXPECT_EQ(printer.userarray[4], "userC");
}

// A request that comes while the worker hands over: held after removing its
// last job, before it looks at the queue again, the worker must find the new
// job and print it (the request waits behind nothing: number 0); held after
// it found the queue empty, it has given up the worker role, so the request
// becomes the worker and prints its job itself. Either way the job prints.
TEST_P(JobThreadTest, RequestWhileTheWorkerHandsOverIsPrinted) {
  using platform::PausePoint;
  struct Row {
    PausePoint worker_held_at;
    std::string told;
  };
  const Row rows[] = {
      {PausePoint::kWorkerBeforeEmptyTest, "Waiting Number is 0\n"},
      {PausePoint::kWorkerFoundQueueEmpty, ""},
  };
  fake::set_thread_mode(fake::ThreadMode::kReal);
  write_file("first.txt", "first\n");
  write_file("late.txt", "late\n");
  for (const Row& row : rows) {
    // Both rows expect the same two file names, so the second must start with an idle printer and
    // no output left over, or its names would get other suffixes.
    fresh_printer();
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    fake::hold_at(row.worker_held_at);
    ASSERT_TRUE(start_job_thread(printer, PrintRequest{"userA", "first.txt"},
                                 program(GetParam()).job_thread));
    bool held = fake::wait_until_held(row.worker_held_at);
    std::string told = held ? request("userB", "late.txt") : "";
    // Release and wait come before the assertion on held, which would leave the test at once and
    // could leave a worker still using the printer.
    fake::release(row.worker_held_at);
    wait_for_job_threads(printer);
    ASSERT_TRUE(held) << "the worker never came to its pause point";

    EXPECT_EQ(told, row.told);
    // Both jobs have one page and so no pause between pages; they share the second 10:15:00 and
    // the later one gets the suffix -1. It is listed first because '-' sorts before '.'.
    EXPECT_EQ(output_files(), (std::vector<std::string>{"20261222101500-1.txt",
                                                         "20261222101500.txt"}));
    EXPECT_EQ(read_file("20261222101500.txt"), "first\n2026-12-22 10:15:00\n");
    EXPECT_EQ(read_file("20261222101500-1.txt"), "late\n2026-12-22 10:15:00\n");
    EXPECT_EQ(printer.arraysize, 0);
    EXPECT_FALSE(printer.worker_running);
  }
}

TEST_P(JobThreadTest, StatusFileOnlyFromPrintdesk) {
  busy_worker(1);
  write_file("report.txt", numbered_lines(25));
  request("userB", "report.txt");
  if (GetParam().writes_status) {
    // The stock is still the full 100 sheets and 300000 ink, since the request was only queued.
    // The 3 after userB is its sheet count: 25 lines at ten a sheet.
    EXPECT_EQ(read_file(kStatusFileName), "100\n300000\nuserC\n0\n0\nuserB\n3\n");
  } else {
    EXPECT_FALSE(file_exists(kStatusFileName));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, JobThreadTest,
    testing::ValuesIn(kEnginePrograms));

class PrintControlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    seed_users(printer.users);
    fake::set_thread_mode(fake::ThreadMode::kInline);
  }
  std::string control(const std::string& user, const std::string& file) {
    start_capture();
    // With inline threads the job has already run when Print_Control returns, so the captured text
    // holds the job's messages too.
    Print_Control(printer, PrintRequest{user, file}, program(kEnginePrograms[0]).job_thread);
    return captured();
  }
};

TEST_F(PrintControlTest, ControlRequestsNeedBothWordsExactly) {
  printer.print_num = 0;
  EXPECT_EQ(control("return", "main"), "");
  EXPECT_EQ(printer.print_num, 1);
  printer.print_num = 0;
  // A near miss is no control request; it is taken as a print request, and neither "return" nor
  // "stop" is a registered user here.
  EXPECT_EQ(control("return", "mains"), "Not exist User\n");
  EXPECT_EQ(control("stop", "printer"), "Not exist User\n");
  EXPECT_EQ(printer.print_num, 0);
}

TEST_F(PrintControlTest, StopWhileIdleSaysSoAndChangesNoFlag) {
  EXPECT_EQ(control("stop", "print"), "Not exist printing file.\n");
  EXPECT_EQ(printer.Stop_Signal, 0);
}

TEST_F(PrintControlTest, StopWhilePrintingSetsTheSignalSilently) {
  // Only the flag is set and no worker runs, so nothing clears Stop_Signal again before it is
  // checked.
  printer.printing = 1;
  EXPECT_EQ(control("stop", "print"), "");
  EXPECT_EQ(printer.Stop_Signal, 1);
}

TEST_F(PrintControlTest, UserNamedStopAskingForPrintStopsInstead) {
  Register_User(printer, "stop");
  write_file("print", "x\n");
  // The control words win over the user table: although the user and the file both exist, the pair
  // is taken as a stop request.
  EXPECT_EQ(control("stop", "print"), "Not exist printing file.\n");
  EXPECT_TRUE(output_files().empty());
}

TEST_F(PrintControlTest, UnknownOrTruncatedUserIsRefused) {
  EXPECT_EQ(control("userD", "memo.txt"), "Not exist User\n");
  // This name has 200 characters and begins with the registered userA, so a comparison of the
  // beginning alone would wrongly accept it.
  EXPECT_EQ(control("userA" + std::string(195, 'x'), "memo.txt"), "Not exist User\n");
  EXPECT_EQ(printer.arraysize, 0);
}

TEST_F(PrintControlTest, RegisteredUserPrintsALongFileName) {
  write_file("quarterly-report.txt", "figures\n");
  EXPECT_EQ(control("userA", "quarterly-report.txt"), "");
  EXPECT_EQ(read_file("20261222101500.txt"), "figures\n2026-12-22 10:15:00\n");
  // The job is finished by now, but its name can still be read: removing the last job lowers the
  // count without clearing the slot.
  EXPECT_EQ(printer.contentarray[0], "quarterly-report.txt");
}

TEST_F(PrintControlTest, ThreadThatCannotStartQueuesNothing) {
  fake::set_thread_mode(fake::ThreadMode::kFail);
  write_file("memo.txt", "x\n");
  EXPECT_EQ(control("userA", "memo.txt"),
            "Cannot start a print job for memo.txt now; nothing is queued, "
            "please ask again\n");
  // A failed start must undo the worker role and the thread count as well as the job. Otherwise
  // later requests would queue behind a worker that does not exist, and waiting for the threads
  // would not end.
  EXPECT_EQ(printer.arraysize, 0);
  EXPECT_FALSE(printer.worker_running);
  EXPECT_EQ(printer.job_threads_alive, 0);
  EXPECT_TRUE(output_files().empty());
  wait_for_job_threads(printer);  // returns at once: nothing is left running
}

}  // namespace
