/*
 * Runs the whole console on scripted input and compares what it writes, once for each program in
 * the parameter list. session() sets the input, starts the capture, runs the console to its end
 * and returns the text. The main menu, admin menu and prompt are written before each read, so the
 * number of them in an expected text tells how many reads took place. Input that runs out ends a
 * session just as the exit choice does, but without the goodbye.
 */
#include "console/main_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/input.h"
#include "console/print_control.h"
#include "printing/print_engine.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/console_text.h"
#include "support/engine_fixture.h"
#include "support/engine_programs.h"

using namespace printdesk;

namespace {

// The whole console of each program on the fake clock, fed from a string.
class ConsoleTest : public EngineTest, public testing::WithParamInterface<EngineProgram> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    program(GetParam());
  }
  void TearDown() override {
    // session() leaves its input set, so it is taken back here before the base fixture is torn
    // down.
    fake::set_console_text(std::nullopt);
    EngineTest::TearDown();
  }
  std::string session(const std::string& input, int* status = nullptr) {
    fake::set_console_text(input);
    start_capture();
    int result = run_console(printer, program(GetParam()).job_thread);
    std::string out = captured();
    if (status != nullptr) *status = result;
    return out;
  }
};

TEST_P(ConsoleTest, StockDisplayThenEndOfInput) {
  int status = -1;
  // The second menu belongs to the read that meets the end of input.
  EXPECT_EQ(session("3\n", &status), kMenu + "100  300000\n" + kMenu);
  EXPECT_EQ(status, 0);
}

TEST_P(ConsoleTest, ExitChoiceSaysGoodbye) {
  int status = -1;
  // The 3 after the exit choice must stay unread: no stock line follows the goodbye.
  EXPECT_EQ(session("4\n3\n", &status), kMenu + "Goodbye.\n");
  EXPECT_EQ(status, 0);
}

TEST_P(ConsoleTest, EmptyInputEndsAtOnce) {
  EXPECT_EQ(session(""), kMenu);
}

TEST_P(ConsoleTest, MenuTokensUseTheirFirstCharacterAndDropTheLine) {
  // "3x 1" shows the stock; its "1" is dropped with the rest of the line.
  // "x" and "9" are ignored; blank lines leave the reader waiting.
  EXPECT_EQ(session("3x 1\nx\n   \n\n9\n4\n"),
            kMenu + "100  300000\n" + kMenu + kMenu + kMenu + "Goodbye.\n");
}

TEST_P(ConsoleTest, AdminModeCanBeLeftAndEnteredAgain) {
  // The main menu takes 12abc by its first character and enters admin mode, while admin mode
  // compares the line as it stands: " 5" with its leading space is refused and only "5" leaves.
  EXPECT_EQ(session("1\nAdmin Show UserList\n5\n12abc\n 5\n5\n4\n"),
            kMenu + kAdminMenu + "-UserList-\nuserA\nuserB\nuserC\n" + kAdminMenu +
                kMenu + kAdminMenu + "Input Again\n" + kAdminMenu + kMenu +
                "Goodbye.\n");
}

TEST_P(ConsoleTest, AdminChangesLastForTheRun) {
  std::string out = session(
      "1\nAdmin Del userA\nAdmin Reg kim\n" + std::string(5000, 'x') +
      "\n5\n2\nuserA memo.txt\nreturn main\n1\nAdmin Show UserList\n5\n4\n");
  EXPECT_NE(out.find("Delete User userA \n"), std::string::npos);
  EXPECT_NE(out.find("Complete kim\n"), std::string::npos);
  EXPECT_NE(out.find("Input Again!\n"), std::string::npos);
  // userA was deleted in admin mode, so the request fails in print mode too.
  EXPECT_NE(out.find(kPrompt + "Not exist User\n" + kPrompt + kMenu), std::string::npos);
  EXPECT_NE(out.find("-UserList-\nuserB\nuserC\nkim\n"), std::string::npos);
}

TEST_P(ConsoleTest, PrintModeControlRequests) {
  EXPECT_EQ(session("2 userA memo.txt\nstop print\nnobody x.txt\n"
                    "return main\n4\n"),
            kMenu + kPrompt + "Not exist printing file.\n" + kPrompt +
                "Not exist User\n" + kPrompt + kMenu + "Goodbye.\n");
  // One pause for each of the three prompts, the one answered by "return main" included; the menu
  // choices add none.
  EXPECT_EQ(fake::sleeps(), (std::vector<int>{500, 500, 500}));
  EXPECT_TRUE(output_files().empty());  // the menu line's names were no request
}

TEST_P(ConsoleTest, RequestTokensMaySpanLinesAndDropTheirLinesRest) {
  // Were "extra words" not dropped, the main menu would read "extra" as a choice and show itself
  // once more.
  EXPECT_EQ(session("2\nreturn\nmain extra words\n3\n"),
            kMenu + kPrompt + kMenu + "100  300000\n" + kMenu);
}

TEST_P(ConsoleTest, LongTokensAreNeitherCutNorMatched) {
  std::string long_user = "userA" + std::string(195, 'u');
  std::string out = session("2\n" + long_user + " " + std::string(200, 'f') +
                            "\nreturn main\n");
  EXPECT_EQ(out, kMenu + kPrompt + "Not exist User\n" + kPrompt + kMenu);
}

TEST_P(ConsoleTest, OverLongTokensAndLinesGetTheRepliesOfLongOnes) {
  // Each reader of the console meets a text beyond the bound kept, and the
  // input after it is read as usual.
  fake::set_thread_mode(fake::ThreadMode::kInline);
  // The file exists, as userA does, so a name cut back to its first bytes would print and leave an
  // output file.
  write_file("memo.txt", "memo\n");
  const std::string over(kConsoleTextBytes + 1000, 'x');
  std::string out = session("3" + over + " 1\n" +             // menu: its first character
                            "1\nAdmin Reg " + over + "\n5\n" +  // admin: too long
                            "2\nuserA" + over + " memo.txt\n" +  // no such user
                            "userA memo.txt" + over + "\n" +     // no such file
                            "return main\n4\n");
  const std::string too_long = "Input Again!\n";
  std::size_t at = out.find(too_long);
  ASSERT_NE(at, std::string::npos) << out.substr(0, 2000);
  EXPECT_EQ(out.substr(0, at), kMenu + "100  300000\n" + kMenu + kAdminMenu);
  // Skips the one line after "Input Again!", whose wording is not checked here.
  std::size_t after = out.find('\n', at + too_long.size()) + 1;  // the length message
  EXPECT_EQ(out.substr(after), kAdminMenu + kMenu + kPrompt + "Not exist User\n" + kPrompt +
                                   "Not exist File!!.\n\n" + kPrompt + kMenu + "Goodbye.\n");
  EXPECT_TRUE(output_files().empty());
}

TEST_P(ConsoleTest, EndOfInputWaitsForTheQueuedJobs) {
  write_file("letter.txt", numbered_lines(23));
  write_file("memo.txt", numbered_lines(2));
  session("2\nuserA letter.txt\nuserB memo.txt\n");
  // Both jobs are complete when the console returns.
  ASSERT_EQ(output_files().size(), 2u);
  // At ten lines a page, 23 lines make 3 pages, and each page adds 20 bytes to the job's own text.
  EXPECT_EQ(read_file(output_files()[0]).size(), numbered_lines(23).size() + 3 * 20);
  // The letter takes 3 sheets and the memo 1, from a stock of 100.
  EXPECT_EQ(printer.Real_Ink_paper[0], 96.0);
  EXPECT_EQ(printer.job_threads_alive, 0);
  EXPECT_FALSE(printer.worker_running);
  EXPECT_EQ(file_exists(kStatusFileName), GetParam().writes_status);
}

TEST_P(ConsoleTest, EndOfInputInsideAdminModeOrARequestEnds) {
  EXPECT_EQ(session("1\n"), kMenu + kAdminMenu);
  // Input ends between the user and the file name: the half request gets no reply and prints
  // nothing.
  EXPECT_EQ(session("2\nuserA"), kMenu + kPrompt);
  EXPECT_TRUE(output_files().empty());
}

// A test added above has to hold for every program in the list; where they differ, it asks
// GetParam(), as the status file check does.
INSTANTIATE_TEST_SUITE_P(
    Programs, ConsoleTest,
    testing::ValuesIn(kEnginePrograms));

}  // namespace
