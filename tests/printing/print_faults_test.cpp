// The worker when things go wrong under it: a full disk, a job file that
// changes while it prints, and a signal that ends the process.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printing/shutdown.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"

using namespace printdesk;

namespace {

using platform::PausePoint;
using std::chrono::milliseconds;

const std::string kOutput = "20261222101500.txt";

class PrintFaultTest : public EngineTest {
 protected:
  void queue(const std::vector<std::pair<std::string, std::string>>& jobs) {
    MutexLock hold(printer.lock);
    for (const auto& job : jobs) push_Queue(printer, PrintRequest{job.first, job.second});
    printer.worker_running = true;
  }
  // Queues the jobs and runs the worker on this thread; returns what it wrote.
  std::string run(const std::vector<std::pair<std::string, std::string>>& jobs) {
    queue(jobs);
    start_capture();
    print(printer);
    return captured();
  }
  std::pair<double, double> stock() {
    MutexLock hold(printer.lock);
    return {printer.Real_Ink_paper[0], printer.Real_Ink_paper[1]};
  }
  int queued() {
    MutexLock hold(printer.lock);
    return printer.arraysize;
  }
};

TEST_F(PrintFaultTest, FullDiskChargesOnlyThePagesThatReachedTheOutput) {
  const std::string page1 = lines_between(1, 10) + stamp(0);  // 91 bytes
  struct Row {
    long long room;  // bytes the disk takes before it is full
    bool output_kept;
    double paper;
    double ink;
    std::string said;
  };
  const std::string failed = "Output file " + kOutput + " could not be written completely\n";
  const Row rows[] = {
      // Page 2 goes in part, then the disk is full: cut back to page 1.
      {static_cast<long long>(with_program_line_ends(page1).size()) + 5, true, 99, 300000 - 71,
       failed},
      // Page 1 itself does not fit: nothing is printed, nothing is left.
      {5, false, 100, 300000,
       failed + "Nothing of letter.txt for userA was printed; its empty output file "
                "was removed\n"},
  };
  for (const Row& row : rows) {
    fresh_printer();
    fake::set_time(fake::kStartTime);
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    write_file("letter.txt", numbered_lines(23));
    fake::fail_writes_to("2026", row.room, ENOSPC);
    EXPECT_EQ(run({{"userA", "letter.txt"}}), row.said) << row.room;
    if (row.output_kept) {
      EXPECT_EQ(read_file(kOutput), page1);
    } else {
      EXPECT_TRUE(output_files().empty());
    }
    EXPECT_EQ(stock(), std::make_pair(row.paper, row.ink)) << row.room;
  }
}

// A write that puts only part of a page (a pipe, a file-size limit, a disk
// filling up) is continued by the platform's loop: the output gets every
// page whole, each charged once, and nobody is told of a failure.
TEST_F(PrintFaultTest, ShortWritesAreContinuedAndChargedOnce) {
  write_file("letter.txt", numbered_lines(23));
  fake::set_short_writes(7);
  EXPECT_EQ(run({{"userA", "letter.txt"}}), "");
  EXPECT_EQ(read_file(kOutput), lines_between(1, 10) + stamp(0) + lines_between(11, 20) +
                                    stamp(1) + lines_between(21, 23) + stamp(2));
  EXPECT_EQ(stock(), std::make_pair(97.0, 300000.0 - 175));
}

TEST_F(PrintFaultTest, SourceChangedAfterItsMeasureStaysWithinWhatWasAdmitted) {
  const std::string a40(40, 'a');
  const std::string a30_line(30, 'a');
  struct Row {
    const char* change;
    std::string rewritten;
    bool after_first_page;  // else as the print pass rewinds it
    std::string printed;
    double paper_used;
    double ink_used;
    std::string said;  // after "Output file 20261222101500.txt "
  };
  const std::string long_lines = [&] {
    std::string text;
    for (int i = 0; i < 15; ++i) text += a40 + "\n";
    return text;
  }();
  const std::string cut = "is incomplete: its source file changed while it printed; it holds ";
  const std::string whole =
      "holds the 15 lines of report.txt as they were read; the file changed while it printed\n";
  // numbered_lines(15) is admitted with 111 ink and 2 sheets.
  const Row rows[] = {
      // 30 ink a line: the fourth would go beyond the 111 admitted.
      {"longer lines", long_lines, false,
       a30_line + "\n" + a30_line + "\n" + a30_line + "\n" + stamp(0), 1, 90,
       cut + "3 of its 15 lines as they were read\n"},
      // Ends before its measured 15 lines: the page in progress is stamped.
      {"cut short", numbered_lines(5), false, numbered_lines(5) + stamp(0), 1, 35,
       cut + "5 of its 15 lines as they were read\n"},
      {"emptied", "", false, "", 0, 0, cut + "0 of its 15 lines as they were read\n"},
      // More lines than measured: the admitted 15 print, and no more.
      {"grown", numbered_lines(40), false,
       numbered_lines(10) + stamp(0) + lines_between(11, 15) + stamp(1), 2, 111, whole},
      // Emptied once its first page is out: the rest comes from what was
      // read before, and the output holds the whole job.
      {"emptied while it prints", "", true,
       numbered_lines(10) + stamp(0) + lines_between(11, 15) + stamp(1), 2, 111, whole},
  };
  for (const Row& row : rows) {
    fresh_printer();
    fake::set_time(fake::kStartTime);
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    {
      MutexLock hold(printer.lock);
      printer.Real_Ink_paper[1] = 111;  // exactly the admitted need
      printer.Real_Ink_paper[0] = 2;
    }
    write_file("report.txt", numbered_lines(15));
    bool changed = false;
    auto change = [&] {
      if (!changed) write_file("report.txt", row.rewritten);
      changed = true;
    };
    if (row.after_first_page) {
      fake::on_pause([&](PausePoint where) {
        if (where == PausePoint::kPageWritten) change();
      });
    } else {
      fake::on_seek(change);
    }
    EXPECT_EQ(run({{"userA", "report.txt"}}), "Output file " + kOutput + " " + row.said)
        << row.change;
    EXPECT_EQ(read_file(kOutput), row.printed) << row.change;
    EXPECT_EQ(stock(), std::make_pair(2 - row.paper_used, 111 - row.ink_used)) << row.change;
    fake::on_seek(nullptr);
    fake::on_pause(nullptr);
  }
}

TEST_F(PrintFaultTest, SignalInAPagePauseStopsThePrintingAndReportsWhatIsLeft) {
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", "memo\n");
  std::string report;
  fake::on_sleep([&report, this](int) {
    if (report.empty()) report = stop_for_signal(printer, milliseconds(0));
  });
  EXPECT_EQ(run({{"userA", "letter.txt"}, {"userB", "memo.txt"}, {"userC", "missing.txt"}}),
            "");
  EXPECT_EQ(report, "Output file " + kOutput +
                        " is incomplete: a signal ended the printing of letter.txt for userA\n"
                        "Queued job memo.txt for userB was not printed\n"
                        "Queued job missing.txt for userC was not printed\n");
  // Page 1 only; no later job is taken and the queue stays as reported.
  EXPECT_EQ(output_files(), std::vector<std::string>{kOutput});
  EXPECT_EQ(read_file(kOutput), lines_between(1, 10) + stamp(0));
  EXPECT_EQ(stock().first, 99.0);
  EXPECT_EQ(queued(), 3);
  EXPECT_EQ(fake::sleeps(), std::vector<int>{1000});
}

TEST_F(PrintFaultTest, SignalReportWithNoJobPrinting) {
  EXPECT_EQ(stop_for_signal(printer, milliseconds(0)), "");
  fresh_printer();
  // Queued, and the worker has not yet begun on the head.
  queue({{"userA", "letter.txt"}, {"userB", "memo.txt"}});
  EXPECT_EQ(stop_for_signal(printer, milliseconds(0)),
            "Queued job letter.txt for userA was not printed\n"
            "Queued job memo.txt for userB was not printed\n");
}

// The worker on a thread of its own, held as it is about to write page 1,
// and the signal thread's work on another.
class HeldWriteTest : public PrintFaultTest {
 protected:
  void start_worker_held_at_page_1() {
    write_file("letter.txt", numbered_lines(23));
    queue({{"userA", "letter.txt"}, {"userB", "memo.txt"}});
    fake::hold_at(PausePoint::kWorkerWritingOutput);
    worker_ = std::thread([this] { print(printer); });
    ASSERT_TRUE(fake::wait_until_held(PausePoint::kWorkerWritingOutput));
  }
  // Runs stop_for_signal; the report comes with the file `seen` as it was
  // then.
  std::future<std::pair<std::string, std::string>> signal(milliseconds longest_wait,
                                                          std::string seen = kOutput) {
    std::promise<std::pair<std::string, std::string>> done;
    auto report = done.get_future();
    signal_thread_ = std::thread([longest_wait, seen, done = std::move(done), this]() mutable {
      std::string text = stop_for_signal(printer, longest_wait);
      done.set_value({text, read_file(seen)});
    });
    return report;
  }
  // Marking the shutdown and starting to wait are one locked step, so once
  // the mark shows, the signal thread waits for the writes under way.
  void wait_until_shutdown_marked() {
    for (int tries = 0; tries < 5000; ++tries) {
      {
        MutexLock hold(printer.lock);
        if (printer.shutting_down) return;
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  void TearDown() override {
    fake::release(PausePoint::kStatusBeforeRename);
    fake::release(PausePoint::kWorkerWritingOutput);
    if (worker_.joinable()) worker_.join();
    if (signal_thread_.joinable()) signal_thread_.join();
    PrintFaultTest::TearDown();
  }
  const std::string report_ = "Output file " + kOutput +
                              " is incomplete: a signal ended the printing of letter.txt "
                              "for userA\nQueued job memo.txt for userB was not printed\n";
  const std::string page1_ = lines_between(1, 10) + stamp(0);
  std::thread worker_;
  std::thread signal_thread_;
};

TEST_F(HeldWriteTest, SignalWaitsForThePageBeingWritten) {
  start_worker_held_at_page_1();
  auto report = signal(milliseconds(10000));
  wait_until_shutdown_marked();
  fake::release(PausePoint::kWorkerWritingOutput);
  ASSERT_EQ(report.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(report.get(), std::make_pair(report_, page1_));
  worker_.join();
  EXPECT_EQ(read_file(kOutput), page1_);
  EXPECT_EQ(stock().first, 99.0);
}

TEST_F(HeldWriteTest, SignalWaitsForAStuckWriteOnlyAWhile) {
  start_worker_held_at_page_1();
  auto report = signal(milliseconds(50));
  ASSERT_EQ(report.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(report.get(), std::make_pair(report_, std::string()));
  fake::release(PausePoint::kWorkerWritingOutput);
  worker_.join();
  // The write under way when the signal came still ends; nothing after it.
  EXPECT_EQ(read_file(kOutput), page1_);
}

// The exit's last rewrite of the status file comes after the page being
// written has reached the output and been charged, never before.
TEST_F(HeldWriteTest, ExitWaitsForThePageBeingWrittenBeforeItsLastRewrite) {
  report_to_status_file();
  start_worker_held_at_page_1();
  fake::hold_at(PausePoint::kStatusBeforeRename);
  testing::internal::CaptureStderr();
  signal_thread_ = std::thread([this] { end_run_for_exit(printer); });
  wait_until_shutdown_marked();
  // Far shorter than the exit's wait for a write under way.
  bool rewrote_meanwhile = fake::wait_until_held(PausePoint::kStatusBeforeRename, 100);
  EXPECT_FALSE(rewrote_meanwhile) << "the exit rewrote the status file while page 1 was written";
  fake::release(PausePoint::kWorkerWritingOutput);
  if (!rewrote_meanwhile) {
    EXPECT_TRUE(fake::wait_until_held(PausePoint::kStatusBeforeRename));
  }
  fake::release(PausePoint::kStatusBeforeRename);
  signal_thread_.join();
  worker_.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Output file " + kOutput +
                " is incomplete: the exit ended the printing of letter.txt for userA\n"
                "Queued job memo.txt for userB was not printed\n");
  EXPECT_EQ(read_file(kOutput), page1_);
  EXPECT_EQ(stock(), std::make_pair(99.0, 300000.0 - 71));
  EXPECT_EQ(read_file(kStatusFileName), status_lines(99, 300000 - 71, "userA", 0, "userB", 0));
}

TEST_F(HeldWriteTest, SignalWaitsForAStatusRewriteAndLetsNoneBegin) {
  report_to_status_file();
  fake::hold_at(PausePoint::kStatusBeforeRename);
  worker_ = std::thread([this] { state_changed(printer); });
  ASSERT_TRUE(fake::wait_until_held(PausePoint::kStatusBeforeRename));
  auto report = signal(milliseconds(10000), kStatusFileName);
  wait_until_shutdown_marked();
  fake::release(PausePoint::kStatusBeforeRename);
  ASSERT_EQ(report.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const std::string idle_status = "100\n300000\n\n0\n0\nnotexist\n0\n";
  EXPECT_EQ(report.get(), std::make_pair(std::string(), idle_status));
  worker_.join();
  std::filesystem::remove(kStatusFileName);
  state_changed(printer);
  // The rewrite under way was put in place, none came after it, and no
  // temporary is left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(names.empty()) << names.front();
}

}  // namespace
