// A signal that ends the real programs in the middle of a job: what they
// tell on standard error, their exit status, how soon they end, and that
// the interrupted output holds whole stamped pages only.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

struct SignalCase {
  const char* name;
  const char* binary;
  int signo;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// The number of whole pages of numbered_lines the output holds, ten lines
// and a page stamp each; -1 when it holds anything else (part of a page).
int whole_pages(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) return -1;
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() % 11 != 0) return -1;
  int number = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool stamp = i % 11 == 10;
    if (stamp ? !is_stamp_line(lines[i]) : lines[i] != "line " + std::to_string(++number)) {
      return -1;
    }
  }
  return static_cast<int>(lines.size() / 11);
}

class SignalTest : public EngineTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, MidJobItTellsWhatIsIncompleteAndWhatWasNotPrinted) {
  if (kWindowsPrograms && GetParam().signo != SIGINT) {
    // Wine hands a Windows program SIGINT as Ctrl-C; it ends the program
    // itself on SIGTERM and SIGHUP, which Windows has not. Ctrl-Break and
    // closing the console (reported as 15 and 1) cannot be sent to it here.
    GTEST_SKIP() << "no Windows event of this signal under Wine";
  }
  write_file("long.txt", numbered_lines(50));  // five pages, a second apart
  write_file("memo.txt", "memo\n");
  // The requests are read about 0.5 and 1 s after the start; the long job's
  // pages end about 0.5, 1.5 and 2.5 s after it, so the signal at 2 s comes
  // in a page pause, with memo.txt waiting.
  ProgramStart start;
  start.capture_err = true;
  start.signal = {GetParam().signo, 2000};
  ProgramRun r = run_program(GetParam().binary, folder_,
                             {{0, "2\nuserA long.txt\nuserB memo.txt\n"}}, 15000,
                             start);
  EXPECT_EQ(r.exit_status, 128 + GetParam().signo);
  EXPECT_GE(r.ended_after_signal_ms, 0);
  EXPECT_LT(r.ended_after_signal_ms, 1000);
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);  // memo.txt never started
  int pages = whole_pages(read_file(outputs[0]));
  EXPECT_GE(pages, 1);
  EXPECT_LT(pages, 5);
  EXPECT_EQ(r.err, "Output file " + outputs[0] +
                       " is incomplete: a signal ended the printing of long.txt for userA\n"
                       "Queued job memo.txt for userB was not printed\n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(SignalCase{"printdesk_SIGTERM", PRINTDESK_BINARY, SIGTERM},
                    SignalCase{"printdesk_basic_SIGTERM", PRINTDESK_BASIC_BINARY, SIGTERM},
                    SignalCase{"printdesk_SIGINT", PRINTDESK_BINARY, SIGINT},
                    SignalCase{"printdesk_basic_SIGHUP", PRINTDESK_BASIC_BINARY, SIGHUP}));

}  // namespace
