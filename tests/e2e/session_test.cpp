// The example session of docs/console.md and a job's output file, byte for
// byte: the same transcript and the same printed text on every platform,
// each line ended as the platform ends it (CR LF for the Windows
// programs). Where the tests run the Windows programs, the Linux build's
// printdesk beside them is run on the same input, and the Windows bytes
// must be its bytes with CR LF.
// On the scaled clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "printing/measure.h"
#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"
#include "support/printouts.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// docs/console.md's session: the admin lists and registers, the stock, two print
// requests (the second waits) and the exit while the first prints.
const std::string kSessionInput =
    "1\nAdmin Show UserList\nAdmin Reg kim\n5\n3\n2\nuserA letter.txt\nkim memo.txt\n"
    "return main\n4\n";

std::string session_transcript() {
  return kMenu + kAdminMenu + "-UserList-\nuserA\nuserB\nuserC\n" + kAdminMenu +
         "Complete kim\n" + kAdminMenu + kMenu + "100  300000\n" + kMenu + kPrompt + kPrompt +
         "Waiting Number is 1\n" + kPrompt + kMenu + "Goodbye.\n";
}

void copy_samples(const fs::path& folder) {
  for (const char* sample : {"letter.txt", "memo.txt", "minutes.txt"}) {
    fs::copy_file(fs::path(PRINTDESK_SOURCE_SAMPLES) / sample, folder / sample,
                  fs::copy_options::overwrite_existing);
  }
}

// For the session, whose memo must come while the letter prints: on the
// scaled clock the samples' letter prints in 20 ms, as little as two of the
// console's pauses, so the session's letter is fifty pages.
void copy_samples_for_session(const fs::path& folder) {
  copy_samples(folder);
  write_file((folder / "letter.txt").string(), numbered_lines(kLongJobLines));
}

// The letter as printed: its lines (none is longer than 30 characters with
// its newline) with a page stamp after the 10th, the 20th and the last,
// each stamp the one the output holds at that place, and every line ended
// by line_end.
std::string letter_as_printed(const std::string& output, std::string_view line_end) {
  std::string letter = bytes_of(fs::path(PRINTDESK_SOURCE_SAMPLES) / "letter.txt");
  std::string expected;
  int line = 0;
  for (std::size_t start = 0; start < letter.size();) {
    std::size_t end = letter.find('\n', start);
    expected += letter.substr(start, end - start);
    expected += line_end;
    start = end + 1;
    ++line;
    if (line % 10 == 0 || start == letter.size()) {
      std::string stamp = output.substr(std::min(expected.size(), output.size()), 19);
      EXPECT_TRUE(is_stamp_line(stamp)) << stamp;
      expected += stamp;
      expected += line_end;
    }
  }
  return expected;
}

// Where the status file's paper and ink lines end.
std::size_t line_after_stock(const std::string& status) {
  std::size_t first = status.find('\n');
  std::size_t second = first == std::string::npos ? first : status.find('\n', first + 1);
  return second == std::string::npos ? status.size() : second + 1;
}

// The folder's printouts, each line end read back as "\n".
std::string printout_text(const fs::path& folder, const std::string& line_end) {
  std::string text;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!is_output_name(entry.path().filename().string())) continue;
    std::string bytes = bytes_of(entry.path());
    for (std::size_t at = bytes.find(line_end); at != std::string::npos;
         at = bytes.find(line_end, at + 1)) {
      bytes.replace(at, line_end.size(), "\n");
    }
    text += bytes;
  }
  return text;
}

// The paper and ink lines of the 100 sheets and 300000 ink the session
// starts with, after the numbered letter's printout: a sheet a stamped page,
// a line's ink its first 30 characters, its newline included.
std::string stock_after_letter(const std::string& printout) {
  PrintedPages printed = printed_pages(printout);
  EXPECT_GE(printed.lines, 0) << printout;
  long long ink = 0;
  for (int line = 1; line <= printed.lines; ++line) {
    ink += ink_for_line(("line " + std::to_string(line) + "\n").size());
  }
  return std::to_string(100 - printed.pages) + "\n" + std::to_string(300000 - ink) + "\n";
}

class SessionTest : public EngineTest, public testing::WithParamInterface<Program> {};

TEST_P(SessionTest, TheReadmeSessionByteForByte) {
  copy_samples_for_session(folder_);
  ProgramRun r = run_program(GetParam().binary, folder_, kSessionInput);
  EXPECT_EQ(r.out_bytes, with_program_line_ends(session_transcript()));
  EXPECT_EQ(r.exit_status, 0);
}

TEST_P(SessionTest, AJobsOutputFileByteForByte) {
  copy_samples(folder_);
  ProgramRun r = run_program(GetParam().binary, folder_, "2\nuserA letter.txt\n");
  EXPECT_EQ(r.out_bytes, with_program_line_ends(kMenu + kPrompt + kPrompt));
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_EQ(output_files().size(), 1u);
  std::string output = bytes_of(output_files()[0]);
  EXPECT_EQ(output, letter_as_printed(output, kProgramLineEnd));
  if (GetParam().writes_status) {
    EXPECT_EQ(bytes_of("Screen_Interface.txt"),
              with_program_line_ends("97\n299497\nuserA\n0\n0\nnotexist\n0\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, SessionTest, testing::ValuesIn(kPrograms));

// The Windows programs against the Linux build's printdesk, on the same
// input in folders of their own.
TEST(SessionAsOnLinux, TheWindowsBytesAreTheLinuxBytesWithCrLf) {
  if (!kWindowsPrograms) GTEST_SKIP() << "runs where the tests run the Windows programs";
  fs::path linux_folder = fresh_folder("printdesk-linux-");
  fs::path windows_folder = fresh_folder("printdesk-windows-");
  ASSERT_FALSE(linux_folder.empty() || windows_folder.empty());
  copy_samples_for_session(linux_folder);
  copy_samples_for_session(windows_folder);
  ProgramRun on_linux = run_program(PRINTDESK_LINUX_SCALED_BINARY, linux_folder, kSessionInput);
  ProgramRun on_windows = run_program(PRINTDESK_SCALED_BINARY, windows_folder, kSessionInput);
  EXPECT_EQ(on_linux.out_bytes, session_transcript());
  EXPECT_EQ(on_windows.out_bytes, with_program_line_ends(on_linux.out_bytes));
  // The exit comes while the letter prints, so how far it got is each
  // machine's own timing: the stock lines agree with each folder's printout,
  // the rest of the status file is the same bytes.
  std::string linux_status = bytes_of(linux_folder / "Screen_Interface.txt");
  std::string windows_status = bytes_of(windows_folder / "Screen_Interface.txt");
  EXPECT_EQ(windows_status.substr(std::min(windows_status.size(), line_after_stock(windows_status))),
            with_program_line_ends(
                linux_status.substr(std::min(linux_status.size(), line_after_stock(linux_status)))));
  EXPECT_EQ(linux_status.substr(0, line_after_stock(linux_status)),
            stock_after_letter(printout_text(linux_folder, "\n")));
  EXPECT_EQ(windows_status.substr(0, line_after_stock(windows_status)),
            with_program_line_ends(stock_after_letter(printout_text(windows_folder, "\r\n"))));

  const std::string job = "2\nuserA letter.txt\n";
  for (const fs::path& folder : {linux_folder, windows_folder}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (is_output_name(entry.path().filename().string())) fs::remove(entry.path());
    }
    copy_samples(folder);
  }
  run_program(PRINTDESK_LINUX_SCALED_BINARY, linux_folder, job);
  run_program(PRINTDESK_SCALED_BINARY, windows_folder, job);
  auto only_output = [](const fs::path& folder) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (is_output_name(entry.path().filename().string())) text += bytes_of(entry.path());
    }
    return text;
  };
  std::string linux_output = only_output(linux_folder);
  std::string windows_output = only_output(windows_folder);
  EXPECT_EQ(linux_output, letter_as_printed(linux_output, "\n"));
  EXPECT_EQ(windows_output, letter_as_printed(windows_output, "\r\n"));
  std::error_code ignored;
  fs::remove_all(linux_folder, ignored);
  fs::remove_all(windows_folder, ignored);
}

}  // namespace
