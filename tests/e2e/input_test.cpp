// The programs meeting console input and output no person types: a token
// of hundreds of megabytes, CR LF line ends, and a reader that goes away
// while a job prints. On the scaled clock.
#include <gtest/gtest.h>

#include <string>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"

using namespace printdesk;

namespace {

class ConsoleInputEndToEndTest : public EngineTest,
                                 public testing::WithParamInterface<Program> {};

TEST_P(ConsoleInputEndToEndTest, HugeTokenKeepsMemoryFlatAndNamesNoFile) {
  write_file("memo.txt", "memo\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  const std::string stock = "100  300000\n" + kMenu;
  ASSERT_TRUE(program.send("3\n"));
  ASSERT_TRUE(program.read_until(stock)) << program.out();
  long long before = program.peak_memory_kib();

  // A registered user asks for a file whose name never ends, streamed. It
  // passes in about a second; the deadlines leave room for sanitizer builds.
  const long long kTokenBytes = 256LL << 20;
  const int kDeadlineMs = 60000;
  ASSERT_TRUE(program.send("2\nuserA memo.txt"));
  ASSERT_TRUE(program.send_repeated('f', kTokenBytes, kDeadlineMs));
  ASSERT_TRUE(program.send("\nreturn main\n3\n"));
  ASSERT_TRUE(program.read_until(
      stock + kPrompt + "Not exist File!!.\n\n" + kPrompt + kMenu + stock, kDeadlineMs))
      << program.out().substr(0, 4000);
  long long after = program.peak_memory_kib();
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);

  EXPECT_EQ(program.out(), kMenu + stock + kPrompt + "Not exist File!!.\n\n" + kPrompt + kMenu +
                               stock);
  ASSERT_GT(before, 0);
  EXPECT_LT(after - before, 4 * 1024) << "peak " << before << " KiB, then " << after << " KiB";
  EXPECT_TRUE(output_files().empty());
  if (GetParam().writes_status) {
    EXPECT_EQ(read_file("Screen_Interface.txt"), "100\n300000\nuserA\n0\n0\nnotexist\n0\n");
  }
}

TEST_P(ConsoleInputEndToEndTest, CrLfSessionReadsAsLf) {
  write_file("memo.txt", "memo\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("1\r\nAdmin Reg bob\r\nAdmin Show UserList\r\n5\r\n"
                           "2\r\nbob memo.txt\r\n"));
  // The stock is asked for once the memo has printed.
  ASSERT_TRUE(wait_for_printed_lines(1 + 1));
  ASSERT_TRUE(program.send("return main\r\n3\r\n"));
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);
  EXPECT_EQ(program.out(), kMenu + kAdminMenu + "Complete bob\n" + kAdminMenu +
                               "-UserList-\nuserA\nuserB\nuserC\nbob\n" + kAdminMenu + kMenu +
                               kPrompt + kPrompt + kMenu + "99  299995\n" + kMenu);
  ASSERT_EQ(output_files().size(), 1u);
  std::string printed = read_file(output_files()[0]);
  EXPECT_EQ(printed.size(), 5u + 20u);
  EXPECT_TRUE(printed.starts_with("memo\n")) << printed;
}

TEST_P(ConsoleInputEndToEndTest, ReaderGoneMidJobStillPrintsEveryJob) {
  std::string letter = numbered_lines(kLongJobLines);  // fifty pages
  write_file("letter.txt", letter);
  write_file("memo.txt", "memo\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA letter.txt\n"));
  ASSERT_TRUE(program.read_until(kMenu + kPrompt + kPrompt)) << program.out();
  // The letter prints; from now on every console write finds no reader.
  program.close_output();
  ASSERT_TRUE(program.send("userB memo.txt\n"));
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0) << "ended by signal " << program.end_signal();

  ASSERT_EQ(output_files().size(), 2u);
  std::string printed = read_file(output_files()[0]);
  EXPECT_EQ(printed.size(), letter.size() + kLongJobLines / 10 * 20);
  EXPECT_EQ(count_of(printed, "line "), kLongJobLines);
  std::string memo = read_file(output_files()[1]);
  EXPECT_EQ(memo.size(), 5u + 20u);
  EXPECT_TRUE(memo.starts_with("memo\n")) << memo;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ConsoleInputEndToEndTest,
    testing::ValuesIn(kPrograms));

}  // namespace
