// printdesk and printdesk_screen at a real console, as a Windows user runs
// them, at code pages 437 and 850's kin (437), Korean Windows' own (949)
// and UTF-8 (65001): the Korean admin message shows as it is meant, a user
// name typed in Korean or in emoji is stored in the status file as UTF-8,
// and the panel, given the folder's Korean and emoji name on its command
// line, shows it as typed, on the console and in a file; and Ctrl-C at the
// prompt ends printdesk as SIGINT does. The programs are
// the build's (build_programs.h); they share the test's console, whose
// input the test types into.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_programs.h"
#include "console_driver.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/line_ends.h"

namespace {

// A program started in folder with the console for its streams, or with
// its output (and errors) in a file.
class Started {
 public:
  Started(const std::wstring& binary, const std::vector<std::wstring>& args,
          const std::wstring& folder, HANDLE output = nullptr) {
    std::wstring command = L"\"" + binary + L"\"";
    for (const std::wstring& arg : args) command += L" \"" + arg + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (output != nullptr) {
      start.dwFlags = STARTF_USESTDHANDLES;
      start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
      start.hStdOutput = output;
      start.hStdError = output;
    }
    started_ = CreateProcessW(binary.c_str(), command.data(), nullptr, nullptr,
                              output != nullptr, 0, nullptr, folder.c_str(), &start, &process_);
  }
  ~Started() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 9);
      WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  bool started() const { return started_ != 0; }
  // The exit status, -1 when it did not end within the time.
  int wait(int timeout_ms = 20000) {
    if (!started_ || WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
      return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return static_cast<int>(status);
  }

 private:
  PROCESS_INFORMATION process_{};
  BOOL started_ = FALSE;
};

std::string bytes_of(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool put_bytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                 put == bytes.size();
  return CloseHandle(file) && written;
}

// Waits until the file holds bytes, for at most timeout_ms.
bool file_comes_to_hold(const std::wstring& path, const std::string& bytes,
                        int timeout_ms = 10000) {
  for (ULONGLONG start = GetTickCount64();; Sleep(10)) {
    if (bytes_of(path) == bytes) return true;
    if (GetTickCount64() - start > static_cast<ULONGLONG>(timeout_ms)) return false;
  }
}

struct Typist {
  const char* name;
  UINT code_page;
  const wchar_t* user;  // as typed
  const char* user_utf8;
};

void PrintTo(const Typist& t, std::ostream* os) { *os << t.name; }

class ConsoleSessionTest : public EngineTest, public testing::WithParamInterface<Typist> {};

// "id는 최대 9글자 // 명령어는 최대 19글자 입니다"
const std::wstring kLengthMessage =
    L"id\uB294 \uCD5C\uB300 9\uAE00\uC790 // \uBA85\uB839\uC5B4\uB294 \uCD5C\uB300 19\uAE00\uC790 "
    L"\uC785\uB2C8\uB2E4";

TEST_P(ConsoleSessionTest, ATypedNameIsStoredAndShownAsTyped) {
  REQUIRE_CONSOLE();
  const Typist& typist = GetParam();
  ConsoleCodePages pages(typist.code_page);
  ASSERT_TRUE(pages.set());
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  clear_screen();
  // "사무실 😀": an office, in a folder named in Korean and with an emoji.
  std::wstring desk = folder_.wstring() + L"\\\uC0AC\uBB34\uC2E4 \U0001F600";
  ASSERT_TRUE(CreateDirectoryW(desk.c_str(), nullptr));
  ASSERT_TRUE(put_bytes(desk + L"\\memo.txt", "hello\n"));

  // An admin line too long, then the user's registration and job.
  ASSERT_TRUE(type_keys(L"1\nAdmin Reg 1234567890\n"));
  Started printdesk(build_program(L"printdesk_scaled.exe"), {}, desk);
  ASSERT_TRUE(printdesk.started());
  EXPECT_TRUE(screen_shows(kLengthMessage)) << "code page " << typist.code_page;
  std::wstring user = typist.user;
  ASSERT_TRUE(type_keys(L"Admin Reg " + user + L"\n5\n2\n" + user + L" memo.txt\n"));
  std::string stored =
      with_program_line_ends(status_lines(99, 300000 - 6, typist.user_utf8, 0, "notexist", 0));
  EXPECT_TRUE(file_comes_to_hold(desk + L"\\Screen_Interface.txt", stored))
      << bytes_of(desk + L"\\Screen_Interface.txt");
  ASSERT_TRUE(type_keys(L"return main\n4\n"));
  EXPECT_EQ(printdesk.wait(), 0);

  // The panel, its output in a file: the name in UTF-8 bytes.
  std::wstring panel_file = folder_.wstring() + L"\\panel.txt";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE panel_out = CreateFileW(panel_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                 CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(panel_out, INVALID_HANDLE_VALUE);
  {
    Started panel(build_program(L"printdesk_screen.exe"), {L"--once", desk}, folder_.wstring(),
                  panel_out);
    ASSERT_TRUE(panel.started());
    EXPECT_EQ(panel.wait(), 0);
  }
  CloseHandle(panel_out);
  std::string panel_text = bytes_of(panel_file);
  // The run is over: its job is the last one, printed for the user.
  EXPECT_NE(panel_text.find(" " + std::string(typist.user_utf8) + " memo.txt printed\r\n"),
            std::string::npos)
      << panel_text;

  // The panel on the console: the name and the folder's name as typed.
  clear_screen();
  Started panel(build_program(L"printdesk_screen.exe"), {L"--once", desk}, folder_.wstring());
  ASSERT_TRUE(panel.started());
  EXPECT_EQ(panel.wait(), 0);
  std::wstring screen = screen_text();
  EXPECT_NE(screen.find(L" " + user + L" memo.txt printed"), std::wstring::npos);
  EXPECT_NE(screen.find(L"printdesk in " + desk), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, ConsoleSessionTest,
    testing::Values(
        // "김철수": nine bytes in UTF-8, six in CP949.
        Typist{"cp437_korean", 437, L"\uAE40\uCCA0\uC218", "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98"},
        Typist{"cp437_emoji", 437, L"\U0001F600\U0001F5A8", "\xf0\x9f\x98\x80\xf0\x9f\x96\xa8"},
        Typist{"cp949_korean", 949, L"\uAE40\uCCA0\uC218", "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98"},
        Typist{"cp949_emoji", 949, L"\U0001F600\U0001F5A8", "\xf0\x9f\x98\x80\xf0\x9f\x96\xa8"},
        Typist{"cp65001_korean", CP_UTF8, L"\uAE40\uCCA0\uC218",
               "\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98"},
        Typist{"cp65001_emoji", CP_UTF8, L"\U0001F600\U0001F5A8",
               "\xf0\x9f\x98\x80\xf0\x9f\x96\xa8"}),
    case_name<Typist>);

// The test's own share of the console's Ctrl-C: let pass.
BOOL WINAPI let_ctrl_c_pass(DWORD event) { return event == CTRL_C_EVENT; }

// Ctrl-C while printdesk waits at the console for a line ends the run with
// the status of SIGINT: the read it cuts short is read again meanwhile,
// while the end comes. Once per console: Wine's console goes on reading
// for a process ended amid a read, and takes the next line typed.
using ConsoleCtrlCTest = EngineTest;

TEST_F(ConsoleCtrlCTest, AtThePromptItEndsTheRun) {
  REQUIRE_CONSOLE();
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  clear_screen();
  ASSERT_TRUE(type_keys(L"2\n"));
  Started printdesk(build_program(L"printdesk_scaled.exe"), {}, folder_.wstring());
  ASSERT_TRUE(printdesk.started());
  ASSERT_TRUE(screen_shows(L"(if you want to retrun main"));
  ASSERT_TRUE(SetConsoleCtrlHandler(let_ctrl_c_pass, TRUE));
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_EQ(printdesk.wait(), 130);
  SetConsoleCtrlHandler(let_ctrl_c_pass, FALSE);
}

}  // namespace
