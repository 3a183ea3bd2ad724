// A reader that keeps the status file open while printdesk prints and ends:
// with the Windows programs (under Wine) a Windows program that opened it
// as fopen does, sharing reading and writing but not deleting, which keeps
// every replace from it; on POSIX an open descriptor, which no rename
// meets. Either way the file ends showing the run's last state once the
// reader lets go, no temporary is left, and standard error tells what the
// reader held up. The reader lets go once the hold has been told, so it
// spans the job's end (and the exit) however slow the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/status_details_format.h"
#include "state/status_format.h"
#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"

using namespace printdesk;

namespace {

#ifdef PRINTDESK_FILE_HOLDER_BINARY
constexpr const char* kHolder = PRINTDESK_FILE_HOLDER_BINARY;
#else
constexpr const char* kHolder = nullptr;
#endif

const std::string kCannotBeWritten =
    "The status file Screen_Interface.txt cannot be written (Device or resource busy); "
    "printing goes on without it\n";
const std::string kWrittenAgain = "The status file Screen_Interface.txt is written again\n";
const std::string kStepBehind =
    "The status file Screen_Interface.txt is left a step behind: another program holds it "
    "open\n";
const std::string kAtStart = status_lines(100, 300000, "", 0, 0, "notexist", 0);
// After the memo (3 lines, 21 ink) has printed.
const std::string kMemoPrinted = status_lines(99, 299979, "userA", 0, 0, "notexist", 0);

// Holds the current folder's status file open from its making to let_go().
class StatusReader {
 public:
  StatusReader() {
    if (kHolder != nullptr) {
      holder_ = std::make_unique<LiveProgram>(kHolder, std::filesystem::current_path());
      holding_ = holder_->started() && holder_->read_until("held\n", 20000);
    } else {
      descriptor_ = open(kStatusFileName, O_RDONLY | O_CLOEXEC);
      holding_ = descriptor_ >= 0;
    }
  }
  ~StatusReader() { let_go(); }
  StatusReader(const StatusReader&) = delete;
  StatusReader& operator=(const StatusReader&) = delete;

  // Whether the hold stands: the descriptor still open, or the holding
  // program still running (it lets go only as it ends).
  bool holding() {
    if (!holding_) return false;
    if (holder_ == nullptr) return fcntl(descriptor_, F_GETFD) != -1;
    return holder_->wait_exit_unread(0) == -2;
  }
  // Returns once the file is let go of.
  bool let_go() {
    if (!holding_) return false;
    holding_ = false;
    if (holder_ == nullptr) return close(descriptor_) == 0;
    holder_->close_input();
    bool gone = holder_->read_until("let go\n", 20000);
    return holder_->wait_exit(20000) == 0 && gone;
  }

 private:
  std::unique_ptr<LiveProgram> holder_;
  int descriptor_ = -1;
  bool holding_ = false;
};

class StatusReaderTest : public EngineTest {
 protected:
  // Standard error's text once the reader let go, for the platform.
  static std::string held_up(const std::string& between = "",
                             const std::string& at_end = kWrittenAgain) {
    return kHolder != nullptr ? kCannotBeWritten + between + at_end : between;
  }
  // Every file of the folder is a job's, an output or one of the two status
  // files.
  void expect_no_temporary(const std::vector<std::string>& jobs) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      bool job = std::find(jobs.begin(), jobs.end(), name) != jobs.end();
      EXPECT_TRUE(job || name == kStatusFileName || name == kStatusDetailsFileName ||
                  is_output_name(name))
          << name << " left behind";
    }
  }
  // Waits until the status file shows text.
  static bool status_shows(const std::string& text) {
    return eventually([&] { return read_file(kStatusFileName) == text; });
  }
};

TEST_F(StatusReaderTest, AJobsEndLandsOnceTheReaderLetsGo) {
  write_file("memo.txt", numbered_lines(3));
  LiveProgram program(kPrograms[0].binary, folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(kMenu)) << program.out();
  ASSERT_EQ(read_file(kStatusFileName), kAtStart);
  StatusReader reader;
  ASSERT_TRUE(reader.holding());
  ASSERT_TRUE(program.send("2\nuserA memo.txt\nreturn main\n"));
  ASSERT_TRUE(wait_for_printed_lines(4));
  if (kHolder != nullptr) {
    // Every rewrite of the job met the reader: the file still shows the start.
    ASSERT_TRUE(program.read_err_until(kCannotBeWritten, 20000)) << program.err();
    EXPECT_EQ(read_file(kStatusFileName), kAtStart);
  } else {
    EXPECT_TRUE(status_shows(kMemoPrinted)) << read_file(kStatusFileName);
  }
  auto let_go_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(reader.let_go());
  EXPECT_TRUE(status_shows(kMemoPrinted)) << read_file(kStatusFileName);
  // How soon is the benchmarks' question; shown here for the record.
  RecordProperty("landed_ms_after_the_reader_let_go",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - let_go_at)
                                    .count()));
  if (kHolder != nullptr) {
    EXPECT_TRUE(program.read_err_until(kWrittenAgain, 20000)) << program.err();
  }
  ASSERT_TRUE(program.send("4\n"));
  EXPECT_EQ(program.wait_exit(20000), 0);
  EXPECT_EQ(program.err(), held_up());
  EXPECT_EQ(read_file(kStatusFileName), kMemoPrinted);
  expect_no_temporary({"memo.txt"});
}

// The exit while a long job prints (on the real clock, its pages a second
// apart) leaves the file showing the run over; the program waits for the
// reader, within its bound, so that this lands before it ends.
TEST_F(StatusReaderTest, TheExitsLastStateLandsOnceTheReaderLetsGo) {
  write_file("long.txt", numbered_lines(kLongJobLines));
  LiveProgram program(kRealPrograms[0].binary, folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(kMenu)) << program.out();
  StatusReader reader;
  ASSERT_TRUE(reader.holding());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nreturn main\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  if (kHolder != nullptr) {
    ASSERT_TRUE(program.read_err_until(kCannotBeWritten, 20000)) << program.err();
  }
  ASSERT_TRUE(program.send("4\n"));
  ASSERT_TRUE(program.read_until("Goodbye.\n", 20000)) << program.out();
  ASSERT_TRUE(reader.let_go());
  EXPECT_EQ(program.wait_exit(20000), 0);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  Charged printed = charged_for(read_file(outputs[0]));
  EXPECT_EQ(read_file(kStatusFileName),
            status_lines(100 - static_cast<int>(printed.sheets),
                         300000 - static_cast<int>(printed.ink), "userA", 0, 0, "notexist",
                         0));
  EXPECT_EQ(program.err(), held_up("Output file " + outputs[0] +
                                   " is incomplete: the exit ended the printing of long.txt "
                                   "for userA\n"));
  expect_no_temporary({"long.txt"});
}

// A reader that holds on past the end's bounded wait: the program ends all
// the same, says the file is left a step behind, and leaves no temporary.
TEST_F(StatusReaderTest, AReaderThatHoldsOnPastTheEndLeavesTheFileAStepBehind) {
  write_file("memo.txt", numbered_lines(3));
  LiveProgram program(kPrograms[0].binary, folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until(kMenu)) << program.out();
  StatusReader reader;
  ASSERT_TRUE(reader.holding());
  ASSERT_TRUE(program.send("2\nuserA memo.txt\nreturn main\n"));
  ASSERT_TRUE(wait_for_printed_lines(4));
  ASSERT_TRUE(program.send("4\n"));
  EXPECT_EQ(program.wait_exit(30000), 0);
  EXPECT_TRUE(reader.holding());
  EXPECT_EQ(program.err(), held_up("", kStepBehind));
  EXPECT_EQ(read_file(kStatusFileName), kHolder != nullptr ? kAtStart : kMemoPrinted);
  expect_no_temporary({"memo.txt"});
}

}  // namespace
