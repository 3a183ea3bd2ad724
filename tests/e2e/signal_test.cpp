// A signal that ends the programs in the middle of a job: what they tell on
// standard error, their exit status, how soon they end, and that the
// interrupted output holds whole stamped pages only. The signal is sent
// once the second page is out and the second job waits, in the pause
// before the third page. On the scaled clock, and once on the real one, where that
// pause is a second long: the program must end at once, not when it is over.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"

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
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(
        SignalCase{"printdesk_SIGTERM", PRINTDESK_SCALED_BINARY, SIGTERM, false},
        SignalCase{"printdesk_basic_SIGTERM", PRINTDESK_BASIC_SCALED_BINARY, SIGTERM, false},
        SignalCase{"printdesk_SIGINT", PRINTDESK_SCALED_BINARY, SIGINT, false},
        SignalCase{"printdesk_basic_SIGHUP", PRINTDESK_BASIC_SCALED_BINARY, SIGHUP, false},
        SignalCase{"real_clock_printdesk_SIGINT", PRINTDESK_BINARY, SIGINT, true}));

}  // namespace
