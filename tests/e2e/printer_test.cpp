// The programs, run in a temporary folder with scripted input, on the
// scaled clock: the console's pause and a job's page pauses are there, a
// hundredth as long. What a test sends while a job prints waits for the
// output it follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

// Lines of the source as printed (all shorter than 30 characters) with a
// page stamp after every 10th and the last; the stamps are taken from the
// output itself and must look like one.
void expect_printed(const std::string& output, const std::string& source, int pages) {
  std::string expected;
  std::size_t at = 0;
  int line = 0;
  int stamps = 0;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start) + 1;
    expected += source.substr(start, end - start);
    start = end;
    ++line;
    if (line % 10 == 0 || start == source.size()) {
      at = expected.size();
      ASSERT_GE(output.size(), at + 20);
      std::string stamp = output.substr(at, 20);
      EXPECT_TRUE(is_stamp_line(stamp.substr(0, 19)) && stamp[19] == '\n') << stamp;
      expected += stamp;
      ++stamps;
    }
  }
  EXPECT_EQ(output, expected);
  EXPECT_EQ(stamps, pages);
}

class EndToEndTest : public EngineTest, public testing::WithParamInterface<Program> {
 protected:
  ProgramRun run(const std::string& input) {
    return run_program(GetParam().binary, folder_, input);
  }
};

TEST_P(EndToEndTest, StockAtOnceThenEndOfInput) {
  ProgramRun r = run("3\n");
  EXPECT_EQ(r.out, kMenu + "100  300000\n" + kMenu);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.timed_out);
  EXPECT_LT(r.elapsed_ms, 5000);
}

TEST_P(EndToEndTest, AdminSessionAndExit) {
  ProgramRun r = run(
      "1\nAdmin Reg kim\nAdmin Del userB\nAdmin Show UserList\n"
      "Admin A4 10\nAdmin ink 3e5\n5\n4\n");
  const std::string exceed =
      "*******Exceed Full Amount of Charging*******\n"
      "Able to charge amount of Paper : 0.000000\n"
      "Able to charge amount of Ink : 0.000000\n"
      "****************************************\n";
  EXPECT_EQ(r.out, kMenu + kAdminMenu + "Complete kim\n" + kAdminMenu +
                       "Delete User userB \n" + kAdminMenu +
                       "-UserList-\nuserA\nuserC\nkim\n" + kAdminMenu + exceed +
                       kAdminMenu + exceed + kAdminMenu + kMenu + "Goodbye.\n");
  EXPECT_EQ(r.exit_status, 0);
}

TEST_P(EndToEndTest, PrintModeControlRequests) {
  ProgramRun r = run("2\nstop print\nnobody memo.txt\nreturn main\n4\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + "Not exist printing file.\n" + kPrompt +
                       "Not exist User\n" + kPrompt + kMenu + "Goodbye.\n");
  EXPECT_EQ(r.exit_status, 0);
}

TEST_P(EndToEndTest, PrintsALetterByteForByteAndWaitsForItAtEndOfInput) {
  std::string letter = numbered_lines(23);
  write_file("letter.txt", letter);
  ProgramRun r = run("2\nuserA letter.txt\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_EQ(output_files().size(), 1u);
  expect_printed(read_file(output_files()[0]), letter, 3);
  if (GetParam().writes_status) {
    EXPECT_EQ(read_file("Screen_Interface.txt"),
              "97\n" + std::to_string(300000 - 9 * 7 - 14 * 8) +
                  "\nuserA\n0\n0\nnotexist\n0\n");
  } else {
    EXPECT_FALSE(file_exists("Screen_Interface.txt"));
  }
}

TEST_P(EndToEndTest, WaitingNumberStopAndStock) {
  write_file("long.txt", numbered_lines(kLongJobLines));
  write_file("memo.txt", numbered_lines(4));
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nuserB memo.txt\nnobody x\n"));
  const std::string requests = kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt +
                               "Not exist User\n" + kPrompt;
  ASSERT_TRUE(program.read_until(requests)) << program.out();
  // The stop is sent as soon as the second page is out, so it comes in a
  // page's pause, with the memo waiting and most of the job still to print.
  ASSERT_TRUE(wait_for_printed_lines(2 * 11));
  ASSERT_TRUE(program.send("stop print\nreturn main\n3\n"));
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);

  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 2u);
  std::string printed = read_file(outputs[0]);
  // Where the job stopped decides the stock: a sheet for each stamped page
  // and the ink of every line printed (of a page cut short by the stop too).
  PrintedPages pages = printed_pages(printed);
  ASSERT_GE(pages.lines, 0) << printed;
  EXPECT_GE(pages.pages, 2);
  EXPECT_LT(pages.lines, kLongJobLines) << "the stop had no effect";
  const std::string paper = std::to_string(100 - pages.pages);
  const std::string ink = std::to_string(300000 - numbered_lines(pages.lines).size());
  EXPECT_EQ(program.out(), requests + kPrompt + kMenu + paper + "  " + ink + "\n" + kMenu);
  if (pages.lines == pages.pages * 10) {
    expect_printed(printed, numbered_lines(pages.lines), pages.pages);
  }
  EXPECT_EQ(read_file(outputs[1]), "");  // the queued job was skipped
  if (GetParam().writes_status) {
    EXPECT_EQ(read_file("Screen_Interface.txt"),
              paper + "\n" + ink + "\nuserB\n0\n0\nnotexist\n0\n");
  }
}

TEST_P(EndToEndTest, StatusFileOfAnEarlierRunIsReplacedAtStart) {
  write_file("Screen_Interface.txt", "42\n1234\nuserB\n1\n1\nuserC\n3\n");
  ProgramRun r = run("");
  EXPECT_EQ(r.out, kMenu);
  EXPECT_EQ(read_file("Screen_Interface.txt"),
            GetParam().writes_status ? "100\n300000\n\n0\n0\nnotexist\n0\n"
                                     : "42\n1234\nuserB\n1\n1\nuserC\n3\n");
}

TEST_P(EndToEndTest, RefillShowsInTheStatusFile) {
  write_file("memo.txt", numbered_lines(3));
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA memo.txt\n"));
  // The refill comes once the memo has printed, with its sheet gone.
  ASSERT_TRUE(wait_for_printed_lines(3 + 1));
  ASSERT_TRUE(program.send("return main\n1\nAdmin A4 1\n5\n"));
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);
  EXPECT_NE(program.out().find("Now Amount of Paper : 100.000000\n"), std::string::npos)
      << program.out();
  if (GetParam().writes_status) {
    EXPECT_EQ(read_file("Screen_Interface.txt"), "100\n299979\nuserA\n0\n0\nnotexist\n0\n");
  } else {
    EXPECT_FALSE(file_exists("Screen_Interface.txt"));
  }
}

TEST_P(EndToEndTest, SixthJobOverflowsAndTheFiveQueuedPrint) {
  // Twenty pages: the five requests after it all come while it prints.
  write_file("long.txt", numbered_lines(kLongJobLines));
  write_file("memo.txt", "memo\n");
  ProgramRun r = run(
      "2\nuserA long.txt\nuserB memo.txt\nuserB memo.txt\n"
      "userC memo.txt\nuserC memo.txt\nuserA memo.txt\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt +
                       "Waiting Number is 2\n" + kPrompt + "Waiting Number is 3\n" +
                       kPrompt + "Waiting Number is 4\n" + kPrompt + "OverFlow!\n" +
                       kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 5u);
  int memos = 0;
  for (const std::string& name : outputs) memos += read_file(name).starts_with("memo\n");
  EXPECT_EQ(memos, 4);
  EXPECT_EQ(file_exists("Screen_Interface.txt"), GetParam().writes_status);
}

TEST_P(EndToEndTest, ExitWhilePrintingEndsAtOnce) {
  write_file("long.txt", numbered_lines(kLongJobLines));
  ProgramRun r = run("2\nuserA long.txt\nreturn main\n4\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt + kMenu + "Goodbye.\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_LT(r.elapsed_ms, 3000);
  // It ended with the job cut short, not once the job had printed.
  std::vector<std::string> outputs = output_files();
  EXPECT_LE(outputs.size(), 1u);
  for (const std::string& name : outputs) {
    EXPECT_LT(count_of(read_file(name), "line "), kLongJobLines) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, EndToEndTest,
    testing::ValuesIn(kPrograms));

}  // namespace
