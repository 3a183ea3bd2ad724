/*
 * Checks the text that Screen_Interface writes from the shared printer state: the queue, the stock
 * in Real_Ink_paper, and the printing and stop flags. Some tests fill the queue with push_Queue
 * and call it directly; others install it as report_state_change, set worker_running and run
 * print() on the test's own thread, so the file holds what the last report saw. The expected text
 * comes from status(), and the fake functions bring in failures and act during the printer's
 * pauses.
 */
#include "printing/status_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "state/printer_state.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"

namespace {

using StatusFileTest = EngineTest;

// Paper and ink are given as text, so a test states the exact digits expected in the file.
std::string status(const std::string& paper, const std::string& ink,
                   const std::string& head, int printing_flag, int stop,
                   const std::string& next, int sheets) {
  return paper + "\n" + ink + "\n" + head + "\n" + std::to_string(printing_flag) +
         "\n" + std::to_string(stop) + "\n" + next + "\n" +
         std::to_string(sheets) + "\n";
}

TEST_F(StatusFileTest, BeforeAnyJobTheHeadIsEmpty) {
  Screen_Interface();
  EXPECT_EQ(read_file(kStatusFileName), status("100", "300000", "", 0, 0, "notexist", 0));
}

// The head user is named as soon as the job is queued, with the printing flag still 0. That job is
// not also counted as the next one.
TEST_F(StatusFileTest, FirstQueuedJobIsShownBeforeItsAdmission) {
  push_Queue("userA", "memo.txt");
  Screen_Interface();
  EXPECT_EQ(read_file(kStatusFileName),
            status("100", "300000", "userA", 0, 0, "notexist", 0));
}

// The next job is the second in the queue, and its 25 lines need 3 sheets; userC is not shown.
// Stock is cut to whole numbers, not rounded: 42.7 gives 42 and 1234.9 gives 1234.
TEST_F(StatusFileTest, NextWaitingJobAndItsSheetNeed) {
  write_file("report.txt", numbered_lines(25));
  push_Queue("userA", "memo.txt");
  push_Queue("userB", "report.txt");
  push_Queue("userC", "other.txt");
  printing = 1;
  Real_Ink_paper[0] = 42.7;
  Real_Ink_paper[1] = 1234.9;
  Screen_Interface();
  EXPECT_EQ(read_file(kStatusFileName), status("42", "1234", "userA", 1, 0, "userB", 3));
}

TEST_F(StatusFileTest, WaitingJobWithoutAFileNeedsNoSheets) {
  push_Queue("userA", "memo.txt");
  push_Queue("userB", "missing.txt");
  Screen_Interface();
  EXPECT_EQ(read_file(kStatusFileName),
            status("100", "300000", "userA", 0, 0, "userB", 0));
}

TEST_F(StatusFileTest, LastWriteOfARunKeepsItsJobAndFlags) {
  write_file("memo.txt", numbered_lines(3));
  report_state_change = Screen_Interface;
  push_Queue("userA", "memo.txt");
  worker_running = true;
  print();
  // Three lines cost one sheet and 21 ink, so 300000 becomes 299979. print() clears the printing
  // flag without another report, which is why the file still says 1.
  EXPECT_EQ(read_file(kStatusFileName), status("99", "299979", "userA", 1, 0, "notexist", 0));
  EXPECT_EQ(printing, 0);
}

TEST_F(StatusFileTest, AfterAStopTheStopFlagShowsBetweenJobs) {
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", numbered_lines(3));
  // Static, so that the lambda below can reach it without a capture; cleared because it outlives
  // one run of the test.
  static std::vector<std::string> writes;
  writes.clear();
  report_state_change = [] {
    Screen_Interface();
    writes.push_back(read_file(kStatusFileName));
  };
  // Runs inside print() at the letter's pause, so the stop arrives after its first page. It takes
  // the lock itself, so print() must not hold it while it sleeps.
  fake::on_sleep([](int) {
    MutexLock hold(printer_state_lock);
    Stop_Signal = 1;
  });
  push_Queue("userA", "letter.txt");
  push_Queue("userB", "memo.txt");
  push_Queue("userC", "memo.txt");
  worker_running = true;
  print();
  // The stopped letter used one sheet and the 71 characters of its page 1.
  ASSERT_EQ(writes.size(), 3u);
  // 300000 less 71 is 299929. The same stock in writes[2] shows that userB's memo used nothing
  // while the stop flag was up.
  EXPECT_EQ(writes[0], status("99", "299929", "userB", 1, 1, "userC", 1));
  EXPECT_EQ(writes[2], status("99", "299929", "userC", 1, 1, "notexist", 0));
}

TEST_F(StatusFileTest, UnwritableStatusFileIsSkipped) {
  // A file cannot be renamed over a directory, so this write fails at the replacing step; the
  // second half fails at the open instead.
  std::filesystem::create_directory(kStatusFileName);
  push_Queue("userA", "memo.txt");
  Screen_Interface();
  EXPECT_TRUE(std::filesystem::is_directory(kStatusFileName));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  std::filesystem::remove(kStatusFileName);
  fake::fail_open_of("Screen_Interface", EROFS);
  Screen_Interface();
  EXPECT_FALSE(file_exists(kStatusFileName));
}

TEST_F(StatusFileTest, PrintingGoesOnWhenTheStatusFileCannotBeReplaced) {
  write_file("memo.txt", "x\n");
  fake::fail_rename_to(kStatusFileName, EACCES);
  report_state_change = Screen_Interface;
  push_Queue("userA", "memo.txt");
  worker_running = true;
  print();
  EXPECT_EQ(output_files().size(), 1u);
  EXPECT_FALSE(file_exists(kStatusFileName));
}

TEST_F(StatusFileTest, ConcurrentRewritesNeverMixAndTheLastOneStays) {
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      std::string text = read_file(kStatusFileName);
      // A whole status has seven newlines, so another count means a mixed or partial file. Empty
      // text is passed over, as the first write may not have happened yet.
      if (!text.empty() && std::count(text.begin(), text.end(), '\n') != 7) ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([w] {
      for (int i = 0; i < 200; ++i) {
        {
          // The block releases the lock before Screen_Interface is called, so the four threads'
          // 800 rewrites can overlap.
          MutexLock hold(printer_state_lock);
          Real_Ink_paper[1] = 1000.0 * w + i;
        }
        Screen_Interface();
      }
    });
  }
  for (std::thread& t : writers) t.join();
  {
    MutexLock hold(printer_state_lock);
    Real_Ink_paper[1] = 7.0;
  }
  Screen_Interface();
  // Must come before the join, or the reader would loop forever.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(read_file(kStatusFileName), status("100", "7", "", 0, 0, "notexist", 0));
}

}  // namespace
