// The end of a run in the middle of a job: what the programs tell on
// standard error after a signal, their exit status, how soon they end, and
// that the interrupted output holds whole stamped pages only and no status
// temporary is left. The signal is sent once the second page is out and the
// second job waits, in the pause before the third page. On the scaled clock,
// and once on the real one, where that pause is a second long: the program
// must end at once, not when it is over. Then the ends nobody planned for: a
// reader that stopped reading, a signal ignored from the start (nohup), a
// printdesk killed by a signal it does not take, and the exit with standard
// error a full pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "state/status_format.h"
#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"
#include "support/program_launch.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

struct SignalCase {
  const char* name;
  const char* binary;
  int signo;
  bool real_clock;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTest : public EngineTest, public testing::WithParamInterface<SignalCase> {};

const std::string kTemporaryPrefix = ".Screen_Interface.txt.";

// The status temporaries in the current folder, sorted.
std::vector<std::string> status_temporaries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(kTemporaryPrefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(SignalTest, MidJobItTellsWhatIsIncompleteAndWhatWasNotPrinted) {
  const SignalCase& c = GetParam();
  if (kWindowsPrograms && c.signo != SIGINT) {
    // Wine hands a Windows program SIGINT as Ctrl-C; it ends the program
    // itself on SIGTERM and SIGHUP, which Windows has not. Ctrl-Break and
    // closing the console (reported as 15 and 1) cannot be sent to it here.
    GTEST_SKIP() << "no Windows event of this signal under Wine";
  }
  // Fifty pages on the scaled clock, whose pauses outlast the waits for
  // the second; five on the real one, a second apart.
  const int lines = c.real_clock ? 50 : kLongJobLines;
  write_file("long.txt", numbered_lines(lines));
  write_file("memo.txt", "memo\n");
  LiveProgram program(c.binary, folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nuserB memo.txt\n"));
  const std::string out = kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt;
  ASSERT_TRUE(program.read_until(out)) << program.out();
  // Then the second page: the signal comes at the start of its pause (the
  // console's last prompt comes with that page, on either clock).
  ASSERT_TRUE(wait_for_printed_lines(2 * 11));
  auto signalled = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.send_signal(c.signo));
  int status = program.wait_exit(15000);
  long long ended_after_signal_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - signalled)
                                        .count();

  EXPECT_EQ(status, 128 + c.signo);
  // On the real clock the pause it came in has a second to run: a program
  // that waited for its end would take about that.
  EXPECT_LT(ended_after_signal_ms, c.real_clock ? 500 : 1000);
  EXPECT_EQ(program.out(), out);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);  // memo.txt never started
  int pages = whole_pages(read_file(outputs[0]));
  EXPECT_GE(pages, 1);
  EXPECT_LT(pages, lines / 10);
  EXPECT_EQ(program.err(), "Output file " + outputs[0] +
                               " is incomplete: a signal ended the printing of long.txt for "
                               "userA\nQueued job memo.txt for userB was not printed\n");
  EXPECT_EQ(status_temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(
        SignalCase{"printdesk_SIGTERM", PRINTDESK_SCALED_BINARY, SIGTERM, false},
        SignalCase{"printdesk_basic_SIGTERM", PRINTDESK_BASIC_SCALED_BINARY, SIGTERM, false},
        SignalCase{"printdesk_SIGINT", PRINTDESK_SCALED_BINARY, SIGINT, false},
        SignalCase{"printdesk_basic_SIGHUP", PRINTDESK_BASIC_SCALED_BINARY, SIGHUP, false},
        SignalCase{"printdesk_SIGQUIT", PRINTDESK_SCALED_BINARY, SIGQUIT, false},
        SignalCase{"printdesk_basic_SIGQUIT", PRINTDESK_BASIC_SCALED_BINARY, SIGQUIT, false},
        SignalCase{"real_clock_printdesk_SIGINT", PRINTDESK_BINARY, SIGINT, true}));

}  // namespace

namespace {

namespace fs = std::filesystem;

// Programs started by a shell of a folder beside the test's, which first
// does what the case needs (a trap, a limit) and then becomes the program.
class EndOfRunTest : public EngineTest {
 protected:
  std::string launcher(const std::string& binary, const std::string& before,
                       const std::string& redirections = "") {
    std::string path = (outside_folder() / "launch.sh").string();
    write_file(path, "#!/bin/sh\n" + before + "\nexec " + launch_shell_command(binary) + " " +
                         redirections + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
};

struct UnreadCase {
  const char* name;
  const char* binary;
  int signo;
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadEndTest : public EndOfRunTest, public testing::WithParamInterface<UnreadCase> {};

// Standard output and error are one pipe nobody reads (printdesk 2>&1 |
// less, the pager left alone), full with the console's answers while a job
// prints: the signal still ends the run within a second, with its status,
// and leaves what any signal leaves.
TEST_P(UnreadEndTest, ASignalEndsTheRunWithinASecondWhileNobodyReads) {
  if (kWindowsPrograms) GTEST_SKIP() << "POSIX signals sent to a Windows program under Wine";
  const UnreadCase& c = GetParam();
  write_file("long.txt", numbered_lines(kLongJobLines));
  LiveProgram program(launcher(c.binary, "", "2>&1"), folder_);
  ASSERT_TRUE(program.started());
  std::string requests = "2\nuserA long.txt\nreturn main\n";
  for (int i = 0; i < 2000; ++i) requests += "3\n";
  ASSERT_TRUE(program.send(requests));
  ASSERT_TRUE(wait_for_printed_lines(2 * 11));
  // Full: what it holds stops growing at what a pipe takes (64 KiB).
  ASSERT_TRUE(eventually([&program] {
    int unread = program.unread_output_bytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return unread >= 60000 && program.unread_output_bytes() == unread;
  })) << "the console's answers did not fill the pipe";
  auto signalled = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.send_signal(c.signo));
  int status = program.wait_exit_unread(5000);
  long long ended_after_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - signalled)
                                 .count();
  EXPECT_EQ(status, 128 + c.signo);
  EXPECT_LT(ended_after_ms, 1000);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  int pages = whole_pages(read_file(outputs[0]));
  EXPECT_GE(pages, 2);
  EXPECT_LT(pages, kLongJobLines / 10);
  EXPECT_EQ(status_temporaries(), std::vector<std::string>{});
  if (c.binary == std::string(PRINTDESK_SCALED_BINARY)) {
    // As after any signal: the last rewrite, a page of the job printing.
    std::string shown = read_file(printdesk::kStatusFileName);
    EXPECT_TRUE(shown.find("\nuserA\n1\n0\nnotexist\n0\n") != std::string::npos) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, UnreadEndTest,
    testing::Values(UnreadCase{"printdesk_SIGTERM", PRINTDESK_SCALED_BINARY, SIGTERM},
                    UnreadCase{"printdesk_basic_SIGTERM", PRINTDESK_BASIC_SCALED_BINARY, SIGTERM},
                    UnreadCase{"printdesk_SIGINT", PRINTDESK_SCALED_BINARY, SIGINT},
                    UnreadCase{"printdesk_SIGHUP", PRINTDESK_SCALED_BINARY, SIGHUP},
                    UnreadCase{"printdesk_basic_SIGQUIT", PRINTDESK_BASIC_SCALED_BINARY,
                               SIGQUIT}),
    [](const testing::TestParamInfo<UnreadCase>& row) { return std::string(row.param.name); });

struct IgnoredCase {
  const char* name;
  const char* binary;
  const char* trap;  // the shell's name of the signal
  int signo;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredSignalTest : public EndOfRunTest, public testing::WithParamInterface<IgnoredCase> {};

// Started with the signal ignored (nohup, a shell's background job), the
// program leaves it ignored: it goes on printing, and its exit is its own.
TEST_P(IgnoredSignalTest, ASignalIgnoredFromTheStartStaysIgnored) {
  if (kWindowsPrograms) GTEST_SKIP() << "POSIX signals sent to a Windows program under Wine";
  const IgnoredCase& c = GetParam();
  write_file("long.txt", numbered_lines(kLongJobLines));
  LiveProgram program(launcher(c.binary, std::string("trap '' ") + c.trap), folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  ASSERT_TRUE(program.send_signal(c.signo));
  EXPECT_TRUE(wait_for_printed_lines(3 * 11)) << "the printing did not go on";
  ASSERT_TRUE(program.send("return main\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
  EXPECT_EQ(program.end_signal(), 0);
  EXPECT_TRUE(program.out().ends_with(kMenu + "Goodbye.\n")) << program.out();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, IgnoredSignalTest,
    testing::Values(IgnoredCase{"printdesk_SIGHUP", PRINTDESK_SCALED_BINARY, "HUP", SIGHUP},
                    IgnoredCase{"printdesk_SIGINT", PRINTDESK_SCALED_BINARY, "INT", SIGINT},
                    IgnoredCase{"printdesk_SIGTERM", PRINTDESK_SCALED_BINARY, "TERM", SIGTERM},
                    IgnoredCase{"printdesk_SIGQUIT", PRINTDESK_SCALED_BINARY, "QUIT", SIGQUIT},
                    IgnoredCase{"printdesk_basic_SIGHUP", PRINTDESK_BASIC_SCALED_BINARY, "HUP",
                                SIGHUP}),
    [](const testing::TestParamInfo<IgnoredCase>& row) { return std::string(row.param.name); });

class KilledRunTest : public EndOfRunTest, public testing::WithParamInterface<int> {};

// A printdesk ended by a signal it does not take (SIGKILL, SIGUSR1) in the
// middle of a status rewrite leaves its temporary. The next printdesk that
// claims the folder removes it; one that finds the folder claimed, and
// printdesk_basic, which writes no status file, leave it; and a temporary
// of a process that still runs stays.
TEST_P(KilledRunTest, TheNextPrintdeskThatClaimsTheFolderRemovesWhatTheKilledOneLeft) {
  if (kWindowsPrograms) GTEST_SKIP() << "POSIX signals sent to a Windows program under Wine";
  write_file("long.txt", numbered_lines(kLongJobLines));
  LiveProgram killed(PRINTDESK_SCALED_BINARY, folder_);
  ASSERT_TRUE(killed.started());
  const std::string killed_id = std::to_string(killed.id());
  ASSERT_TRUE(killed.send("2\nuserA long.txt\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  ASSERT_TRUE(killed.send_signal(GetParam()));
  EXPECT_EQ(killed.wait_exit(5000), -1);
  EXPECT_EQ(killed.end_signal(), GetParam());
  const std::string running = kTemporaryPrefix + std::to_string(getpid()) + ".0";
  std::vector<std::string> all = {kTemporaryPrefix + killed_id + ".3",
                                  kTemporaryPrefix + killed_id + ".4", running};
  std::sort(all.begin(), all.end());
  {
    // Claims the folder (and finds nothing to remove yet).
    LiveProgram holder(PRINTDESK_SCALED_BINARY, folder_);
    ASSERT_TRUE(holder.read_until(kMenu));
    // What the killed one leaves when the signal comes between a
    // temporary's creation and its rename (planted: that moment is a few
    // microseconds long).
    const std::string status = "98\n299858\nuserA\n1\n0\nnotexist\n0\n";
    for (const char* n : {".3", ".4"}) write_file(kTemporaryPrefix + killed_id + n, status);
    write_file(running, status);
    ProgramRun beside = run_program(PRINTDESK_SCALED_BINARY, folder_, "4\n");
    EXPECT_EQ(beside.exit_status, 0);
    EXPECT_EQ(status_temporaries(), all) << "removed by a printdesk without the claim";
    ASSERT_TRUE(holder.send("4\n"));
    EXPECT_EQ(holder.wait_exit(5000), 0);
  }
  ProgramRun basic = run_program(PRINTDESK_BASIC_SCALED_BINARY, folder_, "4\n");
  EXPECT_EQ(basic.exit_status, 0);
  EXPECT_EQ(status_temporaries(), all) << "removed by printdesk_basic";

  ProgramRun next = run_program(PRINTDESK_SCALED_BINARY, folder_, "4\n");
  EXPECT_EQ(next.exit_status, 0);
  EXPECT_EQ(status_temporaries(), std::vector<std::string>{running});
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledRunTest, testing::Values(SIGKILL, SIGUSR1),
                         [](const testing::TestParamInfo<int>& row) {
                           return std::string(row.param == SIGKILL ? "SIGKILL" : "SIGUSR1");
                         });

class ExitUnreadTest : public EndOfRunTest, public testing::WithParamInterface<Program> {};

// Standard error is a pipe already full that nobody reads: the exit's
// report of what it cut short cannot be written, and the exit still ends
// the run at once with status 0.
TEST_P(ExitUnreadTest, TheExitEndsTheRunWhileItsReportCannotBeWritten) {
  if (kWindowsPrograms) GTEST_SKIP() << "a POSIX FIFO as a Windows program's standard error";
  write_file("long.txt", numbered_lines(kLongJobLines));
  write_file("memo.txt", "memo\n");
  const std::string fifo = (outside_folder() / "err").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);
  LiveProgram program(launcher(GetParam().binary, "", "2>'" + fifo + "'"), folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nuserB memo.txt\n"));
  ASSERT_TRUE(program.read_until("Waiting Number is 1\n"));
  ASSERT_TRUE(wait_for_printed_lines(11));
  auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.send("return main\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
  long long ended_after_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - asked)
                                 .count();
  close(reader);
  EXPECT_LT(ended_after_ms, 1500);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_GE(whole_pages(read_file(outputs[0])), 1);
  if (GetParam().writes_status) {
    std::string status = read_file(printdesk::kStatusFileName);
    EXPECT_TRUE(status.ends_with("\nuserA\n0\n0\nuserB\n1\n")) << status;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ExitUnreadTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
