// The console on Windows: what is written goes out with CR LF line ends,
// standard input is read as it is, a missing standard stream is replaced,
// the console's control events are reported as POSIX signals; a console's
// own reads and writes are UTF-16, so typed text arrives as UTF-8 and UTF-8
// text shows right at any code page, and bytes for a file follow its code
// page. A real console needs a terminal under Wine: CTest runs
// ConsoleInATerminal.* again in a pseudo-terminal (console_driver.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "messages/message_charset.h"
#include "build_programs.h"
#include "claim_helper.h"
#include "console_driver.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/windows/console_events_windows.h"
#include "platform/windows/console_text_windows.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

std::string raw_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a file in the place of one standard stream for the scope.
class StandardStreamAs {
 public:
  StandardStreamAs(DWORD which, const wchar_t* name, DWORD access, DWORD disposition)
      : which_(which), before_(GetStdHandle(which)) {
    file_ = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) SetStdHandle(which_, file_);
  }
  ~StandardStreamAs() {
    SetStdHandle(which_, before_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool ok() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  DWORD which_;
  HANDLE before_;
  HANDLE file_;
};

using ConsoleWindowsTest = EngineTest;

TEST_F(ConsoleWindowsTest, WritesEndLinesWithCrLf) {
  {
    StandardStreamAs out(STD_OUTPUT_HANDLE, L"out.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(platform::write_out("1. Enter by Admin\n\nGoodbye.\n"));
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
  CloseHandle(writer);
  HANDLE before = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, reader);
  char buffer[16];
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
  SetStdHandle(STD_OUTPUT_HANDLE, before);
  EXPECT_NE(now, nullptr);
  EXPECT_NE(now, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(written);
  if (now != nullptr && now != INVALID_HANDLE_VALUE) CloseHandle(now);
}

// The helper runs as on a Windows that reads no manifest: main's argv, in
// its ANSI code page, holds none of these names.
TEST_F(ConsoleWindowsTest, ArgumentsAreTheCommandLinesOwnInUtf8) {
  std::wstring command = L"\"" + claim_helper_program() +
                         L"\" arguments args.txt \uC0AC\uBB34\uC2E4 \"a \U0001F600\" plain";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION helper{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &start, &helper));
  WaitForSingleObject(helper.hProcess, 20000);
  DWORD status = 9;
  GetExitCodeProcess(helper.hProcess, &status);
  CloseHandle(helper.hProcess);
  CloseHandle(helper.hThread);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(raw_bytes("args.txt"),
            "\xec\x82\xac\xeb\xac\xb4\xec\x8b\xa4\na \xf0\x9f\x98\x80\nplain\n");
}

// Resource 1 of type RT_MANIFEST of a program, as text.
std::string manifest_of(const std::wstring& program) {
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return "";
  std::string text;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes != nullptr) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  FreeLibrary(module);
  return text;
}

TEST(Manifest, EveryProgramIsLongPathAwareInTheUtf8CodePage) {
  for (const wchar_t* name : {L"printdesk.exe", L"printdesk_basic.exe", L"printdesk_screen.exe"}) {
    std::string manifest = manifest_of(build_program(name));
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
  }
  // This test program carries it too, and the system reads it.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST(ConsoleEvents, AreReportedAsTheSignalsThatMeanTheSame) {
  using platform::end_signal_of_console_event;
  EXPECT_EQ(end_signal_of_console_event(CTRL_C_EVENT), 2);
  EXPECT_EQ(end_signal_of_console_event(CTRL_BREAK_EVENT), 15);
  EXPECT_EQ(end_signal_of_console_event(CTRL_CLOSE_EVENT), 1);
  EXPECT_EQ(end_signal_of_console_event(CTRL_LOGOFF_EVENT), 15);
  EXPECT_EQ(end_signal_of_console_event(CTRL_SHUTDOWN_EVENT), 15);
  EXPECT_EQ(end_signal_of_console_event(7), 0);
}

// ---- What a console's reads give, and what its writes may convert now.

std::string input_of(const std::vector<std::wstring>& reads, bool* ended = nullptr) {
  platform::ConsoleInputText text;
  std::string bytes;
  if (ended != nullptr) *ended = false;
  for (const std::wstring& read : reads) {
    if (!text.take(read)) {
      if (ended != nullptr) *ended = true;
      break;
    }
    char buffer[3];  // smaller than most of what a read gives
    for (std::size_t got; (got = text.give(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  }
  return bytes;
}

TEST(ConsoleInputText, IsTheReadsInUtf8WithASplitPairJoined) {
  EXPECT_EQ(input_of({L"\uae40\ucca0\uc218 memo.txt\r\n"}),
            "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98 memo.txt\r\n");
  // U+1F600 parted between two reads of one long line, then between a read
  // and nothing more: its first half alone is no character.
  EXPECT_EQ(input_of({L"ab\xd83d", L"\xde00" L"cd\r\n"}), "ab\xf0\x9f\x98\x80" "cd\r\n");
  EXPECT_EQ(input_of({L"ab\xd83d"}), "ab");
  EXPECT_EQ(input_of({L"\xd83d", L"x\r\n"}), "\xef\xbf\xbdx\r\n");
}

TEST(ConsoleInputText, CtrlZAtALinesStartEndsTheInput) {
  bool ended = false;
  EXPECT_EQ(input_of({L"1\r\n", L"\x1a\r\n", L"4\r\n"}, &ended), "1\r\n");
  EXPECT_TRUE(ended);
  // Within a line it is a character; at the start of a long line's later
  // read it is within that line too.
  EXPECT_EQ(input_of({L"a\x1a\r\n"}, &ended), "a\x1a\r\n");
  EXPECT_FALSE(ended);
  EXPECT_EQ(input_of({L"abc", L"\x1a\r\n"}, &ended), "abc\x1a\r\n");
  EXPECT_FALSE(ended);
  // After the end, the rest of that line is dropped and reading goes on.
  platform::ConsoleInputText text;
  EXPECT_FALSE(text.take(L"\x1aquit"));
  EXPECT_TRUE(text.take(L" now\r\n"));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(text.take(L"4\r\n"));
  char buffer[8];
  EXPECT_EQ(std::string(buffer, text.give(buffer, sizeof buffer)), "4\r\n");
}

TEST(ConsoleOutputText, AnIncompleteSequenceWaitsForTheNextWrite) {
  using platform::complete_utf8_length;
  EXPECT_EQ(complete_utf8_length("plain\n"), 6u);
  EXPECT_EQ(complete_utf8_length("id\xeb\x8a\x94"), 5u);
  EXPECT_EQ(complete_utf8_length("id\xeb\x8a"), 2u);
  EXPECT_EQ(complete_utf8_length("id\xeb"), 2u);
  EXPECT_EQ(complete_utf8_length("\xf0\x9f\x98"), 0u);
  EXPECT_EQ(complete_utf8_length("\xf0\x9f\x98\x80"), 4u);
  // Bytes that start no sequence are written (as U+FFFD), not held.
  EXPECT_EQ(complete_utf8_length("\xb4\xff"), 2u);
  EXPECT_EQ(complete_utf8_length("\x80"), 1u);
  EXPECT_EQ(platform::console_lines("\xea\xb9\x80\n"), L"\uae40\r\n");
}

// ---- A real console (in a pseudo-terminal under Wine): typed text
// arrives as UTF-8 and UTF-8 text shows right, whatever its code page.

// What read_in gives up to the end of the next line (or of the input).
std::string read_console_line(bool* ended = nullptr) {
  std::string line;
  char c = 0;
  if (ended != nullptr) *ended = false;
  while (c != '\n') {
    if (platform::read_in(&c, 1) == 0) {
      if (ended != nullptr) *ended = true;
      break;
    }
    line += c;
  }
  return line;
}

constexpr UINT kCodePages[] = {437, 949, CP_UTF8};

using ConsoleInATerminal = EngineTest;

TEST_F(ConsoleInATerminal, TypedNamesArriveAsUtf8AtEveryCodePage) {
  REQUIRE_CONSOLE();
  for (UINT code_page : kCodePages) {
    ConsoleCodePages pages(code_page);
    ASSERT_TRUE(pages.set()) << code_page;
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    ASSERT_TRUE(type_keys(L"\uae40\ucca0\uc218 \U0001F600\U0001F600 memo.txt\n"));
    EXPECT_EQ(read_console_line(),
              "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98 \xf0\x9f\x98\x80\xf0\x9f\x98\x80 "
              "memo.txt\r\n")
        << "code page " << code_page;
  }
}

TEST_F(ConsoleInATerminal, ALongLineComesWholeThoughItTakesManyReads) {
  REQUIRE_CONSOLE();
  ConsoleCodePages pages(949);
  ASSERT_TRUE(pages.set());
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  // The emoji's two halves fall on both sides of the end of the first read.
  std::wstring line(platform::kConsoleReadChars - 1, L'a');
  line += L"\U0001F600";
  line += std::wstring(3000, L'\uae40');
  ASSERT_TRUE(type_keys(line + L"\nnext\n"));
  std::string expected(platform::kConsoleReadChars - 1, 'a');
  expected += "\xf0\x9f\x98\x80";
  for (int i = 0; i < 3000; ++i) expected += "\xea\xb9\x80";
  expected += "\r\n";
  // Told by where it first differs: the whole text would take the console
  // long to show.
  std::string read = read_console_line();
  std::size_t same = 0;
  while (same < read.size() && same < expected.size() && read[same] == expected[same]) ++same;
  EXPECT_EQ(read.size(), expected.size());
  EXPECT_EQ(same, expected.size()) << "from byte " << same << ": "
                                   << testing::PrintToString(read.substr(same, 16));
  EXPECT_EQ(read_console_line(), "next\r\n");
}

TEST_F(ConsoleInATerminal, CtrlZAtALinesStartEndsTheInput) {
  REQUIRE_CONSOLE();
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  ASSERT_TRUE(type_keys(L"a\x1a\n\x1a\n4\n"));
  bool ended = false;
  EXPECT_EQ(read_console_line(&ended), "a\x1a\r\n");
  EXPECT_FALSE(ended);
  EXPECT_EQ(read_console_line(&ended), "");
  EXPECT_TRUE(ended);
  // Typing goes on after it, as after Ctrl-D on POSIX.
  EXPECT_EQ(read_console_line(&ended), "4\r\n");
}

TEST_F(ConsoleInATerminal, Utf8TextShowsRightAtEveryCodePage) {
  REQUIRE_CONSOLE();
  const std::string message = "id\xeb\x8a\x94 \xec\xb5\x9c\xeb\x8c\x80 9\xea\xb8\x80\xec\x9e\x90 \xf0\x9f\x98\x80";
  const std::wstring shown = L"id\ub294 \ucd5c\ub300 9\uae00\uc790 \U0001F600";
  for (UINT code_page : kCodePages) {
    ConsoleCodePages pages(code_page);
    ASSERT_TRUE(pages.set()) << code_page;
    EXPECT_TRUE(platform::console_shows_utf8()) << code_page;
    clear_screen();
    // In two writes that part a character, as a writer may.
    ASSERT_TRUE(platform::write_out(message.substr(0, 3)));
    ASSERT_TRUE(platform::write_out(message.substr(3) + "\n"));
    EXPECT_NE(screen_text().find(shown), std::wstring::npos) << "code page " << code_page;
  }
}

TEST_F(ConsoleInATerminal, BytesForAFileFollowTheConsolesCodePage) {
  REQUIRE_CONSOLE();
  StandardStreamAs out(STD_OUTPUT_HANDLE, L"out.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_TRUE(out.ok());
  ConsoleCodePages utf8(CP_UTF8);
  ASSERT_TRUE(utf8.set());
  EXPECT_TRUE(platform::console_shows_utf8());
  EXPECT_EQ(choose_message_charset(), MessageCharset::kUtf8);
  ConsoleCodePages korean(949);
  ASSERT_TRUE(korean.set());
  EXPECT_FALSE(platform::console_shows_utf8());
  EXPECT_EQ(choose_message_charset(), MessageCharset::kCp949);
}

TEST(ConsoleCodePage, WithoutAConsoleTheMessagesAreCp949) {
  if (GetConsoleOutputCP() != 0) GTEST_SKIP() << "a console is attached";
  EXPECT_FALSE(platform::console_shows_utf8());
  EXPECT_EQ(choose_message_charset(), MessageCharset::kCp949);
}

}  // namespace
