// The Windows programs where Windows differs most from POSIX, run as a
// Windows user runs them (from Linux, through wine, whose drive Z: is the
// Linux root): the panel given a folder named in Korean and emoji on its
// command line, and folders relative to the current drive's root and to a
// drive's own current folder; a job whose full path passes 300 characters;
// the samples folder of a program installed under a folder named in Korean;
// and the status file of the Windows printdesk read by the Linux panel, as
// in a folder both systems share (WSL, a network share). Built for Linux
// where the end-to-end tests run the Windows programs (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStatus[] = "Screen_Interface.txt";

// "사무실 😀" (an office), "김철수" (a user), "설치" (an install).
const std::string kOffice = "\xec\x82\xac\xeb\xac\xb4\xec\x8b\xa4 \xf0\x9f\x98\x80";
const std::string kKim = "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98";
const std::string kInstall = "\xec\x84\xa4\xec\xb9\x98 \xf0\x9f\x98\x80";

// The name Wine gives a Linux path.
std::string windows_name(const fs::path& path) {
  std::string name = "Z:" + path.string();
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Started in a UTF-8 locale, which Wine reads the command line in.
ProgramStart with_args(std::vector<std::string> args) {
  ProgramStart start;
  start.args = std::move(args);
  start.env = {"LC_ALL=C.UTF-8"};
  start.capture_err = true;
  return start;
}

ProgramRun panel_once(const std::string& binary, const std::string& folder, const fs::path& in) {
  return run_program(binary, in, "", 30000, with_args({"--once", folder}));
}

class ProgramsUnderWineTest : public EngineTest {};

TEST_F(ProgramsUnderWineTest, ThePanelShowsAFolderNamedInKorean) {
  fs::path office = folder_ / kOffice;
  ASSERT_TRUE(fs::create_directory(office));
  write_file((office / kStatus).string(),
             "97\r\n299310\r\n" + kKim + "\r\n1\r\n0\r\nuserB\r\n3\r\n");
  ProgramRun r = panel_once(PRINTDESK_WINDOWS_SCREEN_BINARY, office.string(), folder_);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  // The folder by its full name, as Windows names it.
  EXPECT_NE(r.out.find("printdesk in " + windows_name(office) + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("head   " + kKim + "\nnext   userB (3 sheets)\n"), std::string::npos)
      << r.out;
}

TEST_F(ProgramsUnderWineTest, ThePanelFindsFoldersRelativeToTheDriveAndToItsCurrentFolder) {
  ASSERT_TRUE(fs::create_directory(folder_ / "desk"));
  write_file((folder_ / "desk" / kStatus).string(),
             with_program_line_ends(status_lines(100, 300000, "userA", 0, "notexist", 0)));
  // "\tmp\...\desk" from the current drive's root, "Z:desk" from drive Z:'s
  // current folder, which is this test's.
  for (const std::string& given : {windows_name(folder_ / "desk").substr(2), std::string("Z:desk")}) {
    ProgramRun r = panel_once(PRINTDESK_WINDOWS_SCREEN_BINARY, given, folder_);
    EXPECT_EQ(r.err, "") << given;
    EXPECT_EQ(r.exit_status, 0) << given;
    EXPECT_NE(r.out.find("printdesk in " + windows_name(folder_ / "desk") + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("head   userA\n"), std::string::npos) << r.out;
  }
}

TEST_F(ProgramsUnderWineTest, AJobWhoseFullPathPasses300CharactersPrints) {
  fs::path deep = folder_ / std::string(80, 'd');
  ASSERT_TRUE(fs::create_directory(deep));
  std::size_t room = 300 - windows_name(deep).size();
  ASSERT_LE(room, 250u);
  std::string name = std::string(room, 'j') + ".txt";
  write_file((deep / name).string(), "hello\n");
  ASSERT_GT(windows_name(deep / name).size(), 300u);
  ProgramRun r = run_program(PRINTDESK_SCALED_BINARY, deep, "2\nuserA " + name + "\n", 30000,
                             with_args({}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kMenu + kPrompt + kPrompt);
  EXPECT_EQ(r.exit_status, 0);
  std::vector<std::string> printed;
  for (const auto& entry : fs::directory_iterator(deep)) {
    if (is_output_name(entry.path().filename().string())) printed.push_back(entry.path().string());
  }
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(without_stamps(read_file(printed[0])), "hello\n");
}

TEST_F(ProgramsUnderWineTest, HelpNamesTheSamplesOfAProgramInstalledUnderAKoreanName) {
  fs::path prefix = folder_ / kInstall;
  ASSERT_TRUE(fs::create_directories(prefix / "bin"));
  ASSERT_TRUE(fs::create_directories(prefix / "share" / "printdesk" / "samples"));
  fs::copy_file(PRINTDESK_BINARY, prefix / "bin" / "printdesk.exe");
  ProgramRun r = run_program((prefix / "bin" / "printdesk.exe").string(), folder_, "", 30000,
                             with_args({"--help"}));
  EXPECT_EQ(r.exit_status, 0);
  std::string samples = windows_name(prefix / "share" / "printdesk" / "samples");
  EXPECT_NE(r.out.find("Sample texts to print are in\n  " + samples + "\n"), std::string::npos)
      << r.out;
}

// The Windows printdesk writes its status file with CR LF; the Linux panel
// shows it (and the detailed status beside it) as the Windows one does, but
// for the folder's name, which each system gives its own way.
TEST_F(ProgramsUnderWineTest, TheLinuxPanelReadsTheWindowsStatusFile) {
  write_file("memo.txt", "hello\n");
  ProgramRun r = run_program(PRINTDESK_SCALED_BINARY, folder_, "2\nuserA memo.txt\n", 30000,
                             with_args({}));
  ASSERT_EQ(r.exit_status, 0);
  std::string lines = status_lines(99, 300000 - 6, "userA", 0, "notexist", 0);
  EXPECT_EQ(bytes_of(folder_ / kStatus), with_program_line_ends(lines));
  EXPECT_EQ(read_status_file(kStatus), lines);
  ProgramRun on_linux = panel_once(PRINTDESK_LINUX_SCREEN_BINARY, folder_.string(), folder_);
  ProgramRun on_windows = panel_once(PRINTDESK_WINDOWS_SCREEN_BINARY, folder_.string(), folder_);
  EXPECT_EQ(on_linux.err, "");
  EXPECT_EQ(on_linux.exit_status, 0);
  const std::string panel =
      "paper  [###################.]   99 / 100 sheets\n"
      "ink    [###################.]  299994 / 300000   99%\n"
      "state  idle\n"
      "head   none\n"
      "next   none\n"
      "last   ";
  EXPECT_NE(on_linux.out_bytes.find(panel), std::string::npos) << on_linux.out_bytes;
  EXPECT_NE(on_linux.out_bytes.find(" userA memo.txt printed\n"), std::string::npos)
      << on_linux.out_bytes;
  auto after_first_line = [](const std::string& text) { return text.substr(text.find('\n')); };
  EXPECT_EQ(after_first_line(with_program_line_ends(on_linux.out_bytes)),
            after_first_line(on_windows.out_bytes));
}

}  // namespace
