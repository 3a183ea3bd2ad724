/*
 * Queues jobs, runs the print worker on the test's own thread and compares the output files, the
 * console text, the remaining stock and the pauses with exact values. Time is faked: it starts at
 * 10:15:00 and moves on with the pauses between pages, so page stamps and the output names made
 * from them can be worked out beforehand. Stock starts at 100 sheets and 300000 ink, and what a
 * job uses is checked as the difference. Hooks called during a pause or at a state change take the
 * printer's lock themselves, so these tests also require the worker to have let go of it there.
 */
#include "printing/print_engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "printing/job_queue.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

// The same text as stamp(0), the stamp of a page printed before any pause.
const std::string kFirstStamp = "2026-12-22 10:15:00\n";

// Works out the expected ink apart from the engine: each line costs its length with the newline,
// at most 30. The lines of numbered_lines have 7 characters up to 9 and 8 from 10 on, so 23 lines
// cost 9 * 7 + 14 * 8 = 175. It knows nothing of NULs or of the split at 254 characters, so it
// suits only short plain lines.
long long ink_of(const std::string& text) {
  long long ink = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text and costs only the characters it
    // has.
    std::size_t len = (end == std::string::npos ? text.size() : end + 1) - start;
    ink += std::min<std::size_t>(len, 30);
    start += len;
  }
  return ink;
}

class PrintEngineTest : public EngineTest {
 protected:
  // Queues the jobs and runs the worker on this thread; returns what it wrote.
  std::string run(const std::vector<std::pair<std::string, std::string>>& jobs) {
    for (const auto& job : jobs) push_Queue(printer, PrintRequest{job.first, job.second});
    // print() is entered with the worker role already taken, as a job thread would do, and gives
    // it up itself at the end; expect_idle checks that.
    printer.worker_running = true;
    start_capture();
    print(printer);
    return captured();
  }
  // The state a run must leave behind however its jobs ended. A Stop_Signal still set or a worker
  // role still held would carry over into later requests.
  void expect_idle() {
    EXPECT_EQ(printer.arraysize, 0);
    EXPECT_EQ(printer.printing, 0);
    EXPECT_EQ(printer.Stop_Signal, 0);
    EXPECT_FALSE(printer.worker_running);
    EXPECT_EQ(fake::calls_under_lock(), 0);
  }
};

TEST_F(PrintEngineTest, TwentyThreeLinesMakeThreePagesWithTwoPauses) {
  write_file("letter.txt", numbered_lines(23));
  EXPECT_EQ(run({{"userA", "letter.txt"}}), "");
  ASSERT_EQ(output_files(), std::vector<std::string>{"20261222101500.txt"});
  EXPECT_EQ(read_file("20261222101500.txt"),
            lines_between(1, 10) + stamp(0) + lines_between(11, 20) + stamp(1) +
                lines_between(21, 23) + stamp(2));
  // Pauses lie between pages only: three pages make two, and none follows the last.
  EXPECT_EQ(fake::sleeps(), (std::vector<int>{1000, 1000}));
  EXPECT_EQ(printer.Real_Ink_paper[0], 97.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0 - ink_of(numbered_lines(23)));
  expect_idle();
}

TEST_F(PrintEngineTest, PagePausesKeepToTheJobsScheduleWhenSleepsRunLong) {
  write_file("report.txt", numbered_lines(45));
  fake::set_oversleep_ms(4);
  run({{"userA", "report.txt"}});
  // Each pause aims at a time counted from the job's start, not from the last waking. The first
  // sleep ends at 1004 instead of 1000, so the next asks for 996 to reach 2000 and ends at 2004.
  // Four pauses thus end at 4004, with the lateness of 4 ms not adding up.
  EXPECT_EQ(fake::sleeps(), (std::vector<int>{1000, 996, 996, 996}));
  EXPECT_EQ(fake::elapsed(), 4004);
}

TEST_F(PrintEngineTest, TenLinesMakeOnePageWithNoPause) {
  write_file("memo.txt", numbered_lines(10));
  run({{"userA", "memo.txt"}});
  EXPECT_EQ(read_file("20261222101500.txt"), numbered_lines(10) + kFirstStamp);
  EXPECT_TRUE(fake::sleeps().empty());
  EXPECT_EQ(printer.Real_Ink_paper[0], 99.0);
}

TEST_F(PrintEngineTest, FifteenLinesPrintWholeAndTheQueueGoesOn) {
  write_file("fifteen.txt", numbered_lines(15));
  write_file("next.txt", "next\n");
  run({{"userA", "fifteen.txt"}, {"userB", "next.txt"}});
  EXPECT_EQ(read_file("20261222101500.txt"),
            lines_between(1, 10) + stamp(0) + lines_between(11, 15) + stamp(1));
  // The next job is named after the last page's time and prints in full.
  EXPECT_EQ(read_file("20261222101501.txt"), "next\n" + stamp(1));
  // Two sheets for fifteen lines and one for the next job: a page begun costs a whole sheet.
  EXPECT_EQ(printer.Real_Ink_paper[0], 97.0);
  expect_idle();
}

TEST_F(PrintEngineTest, LinesAreCutAtThirtyCharacters) {
  struct Row {
    std::string source;
    std::string printed;
    double ink_used;
  };
  const std::string a30(30, 'a');
  const std::string x30(30, 'x');
  // A line that reaches 30 characters without its newline, or ends at a NUL, gets a newline that
  // costs no ink. A shorter last line gets none, so the stamp follows "two" directly. The 300
  // letters are read as 254 and 46, each cut to 30, which makes two lines and 60 ink. In the row
  // with 29 letters before a NUL, the ink is 29 for them and 3 for "bb" with its newline.
  const Row rows[] = {
      {std::string(40, 'a') + "\n", a30 + "\n" + kFirstStamp, 30},
      {std::string(29, 'a') + "\n", std::string(29, 'a') + "\n" + kFirstStamp, 30},
      {a30 + "\n", a30 + "\n" + kFirstStamp, 30},  // its newline lies beyond 30
      {std::string(300, 'x'), x30 + "\n" + x30 + "\n" + kFirstStamp, 60},
      {"one\ntwo", "one\ntwo" + kFirstStamp, 7},
      {a30, a30 + "\n" + kFirstStamp, 30},
      // A NUL ends the text; the line still ends there, with a free newline.
      {std::string("ab\0cd\nef\n", 9), "ab\nef\n" + kFirstStamp, 5},
      {std::string(29, 'a') + std::string("\0\nbb\n", 5),
       std::string(29, 'a') + "\nbb\n" + kFirstStamp, 32},
      {std::string("x\0", 2), "x\n" + kFirstStamp, 1},
  };
  for (const Row& row : rows) {
    // Each row needs full stock and an empty folder; an output left by the row before would push
    // this one to a suffixed name.
    fresh_printer();
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    write_file("job.txt", row.source);
    run({{"userA", "job.txt"}});
    EXPECT_EQ(read_file("20261222101500.txt"), row.printed) << row.source;
    EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0 - row.ink_used) << row.source;
  }
}

TEST_F(PrintEngineTest, EmptyFilePrintsAnEmptyOutputAndUsesNothing) {
  write_file("empty.txt", "");
  EXPECT_EQ(run({{"userA", "empty.txt"}}), "");
  // No lines means no page and therefore no stamp, yet the output file is still created.
  EXPECT_EQ(read_file("20261222101500.txt"), "");
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
}

TEST_F(PrintEngineTest, MissingFileIsReportedAndTheNextJobPrints) {
  write_file("memo.txt", "hello\n");
  std::filesystem::create_directory("folder.txt");
  EXPECT_EQ(run({{"userA", "missing.txt"}, {"userB", "folder.txt"},
                 {"userC", "memo.txt"}}),
            "Not exist File!!.\n\nNot exist File!!.\n\n");
  // A job that cannot be opened claims no output name, so the third job still gets the name
  // without a suffix. A folder is refused with the same message as a missing file.
  EXPECT_EQ(output_files(), std::vector<std::string>{"20261222101500.txt"});
  EXPECT_EQ(read_file("20261222101500.txt"), "hello\n" + kFirstStamp);
  expect_idle();
}

TEST_F(PrintEngineTest, OnlyFilesOfTheWorkingFolderArePrinted) {
  std::filesystem::create_directory("sub");
  write_file("sub/memo.txt", "elsewhere\n");
  write_file("memo.txt", "here\n");
  std::string absolute = (folder_ / "memo.txt").string();
  // A NUL in a name (the console marks an over-long one so) would make the
  // system open the name before it.
  std::string holding_nul("memo.txt\0more", 13);
  // The explicit length 13 keeps the NUL and the four characters behind it; without it the string
  // would end at "memo.txt" and name a file that can be printed.
  EXPECT_EQ(run({{"userA", "sub/memo.txt"}, {"userA", "../memo.txt"}, {"userA", absolute},
                 {"userA", holding_nul}}),
            "Not exist File!!.\n\nNot exist File!!.\n\nNot exist File!!.\n\n"
            "Not exist File!!.\n\n");
  EXPECT_TRUE(output_files().empty());
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
}

// Admission at its bounds: one ink unit or one sheet short, exactly enough,
// one over, and fractions, which are cut off before the comparison.
TEST_F(PrintEngineTest, AdmissionNeedsTheWholeInkAndPaperAndSaysWhatIsShort) {
  // 11 lines of 4 characters: 2 sheets and 44 ink, its blanks included.
  const std::string source = [] {
    std::string text;
    for (int i = 0; i < 11; ++i) text += "a b\n";
    return text;
  }();
  const std::string printed =
      source.substr(0, 40) + stamp(0) + source.substr(40) + stamp(1);
  const std::string kInk = "Ink is not enough...Request Admin\n\n";
  const std::string kPaper = "Paper is not enough...Request Admin\n\n";
  const std::string kBoth = "Ink & Paper are not enough...Request Admin\n\n";
  struct Row {
    double paper;
    double ink;
    std::string told;  // empty: admitted
  };
  // The job needs 2 sheets and 44 ink. With 1.9 and 43.9 the comparison sees 1 and 43 and both are
  // short; with 2.9 and 44.9 it sees 2 and 44, admits the job and leaves the fractions in stock.
  const Row rows[] = {
      {2, 43, kInk},      {3, 43, kInk},     {1, 44, kPaper},  {1, 45, kPaper},
      {1, 43, kBoth},     {1.9, 43.9, kBoth}, {2, 44, ""},     {3, 45, ""},
      {2.9, 44.9, ""},
  };
  write_file("job.txt", source);
  for (const Row& row : rows) {
    fresh_printer();
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    // An admitted row has two pages and so moves the clock on by a second; without this reset the
    // next row's output would be named after 10:15:01.
    fake::set_time(fake::kStartTime);
    printer.Real_Ink_paper[0] = row.paper;
    printer.Real_Ink_paper[1] = row.ink;
    EXPECT_EQ(run({{"userA", "job.txt"}}), row.told) << row.paper << " " << row.ink;
    if (row.told.empty()) {
      EXPECT_EQ(output_files(), std::vector<std::string>{"20261222101500.txt"});
      EXPECT_EQ(read_file("20261222101500.txt"), printed);
      EXPECT_EQ(printer.Real_Ink_paper[0], row.paper - 2);
      EXPECT_EQ(printer.Real_Ink_paper[1], row.ink - 44);
    } else {
      EXPECT_TRUE(output_files().empty());
      // A refused job must cost nothing, even when only one of the two supplies is short.
      EXPECT_EQ(printer.Real_Ink_paper[0], row.paper);
      EXPECT_EQ(printer.Real_Ink_paper[1], row.ink);
    }
    expect_idle();
  }
}

TEST_F(PrintEngineTest, StopEndsTheJobAndSkipsTheRestOfTheQueue) {
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", numbered_lines(3));
  // The hook runs inside the pause between pages 1 and 2 and takes the lock, so the worker must
  // not hold it while it sleeps.
  fake::on_sleep([this](int) {
    MutexLock hold(printer.lock);
    printer.Stop_Signal = 1;
  });
  // The signal holds until the queue is empty, so userB's job is stopped too. Opening comes before
  // the stop takes effect, which is why the missing file is still reported.
  EXPECT_EQ(run({{"userA", "letter.txt"}, {"userB", "memo.txt"},
                 {"userC", "missing.txt"}}),
            "Not exist File!!.\n\n");
  // Page 1 only; the stopped job's next page never starts.
  EXPECT_EQ(read_file("20261222101500.txt"), lines_between(1, 10) + kFirstStamp);
  // The queued job is admitted, gets its own (empty) output, prints nothing.
  EXPECT_EQ(read_file("20261222101500-1.txt"), "");
  EXPECT_EQ(printer.Real_Ink_paper[0], 99.0);
  EXPECT_EQ(fake::sleeps(), std::vector<int>{1000});
  expect_idle();
}

TEST_F(PrintEngineTest, StopMidPageKeepsTheLinesPrintedWithoutAStamp) {
  write_file("letter.txt", numbered_lines(23));
  int sleeps = 0;
  fake::on_sleep([&sleeps, this](int) {
    // The second pause comes after page 2 has been stamped and before page 3 starts. The output
    // therefore ends with the second stamp, and two sheets are gone from the stock.
    if (++sleeps == 2) {
      MutexLock hold(printer.lock);
      printer.Stop_Signal = 1;
    }
  });
  run({{"userA", "letter.txt"}});
  EXPECT_EQ(read_file("20261222101500.txt"),
            lines_between(1, 10) + stamp(0) + lines_between(11, 20) + stamp(1));
  EXPECT_EQ(printer.Real_Ink_paper[0], 98.0);
}

TEST_F(PrintEngineTest, LaterJobsAreNamedAfterTheLastPageStamp) {
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", numbered_lines(2));
  // The letter's three pages are stamped at seconds 0, 1 and 2, so both later jobs take their
  // names from 10:15:02.
  run({{"userA", "letter.txt"}, {"userB", "memo.txt"}, {"userC", "memo.txt"}});
  // The third job comes within the same second as the second: suffixed.
  EXPECT_EQ(output_files(), (std::vector<std::string>{
                                "20261222101500.txt", "20261222101502-1.txt",
                                "20261222101502.txt"}));
  EXPECT_EQ(read_file("20261222101502.txt"), numbered_lines(2) + stamp(2));
  EXPECT_EQ(read_file("20261222101502-1.txt"), numbered_lines(2) + stamp(2));
}

TEST_F(PrintEngineTest, AnEarlierRunsOutputIsNeverOverwritten) {
  write_file("20261222101500.txt", "yesterday's output\n");
  // A folder occupies a name just as a file does: the plain name and -1 are both taken, so the
  // output goes to -2.
  std::filesystem::create_directory("20261222101500-1.txt");
  write_file("memo.txt", "today\n");
  run({{"userA", "memo.txt"}});
  EXPECT_EQ(read_file("20261222101500.txt"), "yesterday's output\n");
  EXPECT_EQ(read_file("20261222101500-2.txt"), "today\n" + kFirstStamp);
}

TEST_F(PrintEngineTest, UncreatableOutputIsReportedAndUsesNoStock) {
  write_file("memo.txt", "hello\n");
  // Only names with this date in them fail to open, so memo.txt can still be read and the failure
  // falls on the output. The first failure does not end the run, as userB's message shows.
  fake::fail_open_of("20261222", EACCES);
  EXPECT_EQ(run({{"userA", "memo.txt"}, {"userB", "memo.txt"}}),
            "Cannot create an output file for memo.txt of userA; it is not printed\n"
            "Cannot create an output file for memo.txt of userB; it is not printed\n");
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
  EXPECT_TRUE(output_files().empty());
  expect_idle();
}

TEST_F(PrintEngineTest, ChangesAreReportedWithoutTheLock) {
  // The queue length and printing flag at each report: admission, page and
  // removal of each job (a missing file only its removal), then the run's end.
  static std::vector<std::pair<int, int>> seen;
  seen.clear();
  printer.report_state_change = [this] {
    MutexLock hold(printer.lock);  // not held by the caller
    seen.emplace_back(printer.arraysize, printer.printing);
  };
  write_file("memo.txt", "x\n");
  run({{"userA", "memo.txt"}, {"userB", "missing.txt"}, {"userC", "memo.txt"}});
  // The first three pairs are userA's admission, page and removal. The missing file adds only the
  // fall from 2 to 1, and userC's job gives the next three. The last pair shows the printing flag
  // dropping on its own, after the queue is already empty.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                      {3, 1}, {3, 1}, {2, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}));
  // Removal moves the remaining jobs forward, so slot 0 last held userC, and its text stays there
  // when the count reaches 0.
  EXPECT_EQ(printer.userarray[0], "userC");
}

TEST_F(PrintEngineTest, UnreadableClockStillPrintsWithAMessage) {
  write_file("memo.txt", "x\n");
  fake::set_clock_fails(true);
  std::string out = run({{"userA", "memo.txt"}});
  // A first job of one page needs the time twice, for its output name and for its stamp, hence two
  // messages. No reading has succeeded before, so the last reading is the start of 1900.
  EXPECT_EQ(out,
            "The local time cannot be read; the last reading is used\n"
            "The local time cannot be read; the last reading is used\n");
  ASSERT_EQ(output_files(), std::vector<std::string>{"19000101000000.txt"});
  EXPECT_EQ(read_file("19000101000000.txt"), "x\n1900-01-01 00:00:00\n");
  EXPECT_EQ(printer.Real_Ink_paper[0], 99.0);
}

// A job file that does not open: the console keeps its one message, and
// standard error says why unless the file is simply not there.
struct Unopened {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing. It is
  // called in the test body, so whatever it creates or makes fail belongs to that test alone.
  void (*plant)();
  const char* name;
  const char* why;  // "" for nothing on standard error
};

// Lets the test framework show a failing row by its description.
void PrintTo(const Unopened& u, std::ostream* os) { *os << u.what; }

class UnopenedJobTest : public PrintEngineTest, public testing::WithParamInterface<Unopened> {};

TEST_P(UnopenedJobTest, NotExistFileAndTheCauseOnStandardError) {
  write_file("memo.txt", "memo\n");
  // memo.txt must exist before this call, because one row makes a hard link to it.
  GetParam().plant();
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({{"userA", GetParam().name}}), "Not exist File!!.\n\n");
  std::string why = GetParam().why;
  // The cause is either the system's own text for the error number, as with EMFILE and EACCES, or
  // the engine's wording for a file it refuses itself. The whole of standard error is compared, so
  // an extra line would fail the test too.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            why.empty() ? "" : "The job file " + std::string(GetParam().name) +
                                   " cannot be printed: " + why + "\n");
  EXPECT_TRUE(output_files().empty());
  expect_idle();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnopenedJobTest,
    testing::Values(
        Unopened{"missing", [] {}, "missing.txt", ""},
        Unopened{"descriptors used up", [] { fake::fail_open_of("memo.txt", EMFILE); },
                 "memo.txt", "Too many open files"},
        Unopened{"no permission", [] { fake::fail_open_of("memo.txt", EACCES); }, "memo.txt",
                 "Permission denied"},
        Unopened{"a folder", [] { std::filesystem::create_directory("folder.txt"); },
                 "folder.txt", "it is not a regular file"},
        Unopened{"a path", [] {}, "../memo.txt",
                 "it is not a file of the working folder (a path, or a link out of it)"},
        Unopened{"a second name",
                 [] { std::filesystem::create_hard_link("memo.txt", "alias.txt"); },
                 "alias.txt", "it has other names (hard links) besides this one"}),
    [](const testing::TestParamInfo<Unopened>& row) {
      // Test names may hold only letters, digits and underscores, and must differ within the
      // suite: "descriptors used up" becomes "descriptors_used_up".
      std::string name = row.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(TimeFormats, StampAndFileName) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 stand for January 2026. The other
  // fields have one digit each, which shows that both formats pad with zeros.
  t.tm_year = 126;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(timeToString(t), "2026-01-05 07:03:09");
  EXPECT_EQ(makeToString(t), "20260105070309.txt");
}

}  // namespace
