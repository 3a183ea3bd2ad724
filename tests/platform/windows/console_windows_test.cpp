// The console on Windows: what is written goes out with CR LF line ends,
// standard input is read as it is, a missing standard stream is replaced,
// the console's output code page picks the Korean messages' bytes, and the
// console's control events are reported as POSIX signals. The code page
// needs a console, which a test run under Wine has only on a terminal:
// CTest runs ConsoleCodePage.* again in a pseudo-terminal, with
// PRINTDESK_TEST_CONSOLE=1, where a missing console fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "messages/message_charset.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/windows/console_events_windows.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

// Binary mode keeps the C runtime from turning CR LF into LF, which would hide the very bytes
// under test. A file that cannot be opened reads as an empty string.
std::string raw_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a file in the place of one standard stream for the scope.
class StandardStreamAs {
 public:
  // SetStdHandle changes the process's handle slot, not the C runtime's stdout or stdin, so only
  // code that asks GetStdHandle meets the file. When the open fails the slot is left alone, so a
  // test must check ok() before using the stream. CREATE_NEW fails on a file already there.
  StandardStreamAs(DWORD which, const wchar_t* name, DWORD access, DWORD disposition)
      : which_(which), before_(GetStdHandle(which)) {
    file_ = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) SetStdHandle(which_, file_);
  }
  ~StandardStreamAs() {
    // The slot gets its old handle back before the file is closed, so it never names a closed
    // handle.
    SetStdHandle(which_, before_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool ok() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  DWORD which_;
  // Borrowed, and only put back; file_ is the handle this object owns and closes.
  HANDLE before_;
  HANDLE file_;
};

using ConsoleWindowsTest = EngineTest;

TEST_F(ConsoleWindowsTest, WritesEndLinesWithCrLf) {
  {
    StandardStreamAs out(STD_OUTPUT_HANDLE, L"out.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(platform::write_out("1. Enter by Admin\n\nGoodbye.\n"));
    // Goes on where the last write stopped: text without a newline gains no line end.
    EXPECT_TRUE(platform::write_out("no end"));
  }
  {
    StandardStreamAs err(STD_ERROR_HANDLE, L"err.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(err.ok());
    EXPECT_TRUE(platform::write_err("Queued job a for b was not printed\n"));
  }
  EXPECT_EQ(raw_bytes("out.txt"), "1. Enter by Admin\r\n\r\nGoodbye.\r\nno end");
  EXPECT_EQ(raw_bytes("err.txt"), "Queued job a for b was not printed\r\n");
}

TEST_F(ConsoleWindowsTest, ReadsStandardInputAsItIs) {
  write_file("in.txt", "1\r\nAdmin Reg bob\r\n5\rx\n");
  StandardStreamAs in(STD_INPUT_HANDLE, L"in.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_TRUE(in.ok());
  std::string read;
  // Smaller than the 22 bytes of input, so the text arrives in pieces. When each read fills the
  // buffer, the fifth is "\r\n5\r" and ends on the lone CR, which must come through unchanged.
  char buffer[4];
  for (std::size_t got; (got = platform::read_in(buffer, sizeof buffer)) > 0;) {
    read.append(buffer, got);
  }
  EXPECT_EQ(read, "1\r\nAdmin Reg bob\r\n5\rx\n");
}

TEST_F(ConsoleWindowsTest, AClosedPipeEndsTheInput) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  DWORD put = 0;
  WriteFile(writer, "4\n", 2, &put, nullptr);
  // With the only write end closed, a read of the drained pipe reports its end; left open, the
  // second read would wait forever.
  CloseHandle(writer);
  HANDLE before = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, reader);
  char buffer[16];
  // Asks for 16 bytes but gets the 2 that are there: a short read is not the end, only 0 is.
  std::size_t first = platform::read_in(buffer, sizeof buffer);
  std::size_t second = platform::read_in(buffer, sizeof buffer);
  SetStdHandle(STD_INPUT_HANDLE, before);
  CloseHandle(reader);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(second, 0u);
}

TEST_F(ConsoleWindowsTest, AMissingStreamIsTheNullDevice) {
  HANDLE before = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  platform::prepare_standard_streams();
  HANDLE now = GetStdHandle(STD_OUTPUT_HANDLE);
  bool written = platform::write_out("lost\n");
  // The stream is put back before the expectations, so a failing one cannot leave it replaced.
  SetStdHandle(STD_OUTPUT_HANDLE, before);
  EXPECT_NE(now, nullptr);
  EXPECT_NE(now, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(written);
  // The slot no longer holds the replacement handle, so it is closed here.
  if (now != nullptr && now != INVALID_HANDLE_VALUE) CloseHandle(now);
}

TEST(ConsoleEvents, AreReportedAsTheSignalsThatMeanTheSame) {
  using platform::end_signal_of_console_event;
  EXPECT_EQ(end_signal_of_console_event(CTRL_C_EVENT), 2);
  EXPECT_EQ(end_signal_of_console_event(CTRL_BREAK_EVENT), 15);
  EXPECT_EQ(end_signal_of_console_event(CTRL_CLOSE_EVENT), 1);
  EXPECT_EQ(end_signal_of_console_event(CTRL_LOGOFF_EVENT), 15);
  EXPECT_EQ(end_signal_of_console_event(CTRL_SHUTDOWN_EVENT), 15);
  // 7 is one past CTRL_SHUTDOWN_EVENT (6), and an event with no matching signal gives 0.
  EXPECT_EQ(end_signal_of_console_event(7), 0);
}

// ---- The console's code page picks the Korean messages' bytes.

bool has_console() { return GetConsoleOutputCP() != 0; }

TEST(ConsoleCodePage, WithoutAConsoleTheMessagesAreCp949) {
  if (has_console()) GTEST_SKIP() << "a console is attached";
  EXPECT_FALSE(platform::console_shows_utf8());
  EXPECT_EQ(choose_message_charset(), MessageCharset::kCp949);
}

TEST(ConsoleCodePage, Utf8OnlyWhenTheConsoleShowsIt) {
  if (!has_console()) {
    const char* expected = std::getenv("PRINTDESK_TEST_CONSOLE");
    ASSERT_TRUE(expected == nullptr || std::string(expected) != "1")
        << "run in a terminal, yet no console";
    GTEST_SKIP() << "no console (CTest runs this again in a pseudo-terminal)";
  }
  // The code page belongs to the console, which other processes may share and which outlives this
  // test, so it is noted here and put back before the results are compared.
  UINT before = GetConsoleOutputCP();
  ASSERT_TRUE(SetConsoleOutputCP(CP_UTF8));
  bool on_utf8 = platform::console_shows_utf8();
  MessageCharset on_utf8_charset = choose_message_charset();
  ASSERT_TRUE(SetConsoleOutputCP(949));
  // Asked again after each change: an answer remembered from the UTF-8 step would fail here.
  bool on_korean = platform::console_shows_utf8();
  MessageCharset on_korean_charset = choose_message_charset();
  ASSERT_TRUE(SetConsoleOutputCP(437));
  bool on_us = platform::console_shows_utf8();
  SetConsoleOutputCP(before);
  EXPECT_TRUE(on_utf8);
  EXPECT_EQ(on_utf8_charset, MessageCharset::kUtf8);
  EXPECT_FALSE(on_korean);
  EXPECT_EQ(on_korean_charset, MessageCharset::kCp949);
  EXPECT_FALSE(on_us);
}

}  // namespace
