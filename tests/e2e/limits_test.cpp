// The programs under a file-size limit (ulimit -f) with SIGXFSZ ignored, as
// a shell or a service manager may start them: the write that would carry
// an output past the limit puts what fits and the next one fails. The
// output is cut back to its whole pages, and the stock is charged for what
// the outputs hold and nothing else. On the scaled clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "state/status_format.h"
#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"
#include "support/program_launch.h"

namespace {

namespace fs = std::filesystem;

// The figures of the stock display ("%d  %d\n") last shown in out.
bool last_stock_shown(const std::string& out, long long* paper, long long* ink) {
  std::istringstream lines(out);
  std::string line;
  bool found = false;
  while (std::getline(lines, line)) {
    std::istringstream figures(line);
    long long p = 0;
    long long i = 0;
    std::string rest;
    if (figures >> p >> i && !(figures >> rest) && line.find("  ") != std::string::npos) {
      *paper = p;
      *ink = i;
      found = true;
    }
  }
  return found;
}

class FileSizeLimitTest : public EngineTest, public testing::WithParamInterface<Program> {
 protected:
};

TEST_P(FileSizeLimitTest, TheStockAfterTheRunIsWhatTheOutputsHold) {
  if (kWindowsPrograms) GTEST_SKIP() << "a POSIX file-size limit on a Windows program under Wine";
  const std::string job = numbered_lines(kLongJobLines);  // about 5 KB printed
  write_file("long.txt", job);
  // 4 blocks: 2 KiB in a shell that counts 512 bytes a block, 4 KiB in one
  // that counts 1024; either way within the job's first pages.
  std::string launcher = (outside_folder() / "launch.sh").string();
  write_file(launcher, "#!/bin/sh\ntrap '' XFSZ\nulimit -f 4\nexec " +
                           launch_shell_command(GetParam().binary) + "\n");
  fs::permissions(launcher, fs::perms::owner_all);
  LiveProgram program(launcher, folder_, true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.send("2\nuserA long.txt\n"));
  ASSERT_TRUE(program.read_until(" could not be written completely\n", 20000)) << program.out();
  ASSERT_TRUE(program.send("return main\n3\n4\n"));
  EXPECT_EQ(program.wait_exit(5000), 0);
  EXPECT_EQ(program.err(), "");

  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), 1u);
  std::string printed = read_file(outputs[0]);
  EXPECT_GE(whole_pages(printed), 1) << printed;  // whole stamped pages, no part of one
  EXPECT_LT(printed.size(), job.size());
  EXPECT_LE(fs::file_size(outputs[0]), 4096u);
  Charged charged = charged_for(printed);
  long long paper = -1;
  long long ink = -1;
  ASSERT_TRUE(last_stock_shown(program.out(), &paper, &ink)) << program.out();
  EXPECT_EQ(paper, 100 - charged.sheets);
  EXPECT_EQ(ink, 300000 - charged.ink);
  if (GetParam().writes_status) {
    std::string status = read_file(printdesk::kStatusFileName);
    EXPECT_TRUE(status.starts_with(std::to_string(paper) + "\n" + std::to_string(ink) + "\n"))
        << status;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FileSizeLimitTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
