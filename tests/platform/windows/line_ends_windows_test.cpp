// Windows' text conventions in the files the printer writes, byte for byte,
// and the tests' own reading of them (support/line_ends.h), which the rest
// of the suite relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"

using namespace printdesk;

namespace {

// Compares what the printer writes at two levels: raw_bytes opens a file in binary mode, so
// text-mode translation cannot hide a CR, while read_file must give the same lines with plain
// "\n". The last test feeds literal strings to the suite's readers, since a reader that let a bare
// LF through would hide a wrong line end elsewhere.
std::string raw_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using LineEndsWindowsTest = EngineTest;

TEST_F(LineEndsWindowsTest, TheStatusFileEndsItsLinesWithCrLf) {
  Screen_Interface(printer, status_file);
  EXPECT_EQ(raw_bytes(kStatusFileName), "100\r\n300000\r\n\r\n0\r\n0\r\nnotexist\r\n0\r\n");
  EXPECT_EQ(read_file(kStatusFileName), "100\n300000\n\n0\n0\nnotexist\n0\n");
}

TEST_F(LineEndsWindowsTest, AnOutputFileEndsItsLinesWithCrLf) {
  write_file("memo.txt", numbered_lines(12));
  start_capture();
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  printer.worker_running = true;
  print(printer);
  EXPECT_EQ(captured(), "");
  // Fatal, because the comparison below indexes the first file.
  ASSERT_EQ(output_files().size(), 1u);
  std::string expected = with_program_line_ends(numbered_lines(10) + stamp(0) +
                                                "line 11\nline 12\n" + stamp(1));
  EXPECT_EQ(raw_bytes(output_files()[0]), expected);
}

TEST(LineEndsWindows, TheTestsReadCrLfAsLfAndMarkABareLf) {
  ASSERT_TRUE(kProgramsWriteCrLf);
  EXPECT_EQ(console_as_written("a\r\nb\r\n"), "a\nb\n");
  // Only a CR directly before an LF is dropped; the two before "b" stay.
  EXPECT_EQ(console_as_written("a\r\rb\r\n"), "a\r\rb\n");
  EXPECT_NE(console_as_written("a\r\nb\n"), "a\nb\n");
  EXPECT_NE(console_as_written("a\nb\n"), "a\nb\n");
  // A file with no CR LF at all reads unchanged, unlike console text; one mixing both ends does
  // not.
  EXPECT_EQ(file_as_written("the tests' own\nfile\n"), "the tests' own\nfile\n");
  EXPECT_EQ(file_as_written("x\r\ny\r\n"), "x\ny\n");
  EXPECT_NE(file_as_written("x\r\ny\n"), "x\ny\n");
  EXPECT_EQ(with_program_line_ends("a\nb"), "a\r\nb");
}

}  // namespace
