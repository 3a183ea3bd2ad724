// The programs started and run in ways nobody planned for: with their
// standard streams closed, with a console nobody reads, beside another
// printdesk, with a job file of gigabytes of holes, and ended by the exit
// choice while a job prints. On the scaled clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"
#include "support/program_launch.h"
#include "state/status_format.h"
#include "support/console_text.h"
#include "support/program_run.h"

using printdesk::kStatusFileName;

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

class HostileStartTest : public EngineTest {
 protected:
  // A shell outside the folder that becomes the program with these
  // redirections.
  std::string launcher(const std::string& binary, const std::string& redirections) {
    std::string path = (outside_folder() / "launch.sh").string();
    write_file(path, "#!/bin/sh\nexec " + launch_shell_command(binary) + " " + redirections + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
};

struct Closed {
  const char* what;
  const char* binary;
  const char* redirections;
};

void PrintTo(const Closed& c, std::ostream* os) { *os << c.what; }

class ClosedStreamTest : public HostileStartTest, public testing::WithParamInterface<Closed> {};

// A file the program opens takes the lowest free descriptor: with standard
// output and error closed, the printout became standard error, and the exit
// choice's report of the job it cut short went into the printout itself.
TEST_P(ClosedStreamTest, APrintoutHoldsOnlyItsJobsText) {
  if (kWindowsPrograms) {
    // A closed descriptor is no Windows handle: Wine gives the program files
    // of its own in their place, and its exit status is Wine's. The Windows
    // programs' null device for a missing stream is a unit test there.
    GTEST_SKIP() << "closed POSIX descriptors have no Windows meaning under Wine";
  }
  write_file("letter.txt", numbered_lines(kLongJobLines));  // fifty pages
  LiveProgram program(launcher(GetParam().binary, GetParam().redirections), folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA letter.txt\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  ASSERT_TRUE(program.send("return main\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
  EXPECT_EQ(program.out(), "");
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  // Whole pages of the letter only, the exit having cut it short.
  std::string printout = read_file(outputs[0]);
  int pages = whole_pages(printout);
  EXPECT_GE(pages, 1) << printout;
  EXPECT_LT(pages, kLongJobLines / 10);
  if (std::string(GetParam().binary) == PRINTDESK_SCALED_BINARY) {
    EXPECT_EQ(count_of(read_file(kStatusFileName), "\n"), 7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ClosedStreamTest,
    testing::Values(Closed{"basic_without_stdout_and_stderr", PRINTDESK_BASIC_SCALED_BINARY,
                           ">&- 2>&-"},
                    Closed{"printdesk_without_stdout_and_stderr", PRINTDESK_SCALED_BINARY,
                           ">&- 2>&-"}),
    [](const testing::TestParamInfo<Closed>& row) { return std::string(row.param.what); });

class HostileRunTest : public HostileStartTest, public testing::WithParamInterface<Program> {};

// The console nobody reads fills its pipe; the worker's message for a job
// whose file is missing must not hold the queue behind it.
TEST_P(HostileRunTest, TheWorkerPrintsOnWhileNobodyReadsTheConsole) {
  write_file("letter.txt", numbered_lines(kLongJobLines));  // fifty pages
  write_file("memo.txt", "memo\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send(
      "2\nuserA letter.txt\nuserB missing.txt\nuserC memo.txt\nreturn main\n"));
  // The console's answers to these fill the pipe (64 KiB) while the letter
  // prints, long before the last of them; nothing reads it.
  std::string stock_checks;
  for (int i = 0; i < 2000; ++i) stock_checks += "3\n";
  ASSERT_TRUE(program.send(stock_checks));
  EXPECT_TRUE(eventually([this] {
    std::vector<std::string> outputs = output_files();
    return outputs.size() == 2 && read_file(outputs[1]).starts_with("memo\n") &&
           count_of(read_file(outputs[1]), "\n") == 2;
  })) << "the job behind the missing file was not printed";
  if (GetParam().writes_status) {
    const std::size_t ink = numbered_lines(kLongJobLines).size() + 5;
    const std::string paper = std::to_string(100 - kLongJobLines / 10 - 1);
    EXPECT_TRUE(eventually([&] {
      return read_file(kStatusFileName) ==
             paper + "\n" + std::to_string(300000 - ink) + "\nuserC\n0\n0\nnotexist\n0\n";
    })) << read_file(kStatusFileName);
  }
  // A reader that comes back gets every message, in order.
  program.close_input();
  EXPECT_EQ(program.wait_exit(20000), 0);
  const std::string& out = program.out();
  // (Compared as facts: the whole output is 200 KB.)
  EXPECT_TRUE(out.starts_with(kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt +
                              "Waiting Number is 2\n" + kPrompt + kMenu));
  EXPECT_EQ(count_of(out, "Not exist File!!.\n\n"), 1);
  EXPECT_EQ(count_of(out, "4. Exit Programm\n"), 2000 + 2);
}

TEST_P(HostileRunTest, ExitWhileAJobPrintsTellsWhatIsLeftAndEndsTheRun) {
  write_file("long.txt", numbered_lines(kLongJobLines));  // fifty pages
  write_file("memo.txt", "memo\n");
  std::string err = (outside_folder() / "err.txt").string();
  LiveProgram program(launcher(GetParam().binary, "2>'" + err + "'"), folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nuserB memo.txt\n"));
  // The exit comes once the first page is out and the memo waits.
  ASSERT_TRUE(program.read_until("Waiting Number is 1\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  ASSERT_TRUE(program.send("return main\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
  EXPECT_TRUE(program.out().ends_with(kMenu + "Goodbye.\n")) << program.out();
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(read_file(err), "Output file " + outputs[0] +
                                " is incomplete: the exit ended the printing of long.txt for "
                                "userA\nQueued job memo.txt for userB was not printed\n");
  if (GetParam().writes_status) {
    std::string status = read_file(kStatusFileName);
    EXPECT_TRUE(status.ends_with("\nuserA\n0\n0\nuserB\n1\n")) << status;
  } else {
    EXPECT_FALSE(file_exists(kStatusFileName));
  }
}

// Holes take no room on the disk and read as NUL bytes, which take no ink:
// counted by reading, such a file held the printer for seconds a gigabyte.
TEST_P(HostileRunTest, AJobFileOfGigabytesOfHolesHoldsNoRequestUp) {
  write_file("letter.txt", numbered_lines(kLongJobLines));  // fifty pages
  write_file("nul.txt", "");
  fs::resize_file("nul.txt", 64LL << 30);
  write_file("memo.txt", "memo\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA letter.txt\nuserB nul.txt\n"));
  ASSERT_TRUE(program.read_until("Waiting Number is 1\n"));
  // The next request is read after the console's pause, and answered at
  // once, whatever the waiting job's file: within a second of real time
  // (reading the file, where the system cannot tell holes, is real work).
  Clock::time_point asked = Clock::now();
  ASSERT_TRUE(program.send("userC memo.txt\n"));
  ASSERT_TRUE(program.read_until("Waiting Number is 2\n", 5000));
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(kScaledPromptPauseMs + 1000));
  if (PRINTDESK_TELLS_HOLES) {
    // Its holes are counted, not read: refused for paper at once.
    EXPECT_TRUE(program.read_until("Paper is not enough...Request Admin\n\n", 10000));
  }
  ASSERT_TRUE(program.send("return main\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileRunTest, testing::ValuesIn(kPrograms));

// The status file belongs to the printdesk that claimed the folder: a
// second one prints but leaves it alone, so the panel shows the first.
TEST_F(HostileStartTest, ASecondPrintdeskInTheFolderWritesNoStatusFile) {
  write_file("memo.txt", "memo\n");
  LiveProgram first(PRINTDESK_SCALED_BINARY, folder_);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.read_until(kMenu));
  ASSERT_TRUE(eventually([] { return file_exists(kStatusFileName); }));
  std::string first_status = read_file(kStatusFileName);

  ProgramStart start;
  start.capture_err = true;
  ProgramRun second = run_program(PRINTDESK_SCALED_BINARY, folder_, "2\nuserA memo.txt\n",
                                  20000, start);
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.out, kMenu + kPrompt + kPrompt);
  EXPECT_EQ(second.err,
            "Another printdesk runs in this folder: this one prints as usual but writes no "
            "status file\n");
  EXPECT_EQ(output_files().size(), 1u);
  EXPECT_EQ(read_file(kStatusFileName), first_status);
  first.close_input();
  EXPECT_EQ(first.wait_exit(), 0);
}

}  // namespace
