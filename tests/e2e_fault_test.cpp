// Real faults made in the folder the programs print in.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

// Puts a real obstacle in the job folder, runs a program there to its end, then compares the
// console text and the files left behind. The parameterized tests repeat this for each entry of
// kPrograms, while the status file test runs one binary. The inputs stop inside the print menu
// without asking to leave, so the end of input is what ends each run.
class RealFaultTest : public EngineTest, public testing::WithParamInterface<Program> {
 protected:
  ProgramRun run(const std::string& input) {
    return run_program(GetParam().binary, folder_, {{0, input}});
  }
};

TEST_P(RealFaultTest, JobFileThatIsAFolderIsNotAFile) {
  std::filesystem::create_directory("reports");
  ProgramRun r = run("2\nuserA reports\n");
  // The folder gets the answer of a missing file, and the prompt returns for the next job.
  EXPECT_EQ(r.out, kMenu + kPrompt + "Not exist File!!.\n\n" + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(output_files().empty());
}

TEST_P(RealFaultTest, FolderWhereTheOutputWouldGoIsLeftAlone) {
  // Folders under the names of the next few seconds' outputs.
  std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  // Started at 12:00:00, this takes the names ending in 120000.txt to 120005.txt, so the output's
  // name is met as long as printing begins within those seconds.
  for (int s = 0; s < 6; ++s) {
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
  // The folders made above have output names too, so directories are dropped to leave the printout
  // alone.
  for (const std::string& name : output_files()) {
    if (!std::filesystem::is_directory(name)) files.push_back(name);
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("-1.txt"), std::string::npos) << files[0];
  EXPECT_TRUE(read_file(files[0]).starts_with("memo\n"));
  for (const std::string& name : taken) EXPECT_TRUE(std::filesystem::is_directory(name));
}

TEST_P(RealFaultTest, JobFileRemovedBeforeItsTurn) {
  write_file("letter.txt", numbered_lines(23));
  write_file("doomed.txt", "never printed\n");
  // The letter prints from about 0.5 s to 2.5 s; the second job is queued at
  // about 1 s and its file removed at 1.7 s, before its turn.
  std::thread remover([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    std::filesystem::remove("doomed.txt");
  });
  ProgramRun r = run("2\nuserA letter.txt\nuserB doomed.txt\n");
  // Joined before the checks, since destroying a thread that is still joinable would terminate the
  // test program.
  remover.join();
  // The waiting number shows the second job was accepted while its file existed; the refusal comes
  // after the last prompt, at the job's turn.
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt +
                       "Not exist File!!.\n\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(output_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RealFaultTest,
    testing::ValuesIn(kPrograms));

using StatusFaultTest = EngineTest;

TEST_F(StatusFaultTest, FolderNamedLikeTheStatusFileDoesNotStopPrinting) {
  std::filesystem::create_directory("Screen_Interface.txt");
  write_file("memo.txt", "memo\n");
  ProgramRun r = run_program(PRINTDESK_BINARY, folder_, {{0, "2\nuserA memo.txt\n"}});
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_directory("Screen_Interface.txt"));
  ASSERT_EQ(output_files().size(), 1u);
  EXPECT_TRUE(read_file(output_files()[0]).starts_with("memo\n"));
  // A status write that cannot replace the folder must not leave its temporary behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".Screen_Interface.txt."))
        << entry.path() << " left behind";
  }
}

}  // namespace
