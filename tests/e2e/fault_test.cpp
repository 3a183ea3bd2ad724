// Real faults made in the folder the programs print in, on the scaled clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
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

class RealFaultTest : public EngineTest, public testing::WithParamInterface<Program> {
 protected:
  ProgramRun run(const std::string& input) {
    return run_program(GetParam().binary, folder_, input);
  }
};

TEST_P(RealFaultTest, JobFileThatIsAFolderIsNotAFile) {
  std::filesystem::create_directory("reports");
  ProgramRun r = run("2\nuserA reports\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + "Not exist File!!.\n\n" + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(output_files().empty());
}

TEST_P(RealFaultTest, FolderWhereTheOutputWouldGoIsLeftAlone) {
  // Folders under the names of every output the job could be given. The
  // scaled clock starts from the real one as the program starts, and then
  // runs a hundred times as fast: the job is named some seconds after now,
  // a hundred for each real millisecond the program takes to get to it, so
  // the folders cover the next 200 seconds.
  constexpr int kSeconds = 200;
  std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  for (int s = -1; s < kSeconds; ++s) {
    std::time_t when = now + s;
    std::tm local{};
    localtime_r(&when, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S.txt", &local);
    std::filesystem::create_directory(name);
    taken.push_back(name);
  }
  write_file("memo.txt", "memo\n");
  ProgramRun r = run("2\nuserA memo.txt\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt);
  std::vector<std::string> files;
  for (const std::string& name : output_files()) {
    if (!std::filesystem::is_directory(name)) files.push_back(name);
  }
  ASSERT_EQ(files.size(), 1u);
  // The name a folder took, with -1.
  ASSERT_TRUE(files[0].ends_with("-1.txt")) << files[0];
  std::string base = files[0].substr(0, files[0].size() - 6) + ".txt";
  EXPECT_NE(std::find(taken.begin(), taken.end(), base), taken.end()) << files[0];
  EXPECT_TRUE(read_file(files[0]).starts_with("memo\n"));
  for (const std::string& name : taken) EXPECT_TRUE(std::filesystem::is_directory(name));
}

TEST_P(RealFaultTest, JobFileRemovedBeforeItsTurn) {
  write_file("long.txt", numbered_lines(kLongJobLines));
  write_file("doomed.txt", "never printed\n");
  LiveProgram program(GetParam().binary, folder_);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\nuserB doomed.txt\n"));
  // Queued behind the long job, and removed while that still prints.
  ASSERT_TRUE(program.read_until("Waiting Number is 1\n")) << program.out();
  std::filesystem::remove("doomed.txt");
  ASSERT_LT(count_of(first_printout(), "line "), kLongJobLines)
      << "the long job had printed before the file was removed";
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);
  EXPECT_EQ(program.out(), kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt +
                               "Not exist File!!.\n\n");
  EXPECT_EQ(output_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RealFaultTest,
    testing::ValuesIn(kPrograms));

using StatusFaultTest = EngineTest;

TEST_F(StatusFaultTest, FolderNamedLikeTheStatusFileDoesNotStopPrinting) {
  std::filesystem::create_directory("Screen_Interface.txt");
  write_file("memo.txt", "memo\n");
  ProgramRun r = run_program(PRINTDESK_SCALED_BINARY, folder_, "2\nuserA memo.txt\n");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_directory("Screen_Interface.txt"));
  ASSERT_EQ(output_files().size(), 1u);
  EXPECT_TRUE(read_file(output_files()[0]).starts_with("memo\n"));
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".Screen_Interface.txt."))
        << entry.path() << " left behind";
  }
}

}  // namespace
