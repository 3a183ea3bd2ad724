// A stop or a signal at each step of a job's life, made to land there by
// the pause points the worker passes (platform/pause_point.h): between two
// lines of a page, at the admission, at each page written, after the last
// page before the job leaves the queue, and after its removal. The worker
// runs on the test's thread; what arrives is done from its pause.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printing/shutdown.h"
#include "printdesk/status_file.h"
#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"

using namespace printdesk;
using platform::PausePoint;

namespace {

// The ink the lines take: each "line N\n" whole.
double ink_between(int first, int last) {
  return static_cast<double>(lines_between(first, last).size());
}

// Calls act at the nth time the worker passes `where`.
void at_pause(PausePoint where, int nth, std::function<void()> act) {
  auto seen = std::make_shared<int>(0);
  fake::on_pause([=](PausePoint passed) {
    if (passed == where && ++*seen == nth) act();
  });
}

class JobStepsTest : public EngineTest {
 protected:
  // The letter's three pages take 71, 80 and 24 ink, the memo's page 21.
  void SetUp() override {
    EngineTest::SetUp();
    write_file("letter.txt", numbered_lines(23));
    write_file("memo.txt", numbered_lines(3));
  }
  // The letter, then the memo, queued as their job threads leave them.
  std::string print_letter_and_memo() {
    push_Queue(printer, PrintRequest{"userA", "letter.txt"});
    push_Queue(printer, PrintRequest{"userB", "memo.txt"});
    printer.worker_running = true;
    start_capture();
    print(printer);
    return captured();
  }
};

// A stop between two lines of a page ends the job before the next line:
// the page keeps the lines written so far, with no stamp and no sheet, and
// the rest of the queue is skipped.
TEST_F(JobStepsTest, StopBetweenTwoLinesOfAPageEndsTheJobBeforeTheNextLine) {
  const std::string page1 = lines_between(1, 10) + stamp(0);
  struct Row {
    int before_line;
    std::string letter;
    double paper;
    double ink;
  };
  const Row rows[] = {
      {2, lines_between(1, 1), 100, ink_between(1, 1)},
      {10, lines_between(1, 9), 100, ink_between(1, 9)},
      {11, page1, 99, ink_between(1, 10)},
      {14, page1 + lines_between(11, 13), 99, ink_between(1, 13)},
      {23, page1 + lines_between(11, 20) + stamp(1) + lines_between(21, 22), 98,
       ink_between(1, 22)},
  };
  for (const Row& row : rows) {
    fresh_printer();
    fake::set_time(fake::kStartTime);
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    at_pause(PausePoint::kWorkerBeforeLine, row.before_line, [this] {
      MutexLock hold(printer.lock);
      printer.Stop_Signal = 1;
    });
    EXPECT_EQ(print_letter_and_memo(), "") << row.before_line;
    EXPECT_EQ(read_file("20261222101500.txt"), row.letter) << row.before_line;
    // The memo is admitted after the stop and prints nothing.
    std::string memo = row.before_line <= 11 ? "20261222101500-1.txt"
                                               : row.before_line <= 21 ? "20261222101501.txt"
                                                                       : "20261222101502.txt";
    EXPECT_EQ(output_files().size(), 2u) << row.before_line;
    EXPECT_EQ(read_file(memo), "") << row.before_line;
    EXPECT_EQ(printer.Real_Ink_paper[0], row.paper) << row.before_line;
    EXPECT_EQ(printer.Real_Ink_paper[1], kInkCapacity - row.ink) << row.before_line;
    EXPECT_EQ(printer.arraysize, 0);
    EXPECT_EQ(printer.Stop_Signal, 0);
    EXPECT_FALSE(printer.worker_running);
  }
}

// A signal at each step of the letter's and the memo's lives: the report
// names the output it leaves incomplete and each job not printed, never a
// job whose last page is in; the outputs hold whole pages only; the queue
// stays as reported; and the status file keeps the last snapshot written
// before the signal, with none after it.
TEST_F(JobStepsTest, SignalAtEachStepOfAJobIsReportedAsItStands) {
  const std::string page1 = lines_between(1, 10) + stamp(0);
  const std::string letter = page1 + lines_between(11, 20) + stamp(1) +
                             lines_between(21, 23) + stamp(2);
  const std::string memo = numbered_lines(3) + stamp(2);
  const std::string letter_left =
      "Output file 20261222101500.txt is incomplete: a signal ended the printing of "
      "letter.txt for userA\n";
  const std::string memo_left = "Queued job memo.txt for userB was not printed\n";
  const std::string queued = status_lines(100, 300000, "userA", 0, "userB", 1);
  const std::string admitted = status_lines(100, 300000, "userA", 1, "userB", 1);
  const std::string letter_removed = status_lines(97, 299825, "userB", 1, "notexist", 0);
  const std::string memo_printed = status_lines(96, 299804, "userB", 1, "notexist", 0);
  struct Row {
    const char* step;
    PausePoint where;
    int nth;
    std::string report;
    std::map<std::string, std::string> outputs;
    std::string status;  // the last written before the signal
    int queued_after;
  };
  const Row rows[] = {
      {"run starts", PausePoint::kWorkerStarts, 1,
       "Queued job letter.txt for userA was not printed\n" + memo_left, {}, queued, 2},
      {"letter admitted", PausePoint::kJobAdmitted, 1, letter_left + memo_left,
       {{"20261222101500.txt", ""}}, queued, 2},
      {"before its first line", PausePoint::kWorkerBeforeLine, 1, letter_left + memo_left,
       {{"20261222101500.txt", ""}}, admitted, 2},
      {"page 1 written", PausePoint::kPageWritten, 1, letter_left + memo_left,
       {{"20261222101500.txt", page1}}, admitted, 2},
      {"within page 2", PausePoint::kWorkerBeforeLine, 14, letter_left + memo_left,
       {{"20261222101500.txt", page1}}, status_lines(99, 299929, "userA", 1, "userB", 1), 2},
      {"last page written", PausePoint::kPageWritten, 3, memo_left,
       {{"20261222101500.txt", letter}}, status_lines(98, 299849, "userA", 1, "userB", 1), 2},
      {"letter done, not removed", PausePoint::kJobDone, 1, memo_left,
       {{"20261222101500.txt", letter}}, status_lines(97, 299825, "userA", 1, "userB", 1), 2},
      {"letter removed", PausePoint::kWorkerBeforeEmptyTest, 1, memo_left,
       {{"20261222101500.txt", letter}}, letter_removed, 1},
      {"memo admitted", PausePoint::kJobAdmitted, 2,
       "Output file 20261222101502.txt is incomplete: a signal ended the printing of "
       "memo.txt for userB\n",
       {{"20261222101500.txt", letter}, {"20261222101502.txt", ""}}, letter_removed, 1},
      {"memo done, not removed", PausePoint::kJobDone, 2, "",
       {{"20261222101500.txt", letter}, {"20261222101502.txt", memo}}, memo_printed, 1},
      {"memo removed", PausePoint::kWorkerBeforeEmptyTest, 2, "",
       {{"20261222101500.txt", letter}, {"20261222101502.txt", memo}}, memo_printed, 0},
      {"run over, not yet reported", PausePoint::kWorkerFoundQueueEmpty, 1, "",
       {{"20261222101500.txt", letter}, {"20261222101502.txt", memo}}, memo_printed, 0},
  };
  for (const Row& row : rows) {
    fresh_printer();
    fake::set_time(fake::kStartTime);
    for (const std::string& name : output_files()) std::filesystem::remove(name);
    std::filesystem::remove(kStatusFileName);
    fake::record_status_writes();
    report_to_status_file();
    std::string report = "(no signal)";
    std::size_t writes_at_signal = 0;
    at_pause(row.where, row.nth, [&] {
      report = stop_for_signal(printer, std::chrono::milliseconds(0));
      writes_at_signal = fake::status_writes().size();
    });
    // As the memo's job thread leaves the status file.
    push_Queue(printer, PrintRequest{"userA", "letter.txt"});
    push_Queue(printer, PrintRequest{"userB", "memo.txt"});
    measure_waiting_jobs(printer, status_file.sheets);
    Screen_Interface(printer, status_file);
    printer.worker_running = true;
    start_capture();
    print(printer);
    EXPECT_EQ(captured(), "") << row.step;

    EXPECT_EQ(report, row.report) << row.step;
    std::map<std::string, std::string> outputs;
    long long sheets = 0;
    long long ink = 0;
    for (const std::string& name : output_files()) {
      outputs[name] = read_file(name);
      Charged charged = charged_for(outputs[name]);
      sheets += charged.sheets;
      ink += charged.ink;
    }
    EXPECT_EQ(outputs, row.outputs) << row.step;
    EXPECT_EQ(printer.Real_Ink_paper[0], kPaperCapacity - static_cast<double>(sheets)) << row.step;
    EXPECT_EQ(printer.Real_Ink_paper[1], kInkCapacity - static_cast<double>(ink)) << row.step;
    EXPECT_EQ(printer.arraysize, row.queued_after) << row.step;
    std::vector<std::string> writes = fake::status_writes();
    EXPECT_EQ(writes.size(), writes_at_signal) << row.step << ": a status write after the signal";
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), row.status) << row.step;
    EXPECT_EQ(read_file(kStatusFileName), row.status) << row.step;
    printer.shutting_down = false;
  }
}

}  // namespace
