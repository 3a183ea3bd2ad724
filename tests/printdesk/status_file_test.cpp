#include "printdesk/status_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "admin/refill.h"
#include "basic/job_thread.h"
#include "console/print_control.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printdesk/job_thread.h"
#include "printing/print_engine.h"
#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"
#include "support/lock_watch.h"

using namespace printdesk;

namespace {

using StatusFileTest = EngineTest;

TEST_F(StatusFileTest, BeforeAnyJobTheHeadIsEmpty) {
  Screen_Interface(printer, status_file);
  EXPECT_EQ(read_file(kStatusFileName), status_lines(100, 300000, "", 0, 0, "notexist", 0));
}

TEST_F(StatusFileTest, FirstQueuedJobIsShownBeforeItsAdmission) {
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  Screen_Interface(printer, status_file);
  EXPECT_EQ(read_file(kStatusFileName),
            status_lines(100, 300000, "userA", 0, 0, "notexist", 0));
}

TEST_F(StatusFileTest, NextWaitingJobAndItsSheetNeed) {
  write_file("report.txt", numbered_lines(25));
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  push_Queue(printer, PrintRequest{"userB", "report.txt"});
  push_Queue(printer, PrintRequest{"userC", "other.txt"});
  printer.printing = 1;
  printer.Real_Ink_paper[0] = 42.7;
  printer.Real_Ink_paper[1] = 1234.9;
  measure_waiting_jobs(printer, status_file.sheets);  // as the job threads that queued them do
  Screen_Interface(printer, status_file);
  EXPECT_EQ(read_file(kStatusFileName), status_lines(42, 1234, "userA", 1, 0, "userB", 3));
}

TEST_F(StatusFileTest, WaitingJobWithoutAFileNeedsNoSheets) {
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  push_Queue(printer, PrintRequest{"userB", "missing.txt"});
  Screen_Interface(printer, status_file);
  EXPECT_EQ(read_file(kStatusFileName),
            status_lines(100, 300000, "userA", 0, 0, "userB", 0));
}

TEST_F(StatusFileTest, UnwritableStatusFileIsSkipped) {
  std::filesystem::create_directory(kStatusFileName);
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  Screen_Interface(printer, status_file);
  EXPECT_TRUE(std::filesystem::is_directory(kStatusFileName));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  std::filesystem::remove(kStatusFileName);
  fake::fail_open_of("Screen_Interface", EROFS);
  Screen_Interface(printer, status_file);
  EXPECT_FALSE(file_exists(kStatusFileName));
}

// Whichever step fails, the failure is told once on standard error, with its
// cause, no temporary is left, and once the file can be written again that
// is told once too.
TEST_F(StatusFileTest, AFailingStatusFileIsToldOnceAndOnceMoreWhenItWorksAgain) {
  struct Failure {
    void (*fail)();
    const char* cause;
  };
  const Failure failures[] = {
      {[] { fake::fail_open_of("Screen_Interface", EROFS); }, "Read-only file system"},
      {[] { fake::fail_writes_to("Screen_Interface", 5, ENOSPC); }, "No space left on device"},
      {[] { fake::fail_rename_to(kStatusFileName, EACCES); }, "Permission denied"},
  };
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  for (const Failure& failure : failures) {
    fake::clear_file_faults();
    Screen_Interface(printer, status_file);
    std::string before = read_file(kStatusFileName);
    failure.fail();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) Screen_Interface(printer, status_file);
    fake::clear_file_faults();
    for (int i = 0; i < 2; ++i) Screen_Interface(printer, status_file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("The status file Screen_Interface.txt cannot be written (") +
                  failure.cause +
                  "); printing goes on without it\n"
                  "The status file Screen_Interface.txt is written again\n");
    EXPECT_EQ(read_file(kStatusFileName), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().filename().string(), kStatusFileName) << "left behind";
    }
  }
}

TEST_F(StatusFileTest, PrintingGoesOnWhenTheStatusFileCannotBeReplaced) {
  write_file("memo.txt", "x\n");
  fake::fail_rename_to(kStatusFileName, EACCES);
  report_to_status_file();
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  printer.worker_running = true;
  print(printer);
  EXPECT_EQ(output_files().size(), 1u);
  EXPECT_FALSE(file_exists(kStatusFileName));
}

void set_ink(Printer& printer, double ink) {
  MutexLock hold(printer.lock);
  printer.Real_Ink_paper[1] = ink;
}

// The file as a display reads it: opened, read to its end and closed, past
// the platform seam; false when it is not there. On Windows an open that
// meets the file being replaced fails for that moment (the replace holds
// it), and a display opens it again.
bool read_as_display(std::string* text) {
  std::ifstream in(kStatusFileName, std::ios::binary);
#ifdef _WIN32
  for (int tries = 1; !in && tries < 100; ++tries) {
    std::this_thread::yield();
    in.clear();
    in.open(kStatusFileName, std::ios::binary);
  }
#endif
  if (!in) return false;
  text->clear();
  char buffer[256];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text->append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  *text = file_as_written(*text);
  return !in.bad();
}

// Reads the status file again and again while it is rewritten: every read
// must find one whole write, and the ink it shows (which the writers only
// raise) must never go back, as it would if an older snapshot were put in
// place after a newer one.
struct StatusReader {
  std::mutex lock;
  int reads = 0;
  int whole = 0;
  int not_whole = 0;
  int went_back = 0;
  int newest_ink = -1;
  std::string first_not_whole;

  void read() {
    std::lock_guard<std::mutex> hold(lock);
    ++reads;
    std::string text;
    bool present = read_as_display(&text);
    std::size_t ink_end = text.find('\n', 4);
    std::string ink = ink_end == std::string::npos ? "" : text.substr(4, ink_end - 4);
    bool digits = !ink.empty() && ink.size() < 9 &&
                  ink.find_first_not_of("0123456789") == std::string::npos;
    int shown = digits ? std::stoi(ink) : -1;
    if (!present || !digits || text != status_lines(100, shown, "", 0, 0, "notexist", 0)) {
      if (not_whole++ == 0) first_not_whole = present ? text : "(no file)";
      return;
    }
    ++whole;
    if (shown < newest_ink) ++went_back;
    newest_ink = std::max(newest_ink, shown);
  }
};

TEST_F(StatusFileTest, ReadersSeeOnlyWholeWritesAndNeverAnOlderOne) {
  constexpr int kWriters = 4;
  constexpr int kRewrites = 200;
  set_ink(printer, 0);
  Screen_Interface(printer, status_file);  // a display finds a file from the start
  StatusReader reader;
  // Besides the reader thread, a read at every write of every writer: an
  // empty or partial file is seen whenever a writer leaves one in place.
  fake::set_short_writes(4);
  fake::on_write([&reader](const std::string&) { reader.read(); });
  std::atomic<bool> writing{true};
  std::thread display([&] {
    while (writing.load()) {
      reader.read();
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  static int last_ink;  // guarded by the printer's lock
  last_ink = 0;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this] {
      for (int i = 0; i < kRewrites; ++i) {
        {
          MutexLock hold(printer.lock);
          printer.Real_Ink_paper[1] = ++last_ink;
        }
        Screen_Interface(printer, status_file);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  writing = false;
  display.join();
  fake::on_write(nullptr);
  // A rewrite the display kept from its place is in place once it lets go.
  finish_status_file(printer, status_file, std::chrono::seconds(10));

  EXPECT_GE(reader.reads, kWriters * kRewrites) << reader.reads;
  EXPECT_EQ(reader.not_whole, 0) << reader.first_not_whole;
  EXPECT_EQ(reader.went_back, 0);
  // The last snapshot taken is the one that stays.
  EXPECT_EQ(read_file(kStatusFileName),
            status_lines(100, kWriters * kRewrites, "", 0, 0, "notexist", 0));
}

TEST_F(StatusFileTest, AWriterTakesItsSnapshotOnlyAfterTheWriterBeforeItIsDone) {
  using platform::PausePoint;
  Screen_Interface(printer, status_file);
  const std::string before = read_file(kStatusFileName);
  set_ink(printer, 1);
  LockWatch watch;
  fake::hold_at(PausePoint::kStatusBeforeRename);
  std::thread first([this] { Screen_Interface(printer, status_file); });
  ASSERT_TRUE(fake::wait_until_held(PausePoint::kStatusBeforeRename));

  // A second writer comes while the first is written but not in place, and
  // comes to wait for a lock the first holds.
  set_ink(printer, 2);
  std::thread second([this] { Screen_Interface(printer, status_file); });
  EXPECT_TRUE(watch.wait_until_blocked(second.get_id()));
  // Until the first write is in place, readers find the one before it.
  EXPECT_EQ(read_file(kStatusFileName), before);
  // The second writer must take its snapshot after the first is done, so it
  // shows what changed meanwhile.
  set_ink(printer, 3);
  fake::release(PausePoint::kStatusBeforeRename);
  first.join();
  second.join();
  EXPECT_EQ(read_file(kStatusFileName), status_lines(100, 3, "", 0, 0, "notexist", 0));
}

// ---- A reader that holds the file: on Windows a program that opened it
// without sharing its deletion (a monitor, a job printing it) keeps each
// replace from it for as long as it holds it, which the seam tells as EBUSY.

const std::string kHeldCannotBeWritten =
    "The status file Screen_Interface.txt cannot be written (" + platform::error_text(EBUSY) +
    "); printing goes on without it\n";
const std::string kHeldWrittenAgain = "The status file Screen_Interface.txt is written again\n";
const std::string kHeldStepBehind =
    "The status file Screen_Interface.txt is left a step behind: another program holds it "
    "open\n";

class HeldStatusFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    set_ink(printer, 0);
    Screen_Interface(printer, status_file);
    fake::record_status_writes();
  }
  // A reader takes hold of the file: every replace onto it fails.
  static void reader_holds() {
    fake::Fault held;
    held.call = fake::Call::kReplace;
    held.name = kStatusFileName;
    held.error = EBUSY;
    held.times = 1000000;
    fake::inject(held);
  }
  static void reader_lets_go() { fake::clear_file_faults(); }
  // A rewrite showing this much ink.
  void rewrite(int ink) {
    set_ink(printer, ink);
    Screen_Interface(printer, status_file);
  }
  static std::string showing(int ink) {
    return status_lines(100, ink, "", 0, 0, "notexist", 0);
  }
  // The temporaries in the folder, with what they hold.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (name != kStatusFileName) held.push_back(read_file(name));
    }
    return held;
  }
};

TEST_F(HeldStatusFileTest, ARewriteTriesOnceAndLandsWhenTheReaderLetsGo) {
  using platform::PausePoint;
  reader_holds();
  fake::hold_at(PausePoint::kStatusRetry);
  rewrite(1);
  // The writer did not wait for the reader: it tried once and went on,
  // its rewrite kept whole for the retry thread, which comes to its first
  // try.
  EXPECT_EQ(fake::faults_hit(), 1);
  ASSERT_TRUE(fake::wait_until_held(PausePoint::kStatusRetry));
  EXPECT_EQ(read_file(kStatusFileName), showing(0));
  EXPECT_EQ(temporaries(), std::vector<std::string>{showing(1)});
  // With no rewrite after it, the retry puts it in place once the reader
  // lets go.
  reader_lets_go();
  fake::release(PausePoint::kStatusRetry);
  finish_status_file(printer, status_file, std::chrono::seconds(20));
  EXPECT_EQ(read_file(kStatusFileName), showing(1));
  EXPECT_EQ(fake::status_writes(), std::vector<std::string>{showing(1)});
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(HeldStatusFileTest, OnlyTheLatestRewriteIsPendingAndNothingOlderLandsAfterIt) {
  using platform::PausePoint;
  reader_holds();
  fake::hold_at(PausePoint::kStatusRetry);
  rewrite(1);
  ASSERT_TRUE(fake::wait_until_held(PausePoint::kStatusRetry));
  // The retry thread is about to try the first; a second rewrite comes,
  // still held, and takes its place.
  rewrite(2);
  EXPECT_EQ(temporaries(), std::vector<std::string>{showing(2)});
  // The reader lets go and a third rewrite lands at its own try, before the
  // retry thread goes on: that must find nothing older to put in place.
  reader_lets_go();
  rewrite(3);
  EXPECT_TRUE(temporaries().empty());
  fake::release(PausePoint::kStatusRetry);
  finish_status_file(printer, status_file, std::chrono::seconds(20));
  EXPECT_EQ(fake::status_writes(), std::vector<std::string>{showing(3)});
  EXPECT_EQ(read_file(kStatusFileName), showing(3));
}

// A hold that lasts a quarter of a second is told once, as the failure it
// is, and its end is told once the pending rewrite lands: here the reader
// lets go at the second retry that comes after that quarter.
TEST_F(HeldStatusFileTest, AHoldThatLastsIsToldOnceAndSoIsItsEnd) {
  using Clock = std::chrono::steady_clock;
  reader_holds();
  testing::internal::CaptureStderr();
  rewrite(1);
  const Clock::time_point told_after = Clock::now() + std::chrono::milliseconds(250);
  // The retry thread's tries, not those of the end's wait on this thread.
  const std::thread::id ending = std::this_thread::get_id();
  std::atomic<int> late_retries{0};
  fake::on_pause([&](platform::PausePoint where) {
    if (where != platform::PausePoint::kStatusRetry || Clock::now() < told_after) return;
    if (std::this_thread::get_id() != ending && ++late_retries == 2) reader_lets_go();
  });
  finish_status_file(printer, status_file, std::chrono::seconds(20));
  fake::on_pause(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kHeldCannotBeWritten + kHeldWrittenAgain);
  EXPECT_EQ(read_file(kStatusFileName), showing(1));
  EXPECT_TRUE(temporaries().empty());
}

// At the end of a run a reader is given a bounded time; one that holds on
// past it leaves the file a step behind, which is told, and no temporary.
TEST_F(HeldStatusFileTest, AReaderThatHoldsOnPastTheEndLeavesTheFileAStepBehindAndSaysSo) {
  reader_holds();
  testing::internal::CaptureStderr();
  rewrite(1);
  finish_status_file(printer, status_file, std::chrono::seconds(1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kHeldCannotBeWritten + kHeldStepBehind);
  EXPECT_EQ(read_file(kStatusFileName), showing(0));
  EXPECT_TRUE(temporaries().empty());
}

// A job whose source is the status file itself holds it open while it
// prints (on Windows a replace then waits for its end): the file shows the
// run's end all the same, and the printout what the file showed.
TEST_F(StatusFileTest, AJobThatPrintsTheStatusFileLeavesItShowingTheRunsEnd) {
  report_to_status_file();
  testing::internal::CaptureStderr();
  start_capture();
  print_start(printer, status_file, PrintRequest{"userA", kStatusFileName});
  captured();
  finish_status_file(printer, status_file, std::chrono::seconds(20));
  std::string errors = testing::internal::GetCapturedStderr();
  // The job printed the file as it was when the job was queued, on one
  // sheet; the file shows the run's end.
  const std::string queued = status_lines(100, 300000, "userA", 0, 0, "notexist", 0);
  ASSERT_EQ(output_files().size(), 1u);
  EXPECT_EQ(without_stamps(read_file(output_files()[0])), queued);
  EXPECT_EQ(read_file(kStatusFileName),
            status_lines(99, 300000 - static_cast<int>(queued.size()), "userA", 0, 0,
                         "notexist", 0));
  // A hold longer than a quarter second (a busy machine) is told, and so
  // is its end.
  EXPECT_TRUE(errors.empty() || errors == kHeldCannotBeWritten + kHeldWrittenAgain) << errors;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == kStatusFileName || is_output_name(name)) << name << " left behind";
  }
}

// Runs of the printer, each on the test's thread: a request calls the
// program's job thread body at once, and what a user does while a page
// pauses is done from the worker's pause.
struct Session {
  Printer& printer;
  JobThreadBody job;

  void ask(const char* user, const char* file) { job(printer, PrintRequest{user, file}); }
  // Once, at the first page pause.
  void when_a_page_pauses(std::function<void()> act) {
    auto pending = std::make_shared<std::function<void()>>(std::move(act));
    fake::on_sleep([pending](int ms) {
      if (ms != 1000 || !*pending) return;
      std::function<void()> now = std::move(*pending);
      *pending = nullptr;
      now();
    });
  }
};

void lone_job(Session& s) { s.ask("userA", "memo.txt"); }

void job_waiting(Session& s) {
  s.when_a_page_pauses([&s] { s.ask("userB", "memo.txt"); });
  s.ask("userA", "letter.txt");
}

void stop_request(Session& s) {
  s.when_a_page_pauses([&s] {
    s.ask("userB", "memo.txt");
    Print_Control(s.printer, PrintRequest{"stop", "print"}, s.job);
  });
  s.ask("userA", "letter.txt");
}

void refused_job(Session& s) {
  s.printer.Real_Ink_paper[1] = 10;
  s.ask("userA", "memo.txt");
}

void refill(Session& s) {
  s.printer.Real_Ink_paper[0] = 75;
  double request[2] = {25, 0};
  Refill_ink_paper(s.printer, request);
}

struct Run {
  const char* name;
  void (*act)(Session& session);
  std::vector<std::string> writes;  // printdesk's, in order
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.name; }

// The letter's three pages take 71, 80 and 24 ink, the memo's one page 21.
const Run kRuns[] = {
    {"LoneJob", lone_job,
     {status_lines(100, 300000, "userA", 0, 0, "notexist", 0),    // queued
      status_lines(100, 300000, "userA", 1, 0, "notexist", 0),    // admitted
      status_lines(99, 299979, "userA", 1, 0, "notexist", 0),     // its page
      status_lines(99, 299979, "userA", 1, 0, "notexist", 0),     // removed
      status_lines(99, 299979, "userA", 0, 0, "notexist", 0)}},   // run ended
    {"JobWaiting", job_waiting,
     {status_lines(100, 300000, "userA", 0, 0, "notexist", 0),
      status_lines(100, 300000, "userA", 1, 0, "notexist", 0),
      status_lines(99, 299929, "userA", 1, 0, "notexist", 0),
      status_lines(99, 299929, "userA", 1, 0, "userB", 0),        // userB queued,
      status_lines(99, 299929, "userA", 1, 0, "userB", 1),        // then measured
      status_lines(98, 299849, "userA", 1, 0, "userB", 1),
      status_lines(97, 299825, "userA", 1, 0, "userB", 1),
      status_lines(97, 299825, "userB", 1, 0, "notexist", 0),     // letter removed
      status_lines(97, 299825, "userB", 1, 0, "notexist", 0),     // memo admitted
      status_lines(96, 299804, "userB", 1, 0, "notexist", 0),
      status_lines(96, 299804, "userB", 1, 0, "notexist", 0),
      status_lines(96, 299804, "userB", 0, 0, "notexist", 0)}},
    {"Stop", stop_request,
     {status_lines(100, 300000, "userA", 0, 0, "notexist", 0),
      status_lines(100, 300000, "userA", 1, 0, "notexist", 0),
      status_lines(99, 299929, "userA", 1, 0, "notexist", 0),
      status_lines(99, 299929, "userA", 1, 0, "userB", 0),
      status_lines(99, 299929, "userA", 1, 0, "userB", 1),
      status_lines(99, 299929, "userA", 1, 1, "userB", 1),        // stop requested
      status_lines(99, 299929, "userB", 1, 1, "notexist", 0),
      status_lines(99, 299929, "userB", 1, 1, "notexist", 0),     // memo admitted, no page
      status_lines(99, 299929, "userB", 1, 1, "notexist", 0),
      status_lines(99, 299929, "userB", 0, 0, "notexist", 0)}},
    {"RefusedJob", refused_job,
     {status_lines(100, 10, "userA", 0, 0, "notexist", 0),
      status_lines(100, 10, "userA", 0, 0, "notexist", 0),
      status_lines(100, 10, "userA", 0, 0, "notexist", 0)}},
    {"Refill", refill,
     {status_lines(85, 300000, "", 0, 0, "notexist", 0),
      status_lines(95, 300000, "", 0, 0, "notexist", 0),
      status_lines(100, 300000, "", 0, 0, "notexist", 0)}},
};

class StatusWritesTest : public EngineTest, public testing::WithParamInterface<Run> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write_file("memo.txt", numbered_lines(3));
    write_file("letter.txt", numbered_lines(23));
    fake::record_status_writes();
  }
  void act(JobThreadBody job) {
    Session session{printer, std::move(job)};
    start_capture();
    GetParam().act(session);
    captured();
  }
};

TEST_P(StatusWritesTest, PrintdeskWritesEveryChangeInOrder) {
  report_to_status_file();
  act([this](Printer& on, const PrintRequest& request) { print_start(on, status_file, request); });
  EXPECT_EQ(fake::status_writes(), GetParam().writes);
  EXPECT_EQ(read_file(kStatusFileName), GetParam().writes.back());
}

TEST_P(StatusWritesTest, PrintdeskBasicWritesNothing) {
  act(basic_print_start);
  EXPECT_TRUE(fake::status_writes().empty());
  EXPECT_FALSE(file_exists(kStatusFileName));
}

INSTANTIATE_TEST_SUITE_P(Runs, StatusWritesTest, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<Run>& run) {
                           return std::string(run.param.name);
                         });

}  // namespace
