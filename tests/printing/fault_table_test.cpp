// Every platform call the printer makes that can fail, failed once at each
// place it is made, in one session of printdesk: the letter (23 lines, three
// pages) is asked for, and the memo (3 lines) is asked for as soon as the
// worker starts, so it waits, is measured and shows in the status file.
// Each row says what the users are told and what is left: no job lost or
// printed twice, the stock charged only for the pages that are in the
// outputs, no partial page and no temporary left, the queue advanced, and
// the status file at the end showing the idle printer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/refill.h"
#include "state/say.h"
#include "platform/files.h"
#include "printdesk/working_folder_claim.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printdesk/job_thread.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "state/status_details_format.h"
#include "support/engine_fixture.h"

using namespace printdesk;
using fake::Call;
using fake::Fault;
using platform::PausePoint;

namespace {

using Outputs = std::map<std::string, std::string>;

// The letter's pages take 71, 80 and 24 ink, the memo's one page 21.
const std::string kPage1 = lines_between(1, 10) + stamp(0);
const std::string kLetter = kPage1 + lines_between(11, 20) + stamp(1) + lines_between(21, 23) + stamp(2);
const std::string kMemo = numbered_lines(3) + stamp(2);
const std::string kWaiting = "Waiting Number is 1\n";
const std::string kIdle = status_lines(96, 299804, "userB", 0, "notexist", 0);

struct Row {
  const char* place;
  std::vector<Fault> faults;
  std::string said;     // standard output, whole
  std::string errors;   // standard error, whole
  Outputs outputs;
  double paper;         // stock left
  double ink;
  std::string status;   // the status file at the end
  // Line 7 of each status write, in order (unchecked when empty).
  std::vector<std::string> status_writes = {};
  // Text an output holds that no stock paid for, which the printer said it
  // could not cut off.
  std::string unpaid = "";
  // A fault path the printer gets wrong today: the row says what it should
  // do, and is skipped, naming the defect, while it still fails.
  const char* defect = nullptr;
};

std::string error_text(int error) { return platform::error_text(error); }

std::string unwritable(int error) {
  return std::string("The status file Screen_Interface.txt cannot be written (") +
         error_text(error) + "); printing goes on without it\n";
}
const std::string kWrittenAgain = "The status file Screen_Interface.txt is written again\n";

void PrintTo(const Row& row, std::ostream* os) { *os << row.place; }

class FaultTableTest : public EngineTest, public testing::WithParamInterface<Row> {
 protected:
  // The session: printdesk's start, the letter's request and, once its
  // worker runs, the memo's; every job thread runs on this thread.
  void run_session() {
    const JobThreadBody& job = program(kEnginePrograms[0]).job_thread;
    fake::set_thread_mode(fake::ThreadMode::kInline);
    bool memo_asked = false;
    fake::on_pause([&](PausePoint where) {
      if (where != PausePoint::kWorkerStarts || memo_asked) return;
      memo_asked = true;
      start_job_thread(printer, PrintRequest{"userB", "memo.txt"}, job);
    });
    fake::record_status_writes();
    for (const Fault& fault : GetParam().faults) fake::inject(fault);
    testing::internal::CaptureStderr();
    start_capture();
    state_changed(printer);
    start_job_thread(printer, PrintRequest{"userA", "letter.txt"}, job);
    if (!memo_asked) {
      memo_asked = true;
      start_job_thread(printer, PrintRequest{"userB", "memo.txt"}, job);
    }
    wait_for_job_threads(printer);
    said_ = captured();
    errors_ = testing::internal::GetCapturedStderr();
    fake::on_pause(nullptr);
  }
  std::string said_;
  std::string errors_;
};

void check_row(Printer& printer, const Row& row, const std::string& said,
               const std::string& errors, const std::filesystem::path& folder,
               const std::vector<std::string>& names);

TEST_P(FaultTableTest, TheFaultIsToldAndNothingIsLostOrLeftHalfWritten) {
  const Row& row = GetParam();
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", numbered_lines(3));
  run_session();
  if (row.defect == nullptr) {
    check_row(printer, row, said_, errors_, folder_, output_files());
    return;
  }
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter intercept(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    check_row(printer, row, said_, errors_, folder_, output_files());
  }
  if (failures.size() == 0) {
    ADD_FAILURE() << "the defect is mended (" << row.defect << "): drop the row's mark";
  } else {
    GTEST_SKIP() << "known defect: " << row.defect << "\n" << failures.GetTestPartResult(0).message();
  }
}

void check_row(Printer& printer, const Row& row, const std::string& said,
               const std::string& errors, const std::filesystem::path& folder,
               const std::vector<std::string>& names) {
  int faults = 0;
  for (const Fault& fault : row.faults) faults += fault.times;
  EXPECT_EQ(fake::faults_hit(), faults) << "the fault was not met where it was meant";
  EXPECT_EQ(said, row.said);
  EXPECT_EQ(errors, row.errors);
  Outputs outputs;
  for (const std::string& name : names) outputs[name] = read_file(name);
  EXPECT_EQ(outputs, row.outputs);
  // Charged for exactly what the outputs hold.
  long long sheets = 0;
  long long ink = 0;
  for (const auto& [name, content] : outputs) {
    Charged charged = charged_for(content);
    sheets += charged.sheets;
    ink += charged.ink;
  }
  ink -= charged_for(row.unpaid).ink;
  EXPECT_EQ(printer.Real_Ink_paper[0], row.paper);
  EXPECT_EQ(printer.Real_Ink_paper[1], row.ink);
  EXPECT_EQ(printer.Real_Ink_paper[0], kPaperCapacity - static_cast<double>(sheets));
  EXPECT_EQ(printer.Real_Ink_paper[1], kInkCapacity - static_cast<double>(ink));
  // The queue advanced and the run ended.
  EXPECT_EQ(printer.arraysize, 0);
  EXPECT_FALSE(printer.worker_running);
  EXPECT_EQ(printer.printing, 0);
  EXPECT_EQ(printer.job_threads_alive, 0);
  EXPECT_EQ(read_file(kStatusFileName), row.status);
  std::vector<std::string> writes = fake::status_writes();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), row.status);
  if (!row.status_writes.empty()) {
    std::vector<std::string> next_lines;
    for (const std::string& write : writes) {
      std::size_t last = write.rfind('\n', write.size() - 2);
      next_lines.push_back(write.substr(last + 1, write.size() - last - 2));
    }
    EXPECT_EQ(next_lines, row.status_writes);
  }
  // No temporary, and no file but the jobs', the outputs and the status
  // files.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "letter.txt" || name == "memo.txt" || name == kStatusFileName ||
                name == kStatusDetailsFileName || is_output_name(name))
        << name << " left behind";
  }
}

const char kLetterOutput[] = "20261222101500.txt";
const char kMemoOutput[] = "20261222101502.txt";
const Outputs kBoth = {{kLetterOutput, kLetter}, {kMemoOutput, kMemo}};
// The memo alone, printed in the run's first second.
const Outputs kMemoAlone = {{kLetterOutput, numbered_lines(3) + stamp(0)}};
const std::string kMemoAloneStatus = status_lines(99, 299979, "userB", 0, "notexist", 0);
const Outputs kLetterAlone = {{kLetterOutput, kLetter}};
const std::string kLetterAloneStatus = status_lines(97, 299825, "userB", 0, "notexist", 0);
const std::string kLetterIncomplete =
    "Output file 20261222101500.txt could not be written completely\n";
const std::string kNothingOfLetter =
    "Nothing of letter.txt for userA was printed; its empty output file was removed\n";
// Line 7 of each status write: the memo's sheet need while it waits, and 0
// before and after. The writes: at start, at each request, when the memo's
// measure ends, at each admission, page and removal, and at the run's end.
const std::vector<std::string> kNeeds = {"0", "0", "0", "1", "1", "1", "1",
                                         "1", "0", "0", "0", "0", "0"};
// The memo's measure failed (its file could not be identified or read
// whole): no write for its end, and its need unknown.
const std::vector<std::string> kNeedUnknown(12, "0");
const std::vector<std::string> kNeedsOnceUnknown = {"0", "0", "0", "0", "1", "1", "1",
                                                    "1", "0", "0", "0", "0", "0"};
// The third write (the memo's request) failed.
const std::vector<std::string> kThirdWriteMissing = {"0", "0", "1", "1", "1", "1",
                                                     "1", "0", "0", "0", "0", "0"};

Fault fault(Call call, const char* name, int error = EIO, int skip = 0) {
  Fault f;
  f.call = call;
  f.name = name;
  f.error = error;
  f.skip = skip;
  return f;
}

Fault times(Fault f, int count) {
  f.times = count;
  return f;
}

Fault partial_write(const char* name, int skip, long long room) {
  Fault f = fault(Call::kWrite, name, ENOSPC, skip);
  f.room = room;
  return f;
}

const Row kRows[] = {
    {"nothing fails", {}, kWaiting, "", kBoth, 96, 299804, kIdle, kNeeds},

    {"open the letter to print it", {fault(Call::kOpenSource, "letter.txt")},
     kWaiting + "Not exist File!!.\n\n",
     "The job file letter.txt cannot be printed: " + error_text(EIO) + "\n", kMemoAlone, 99,
     299979, kMemoAloneStatus},
    // The memo's files are opened by a status rewrite as it is queued, then
    // by its measure, by each rewrite while it waits, and by the worker.
    {"open the waiting memo to measure it", {fault(Call::kOpenSource, "memo.txt", EIO, 1)},
     kWaiting, "", kBoth, 96, 299804, kIdle, kNeedUnknown},
    {"open the memo for a status rewrite", {fault(Call::kOpenSource, "memo.txt", EIO, 2)},
     kWaiting, "", kBoth, 96, 299804, kIdle, kNeedsOnceUnknown},
    {"open the memo to print it", {fault(Call::kOpenSource, "memo.txt", EIO, 7)},
     kWaiting + "Not exist File!!.\n\n",
     "The job file memo.txt cannot be printed: " + error_text(EIO) + "\n", kLetterAlone, 97,
     299825, kLetterAloneStatus},

    {"create the letter's output", {fault(Call::kCreate, "2026", EACCES)},
     kWaiting + "Cannot create an output file for letter.txt of userA; it is not printed\n",
     "", kMemoAlone, 99, 299979, kMemoAloneStatus},
    {"create the letter's output, its name taken", {fault(Call::kCreate, "2026", EEXIST)},
     kWaiting, "", {{"20261222101500-1.txt", kLetter}, {kMemoOutput, kMemo}}, 96, 299804,
     kIdle},
    {"create the memo's output", {fault(Call::kCreate, "2026", EACCES, 1)},
     kWaiting + "Cannot create an output file for memo.txt of userB; it is not printed\n", "",
     kLetterAlone, 97, 299825, kLetterAloneStatus},
    {"create a status temporary", {fault(Call::kCreate, "Screen_Interface", EACCES, 2)},
     kWaiting, unwritable(EACCES) + kWrittenAgain, kBoth, 96, 299804, kIdle,
     kThirdWriteMissing},
    {"create a status temporary, its name taken",
     {fault(Call::kCreate, "Screen_Interface", EEXIST, 2)}, kWaiting, "", kBoth, 96, 299804,
     kIdle, kNeeds},

    {"read the letter to measure it", {fault(Call::kRead, "letter.txt")},
     kWaiting + "The job file letter.txt cannot be read; it is not printed\n", "", kMemoAlone,
     99, 299979, kMemoAloneStatus},
    {"read the letter to print it", {fault(Call::kRead, "letter.txt", EIO, 2)},
     kWaiting + "Output file 20261222101500.txt is incomplete: its source file could not be "
                "read to its end\n",
     "", {{kLetterOutput, ""}, {"20261222101500-1.txt", numbered_lines(3) + stamp(0)}}, 99,
     299979, kMemoAloneStatus},
    {"read the waiting memo to measure it", {fault(Call::kRead, "memo.txt")}, kWaiting, "",
     kBoth, 96, 299804, kIdle, kNeedUnknown},
    {"read the memo to measure it for printing", {fault(Call::kRead, "memo.txt", EIO, 2)},
     kWaiting + "The job file memo.txt cannot be read; it is not printed\n", "", kLetterAlone,
     97, 299825, kLetterAloneStatus},

    {"write the letter's first page", {fault(Call::kWrite, "20261222101500", ENOSPC)},
     kWaiting + kLetterIncomplete + kNothingOfLetter, "", kMemoAlone, 99, 299979,
     kMemoAloneStatus},
    {"write the letter's second page, partway",
     {partial_write("20261222101500", 1, 5)}, kWaiting + kLetterIncomplete, "",
     {{kLetterOutput, kPage1}, {"20261222101501.txt", numbered_lines(3) + stamp(1)}}, 98,
     299908, status_lines(98, 299908, "userB", 0, "notexist", 0)},
    {"cut the letter back after a failed page, and again",
     {partial_write("20261222101500", 1, 5), times(fault(Call::kCut, "20261222101500"), 2)},
     kWaiting + kLetterIncomplete +
         "Output file 20261222101500.txt ends in part of a page that could not be cut off\n",
     "",
     {{kLetterOutput, kPage1 + "line "}, {"20261222101501.txt", numbered_lines(3) + stamp(1)}},
     98, 299908, status_lines(98, 299908, "userB", 0, "notexist", 0), {}, "line "},
    {"write the memo's page", {fault(Call::kWrite, "20261222101502", ENOSPC)},
     kWaiting + "Output file 20261222101502.txt could not be written completely\n"
                "Nothing of memo.txt for userB was printed; its empty output file was removed\n",
     "", kLetterAlone, 97, 299825, kLetterAloneStatus},
    {"write a status temporary, partway", {partial_write("Screen_Interface", 2, 3)}, kWaiting,
     unwritable(ENOSPC) + kWrittenAgain, kBoth, 96, 299804, kIdle, kThirdWriteMissing},

    {"close the letter's output", {fault(Call::kClose, "20261222101500")},
     kWaiting + kLetterIncomplete, "", kBoth, 96, 299804, kIdle},
    {"close a status temporary", {fault(Call::kClose, "Screen_Interface", EIO, 2)}, kWaiting,
     unwritable(EIO) + kWrittenAgain, kBoth, 96, 299804, kIdle, kThirdWriteMissing},
    {"close the letter's source", {fault(Call::kClose, "letter.txt")}, kWaiting, "", kBoth, 96,
     299804, kIdle},

    {"identify the letter before printing it", {fault(Call::kIdentify, "letter.txt")},
     kWaiting, "", kBoth, 96, 299804, kIdle},
    {"identify the letter after printing it", {fault(Call::kIdentify, "letter.txt", EIO, 1)},
     kWaiting, "", kBoth, 96, 299804, kIdle},
    {"identify the waiting memo to measure it", {fault(Call::kIdentify, "memo.txt", EIO, 1)},
     kWaiting, "", kBoth, 96, 299804, kIdle, kNeedUnknown},
    {"identify the memo for a status rewrite", {fault(Call::kIdentify, "memo.txt", EIO, 2)},
     kWaiting, "", kBoth, 96, 299804, kIdle, kNeedsOnceUnknown},

    {"rewind the letter to print it", {fault(Call::kRewind, "letter.txt")},
     kWaiting + "The job file letter.txt cannot be read; it is not printed\n" + kNothingOfLetter,
     "", kMemoAlone, 99, 299979,
     kMemoAloneStatus},

    {"cut the letter back after a failed page",
     {partial_write("20261222101500", 1, 5), fault(Call::kCut, "20261222101500")},
     kWaiting + kLetterIncomplete, "",
     {{kLetterOutput, kPage1}, {"20261222101501.txt", numbered_lines(3) + stamp(1)}}, 98,
     299908, status_lines(98, 299908, "userB", 0, "notexist", 0)},

    {"replace the status file", {fault(Call::kReplace, "Screen_Interface", EIO, 2)}, kWaiting,
     unwritable(EIO) + kWrittenAgain, kBoth, 96, 299804, kIdle, kThirdWriteMissing},

    {"remove a status temporary whose replace failed",
     {fault(Call::kReplace, "Screen_Interface", EIO, 2),
      fault(Call::kRemove, "Screen_Interface")},
     kWaiting, unwritable(EIO) + kWrittenAgain, kBoth, 96, 299804, kIdle, kThirdWriteMissing},
    {"remove the letter's output that got nothing",
     {fault(Call::kWrite, "20261222101500", ENOSPC), fault(Call::kRemove, "20261222101500")},
     kWaiting + kLetterIncomplete, "",
     {{kLetterOutput, ""}, {"20261222101500-1.txt", numbered_lines(3) + stamp(0)}}, 99, 299979,
     kMemoAloneStatus},

    {"start the letter's job thread", {fault(Call::kThreadStart, "")},
     "Cannot start a print job for letter.txt now; nothing is queued, please ask again\n", "",
     kMemoAlone, 99, 299979, kMemoAloneStatus},
    {"start the memo's job thread", {fault(Call::kThreadStart, "", EAGAIN, 1)},
     "Cannot start a print job for memo.txt now; nothing is queued, please ask again\n", "",
     kLetterAlone, 97, 299825, status_lines(97, 299825, "userA", 0, "notexist", 0)},

    {"read the clock as the run starts", {fault(Call::kClock, "")},
     kWaiting + "The local time cannot be read; the last reading is used\n", "",
     {{"19000101000000.txt", kLetter}, {kMemoOutput, kMemo}}, 96, 299804, kIdle},
    {"read the clock for the letter's first page", {fault(Call::kClock, "", EIO, 1)},
     kWaiting + "The local time cannot be read; the last reading is used\n", "", kBoth, 96,
     299804, kIdle},
    {"read the clock for the memo's page", {fault(Call::kClock, "", EIO, 4)},
     kWaiting + "The local time cannot be read; the last reading is used\n", "",
     {{kLetterOutput, kLetter}, {kMemoOutput, numbered_lines(3) + stamp(2)}}, 96, 299804, kIdle},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) {
                           std::string name;
                           for (char c : std::string(row.param.place)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// The console's own calls: the refill reads the clock at its start and its
// end, and printdesk claims its folder as it starts.
TEST_F(EngineTest, RefillClockThatFailsOnceAtEachReadingIsToldThere) {
  struct Reading {
    int skip;
    std::string said;
  };
  const std::string unreadable = "(the local time cannot be read)\n";
  const Reading rows[] = {
      {0, "Start Charging Time\n" + unreadable +
              "Complete Charging Time\n2026 - 12 - 22 - 10 - 15 - 1\n"},
      {1, "Start Charging Time\n2026 - 12 - 22 - 10 - 15 - 0 -\nComplete Charging Time\n" +
              unreadable},
  };
  for (const Reading& row : rows) {
    fake::set_time(fake::kStartTime);
    fake::clear_file_faults();
    printer.Real_Ink_paper[0] = 90.0;
    fake::inject(fault(Call::kClock, "", EIO, row.skip));
    double request[2] = {10, 0};
    start_capture();
    Refill_ink_paper(printer, request);
    EXPECT_EQ(captured(), row.said + "Now Amount of Paper : 100.000000\n"
                                     "Now Amount of Ink : 300000.000000\n");
    EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  }
  EXPECT_EQ(fake::faults_hit(), 2);
}

TEST_F(EngineTest, FolderClaimThatFailsLeavesPrintdeskUnclaimed) {
  fake::inject(fault(Call::kClaim, "", ENOLCK));
  EXPECT_EQ(claim_folder(), platform::ClaimTaking::kFailed);
  EXPECT_EQ(fake::faults_hit(), 1);
  // Once the fault is spent the folder is claimed as usual.
  EXPECT_EQ(claim_folder(), platform::ClaimTaking::kClaimed);
}

}  // namespace
