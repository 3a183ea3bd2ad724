// The printer's files on Windows, through the machine's own side of the
// seam: CREATE_NEW, a replace while a reader holds the file, the text a
// job's source reads as, identity, errors told as errno values, sleeps that
// never end early, and the folder claim (with helper processes, since a
// process claims one folder once).
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "claim_helper.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "platform/pacing.h"
#include "platform/windows/folder_claim_name_windows.h"
#include "platform/windows/long_path_windows.h"
#include "platform/windows/system_error_windows.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

const platform::Hooks& machine() { return platform::system_hooks(); }

// One write of the machine's own, put whole.
bool machine_write(const platform::File& file, std::string_view text) {
  return machine().write_some(file.handle(), text.data(), text.size()) ==
         static_cast<long long>(text.size());
}

std::string raw_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A reader of name the way another program holds a file: open for
// reading, sharing what it is given.
HANDLE hold_for_reading(const wchar_t* name, DWORD sharing) {
  return CreateFileW(name, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
}

using FilesWindowsTest = EngineTest;

TEST_F(FilesWindowsTest, LinesEndInCrLf) { EXPECT_EQ(platform::line_end(), "\r\n"); }

TEST_F(FilesWindowsTest, CreateNewNeverOpensWhatIsThere) {
  platform::File file;
  ASSERT_TRUE(machine().create_new_file("out.txt", &file));
  ASSERT_TRUE(machine_write(file, "new\r\n"));
  platform::File again;
  errno = 0;
  EXPECT_FALSE(machine().create_new_file("out.txt", &again));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(again.valid());
  ASSERT_TRUE(file.close());
  fs::create_directory("20261222101500.txt");
  errno = 0;
  EXPECT_FALSE(machine().create_new_file("20261222101500.txt", &again));
  EXPECT_EQ(errno, EEXIST);  // so an output takes the next suffix
  EXPECT_EQ(raw_bytes("out.txt"), "new\r\n");
}

TEST_F(FilesWindowsTest, AnEmptyOutputIsRemovedWhileOpen) {
  platform::File file;
  ASSERT_TRUE(machine().create_new_file("empty.txt", &file));
  ASSERT_TRUE(machine_write(file, "part"));
  ASSERT_TRUE(machine().cut_file(file.handle(), 0));
  EXPECT_TRUE(machine().remove_file("empty.txt"));
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(fs::exists("empty.txt"));
}

// A reader that holds the file keeps the replace from it, however it
// shares the file (reading only; reading and writing, as fopen, Python and
// PowerShell open it; and deleting too, as a job's source is opened, which
// some systems let a replace pass): the replace fails at once with EBUSY,
// changing nothing, so the caller keeps its temporary and tries again once
// the reader lets go.
TEST_F(FilesWindowsTest, AReplaceThatMeetsAReaderFailsWithEbusyAndLandsOnceItLetsGo) {
  const DWORD sharings[] = {FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
  for (DWORD sharing : sharings) {
    write_file("status.txt", "old\r\n");
    write_file("status.new", "new\r\n");
    HANDLE reader = hold_for_reading(L"status.txt", sharing);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    errno = 0;
    bool replaced = machine().replace_file("status.new", "status.txt");
    int error = errno;
    CloseHandle(reader);
    if (replaced && (sharing & FILE_SHARE_DELETE) != 0) {
      EXPECT_EQ(raw_bytes("status.txt"), "new\r\n");
      continue;
    }
    EXPECT_FALSE(replaced) << "sharing " << sharing;
    EXPECT_EQ(error, EBUSY) << "sharing " << sharing;
    EXPECT_EQ(raw_bytes("status.txt"), "old\r\n");
    EXPECT_EQ(raw_bytes("status.new"), "new\r\n");
    EXPECT_TRUE(machine().replace_file("status.new", "status.txt")) << errno;
    EXPECT_EQ(raw_bytes("status.txt"), "new\r\n");
    EXPECT_FALSE(fs::exists("status.new"));
  }
}

// The status file on the machine's replace: a rewrite a reader keeps from
// its place stays pending and lands once the reader lets go.
TEST_F(FilesWindowsTest, AStatusRewriteThatMeetsAReaderLandsOnceItLetsGo) {
  Screen_Interface(printer, status_file);
  const std::string before = raw_bytes(kStatusFileName);
  HANDLE reader = hold_for_reading(L"Screen_Interface.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  {
    MutexLock hold(printer.lock);
    printer.Real_Ink_paper[1] = 1234;
  }
  Screen_Interface(printer, status_file);
  EXPECT_EQ(raw_bytes(kStatusFileName), before);
  CloseHandle(reader);
  finish_status_file(printer, status_file, std::chrono::seconds(20));
  EXPECT_EQ(raw_bytes(kStatusFileName), "100\r\n1234\r\n\r\n0\r\n0\r\nnotexist\r\n0\r\n");
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string(), kStatusFileName) << "left behind";
  }
}

// What no wait mends is told as itself, not as a reader's hold.
TEST_F(FilesWindowsTest, AReplaceOntoAFolderIsToldAsSuch) {
  fs::create_directory("Screen_Interface.txt");
  write_file("status.new", "new\r\n");
  errno = 0;
  EXPECT_FALSE(machine().replace_file("status.new", "Screen_Interface.txt"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_directory("Screen_Interface.txt"));
}

// What a job's source reads as: CR LF as "\n", whatever the reads' sizes.
TEST_F(FilesWindowsTest, AJobSourceReadsCrLfAsOneNewline) {
  const std::string written = "one\r\ntwo\rthree\r\n\r\n\rfour\r\r\nlast\r";
  const std::string read_as = "one\ntwo\rthree\n\n\rfour\r\nlast\r";
  write_file("job.txt", written);
  for (std::size_t size : {1u, 2u, 3u, 5u, 7u, 64u * 1024u}) {
    platform::SourceOpen opened = machine().open_job_source("job.txt");
    ASSERT_TRUE(opened.file.valid());
    std::string text;
    std::string buffer(size, '\0');
    long long got;
    while ((got = machine().read_file(opened.file.handle(), buffer.data(), size)) > 0) {
      ASSERT_LE(got, static_cast<long long>(size));
      text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    EXPECT_EQ(got, 0);
    EXPECT_EQ(text, read_as) << "reads of " << size;
  }
}

TEST_F(FilesWindowsTest, RewindStartsTheTextAfresh) {
  write_file("job.txt", "a\r\nb\r\n");
  platform::SourceOpen opened = machine().open_job_source("job.txt");
  ASSERT_TRUE(opened.file.valid());
  char byte = 0;
  ASSERT_EQ(machine().read_file(opened.file.handle(), &byte, 1), 1);  // "a", CR held back
  EXPECT_EQ(byte, 'a');
  ASSERT_TRUE(machine().rewind_file(opened.file.handle()));
  char all[16];
  long long got = machine().read_file(opened.file.handle(), all, sizeof all);
  EXPECT_EQ(std::string(all, static_cast<std::size_t>(got > 0 ? got : 0)), "a\nb\n");
}

TEST_F(FilesWindowsTest, IdentityTellsTheFileAndItsChanges) {
  write_file("job.txt", "one\r\n");
  platform::SourceOpen first = machine().open_job_source("job.txt");
  platform::SourceOpen second = machine().open_job_source("job.txt");
  ASSERT_TRUE(first.file.valid() && second.file.valid());
  platform::FileIdentity a;
  platform::FileIdentity b;
  ASSERT_TRUE(machine().identify_file(first.file.handle(), &a));
  ASSERT_TRUE(machine().identify_file(second.file.handle(), &b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size, 5);
  EXPECT_NE(a.file, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::ofstream out("job.txt", std::ios::binary | std::ios::app);
    out << "two\r\n";
  }
  ASSERT_TRUE(machine().identify_file(first.file.handle(), &b));
  EXPECT_EQ(b.size, 10);
  EXPECT_EQ(b.file, a.file);
  EXPECT_EQ(b.device, a.device);
  EXPECT_NE(b, a);
}

TEST_F(FilesWindowsTest, CutKeepsTheFirstBytes) {
  platform::File file;
  ASSERT_TRUE(machine().create_new_file("out.txt", &file));
  ASSERT_TRUE(machine_write(file, "page one\r\npage two\r\n"));
  ASSERT_TRUE(machine().cut_file(file.handle(), 10));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(raw_bytes("out.txt"), "page one\r\n");
}

TEST(WindowsErrors, AreToldAsErrnoValues) {
  using platform::errno_for;
  EXPECT_EQ(errno_for(ERROR_FILE_NOT_FOUND), ENOENT);
  EXPECT_EQ(errno_for(ERROR_PATH_NOT_FOUND), ENOENT);
  EXPECT_EQ(errno_for(ERROR_FILE_EXISTS), EEXIST);
  EXPECT_EQ(errno_for(ERROR_ALREADY_EXISTS), EEXIST);
  EXPECT_EQ(errno_for(ERROR_ACCESS_DENIED), EACCES);
  EXPECT_EQ(errno_for(ERROR_SHARING_VIOLATION), EBUSY);
  EXPECT_EQ(errno_for(ERROR_TOO_MANY_OPEN_FILES), EMFILE);
  EXPECT_EQ(errno_for(ERROR_DISK_FULL), ENOSPC);
  EXPECT_EQ(errno_for(ERROR_HANDLE_DISK_FULL), ENOSPC);
  EXPECT_EQ(errno_for(ERROR_WRITE_PROTECT), EROFS);
  EXPECT_EQ(errno_for(ERROR_FILENAME_EXCED_RANGE), ENAMETOOLONG);
  EXPECT_EQ(errno_for(ERROR_CRC), EIO);
  EXPECT_EQ(platform::error_text(ENOSPC), "No space left on device");
}

// A name the system cannot open for a reason no errno value says is told
// in the system's own words, not as "Input/output error".
TEST(WindowsErrors, WithNoErrnoValueAreToldInTheSystemsWords) {
  for (DWORD code : {static_cast<DWORD>(ERROR_NOT_READY), static_cast<DWORD>(ERROR_MORE_DATA),
                     static_cast<DWORD>(ERROR_CANT_ACCESS_FILE)}) {
    int number = platform::errno_for(code);
    EXPECT_GE(number, platform::kSystemErrorBase) << code;
    std::string words = platform::error_text(number);
    EXPECT_EQ(words, platform::system_words(code));
    EXPECT_NE(words, platform::error_text(EIO));
    EXPECT_NE(words, "error " + std::to_string(code));
    EXPECT_FALSE(words.empty() || words.back() == '.' || words.back() == '\n') << words;
  }
}

// Names whose full path reaches the limit are handed over in the \\?\ form,
// made from their full path; all others as they are.
TEST_F(FilesWindowsTest, LongNamesTakeTheLongForm) {
  using platform::long_form;
  std::wstring here = fs::current_path().wstring();
  std::wstring name(250, L'n');
  EXPECT_EQ(long_form(L"memo.txt"), L"memo.txt");
  EXPECT_EQ(long_form(name), L"\\\\?\\" + here + L"\\" + name);
  EXPECT_EQ(long_form(L"sub/./" + name), L"\\\\?\\" + here + L"\\sub\\" + name);
  EXPECT_EQ(long_form(L"\\\\server\\share\\" + name),
            L"\\\\?\\UNC\\server\\share\\" + name);
  EXPECT_EQ(long_form(L"\\\\?\\C:\\" + name), L"\\\\?\\C:\\" + name);

  // The printer's own files of such names: made, replaced, removed.
  std::string from(240, 'f');
  std::string to(240, 't');
  platform::File file;
  ASSERT_TRUE(machine().create_new_file(from, &file));
  ASSERT_TRUE(machine_write(file, "status\r\n"));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(machine().replace_file(from, to));
  EXPECT_EQ(raw_bytes(to), "status\r\n");
  EXPECT_TRUE(machine().remove_file(to));
  EXPECT_FALSE(fs::exists(to));
}

// How late a sleep or a paced series ends on a busy machine is a figure
// of the benchmarks (make bench), and the pacing's schedule is the fake
// clock's to test; that no sleep and no paced step ends before its time on
// the system's clock holds however busy the machine is.
TEST(WindowsClock, SleepsAndPacedStepsNeverEndEarly) {
  const platform::Hooks& hooks = machine();
  for (long long us : {1000LL, 3000LL, 15000LL}) {
    long long start = hooks.steady_us();
    hooks.sleep_us(us);
    EXPECT_GE(hooks.steady_us() - start, us);
  }
  platform::install(&hooks);
  long long start = hooks.steady_us();
  platform::Pacer pacer = platform::start_pacing();
  for (int step = 0; step < 10; ++step) {
    platform::pace_step(pacer, 20);
    EXPECT_GE(hooks.steady_us(), pacer.deadline_us) << "step " << step;
  }
  long long took = hooks.steady_us() - start;
  platform::install(nullptr);
  EXPECT_GE(took, 200000);
}

TEST(WindowsClock, LocalTimeIsTheSystems) {
  std::tm now{};
  ASSERT_TRUE(machine().local_time(&now));
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_EQ(now.tm_year + 1900, local.wYear);
  EXPECT_EQ(now.tm_mon + 1, local.wMonth);
  EXPECT_EQ(now.tm_mday, local.wDay);
}

// ---- The folder claim, taken and asked for by helper processes.

DWORD exit_code_of(PROCESS_INFORMATION& process) {
  WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 999;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// Whether the folder's claim object exists, as a display asks.
bool claimed(const fs::path& folder) {
  HANDLE handle = platform::open_folder_for_identity(folder.wstring().c_str());
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring name;
  bool named = platform::claim_object_name(handle, &name);
  CloseHandle(handle);
  if (!named) return false;
  HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  if (claim == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  CloseHandle(claim);
  return true;
}

bool wait_until_claimed(const fs::path& folder, bool wanted) {
  for (int waited = 0; waited < 10000; waited += 10) {
    if (claimed(folder) == wanted) return true;
    Sleep(10);
  }
  return false;
}

constexpr DWORD kHelperClaimed = 0;
constexpr DWORD kHelperTaken = 1;

TEST_F(FilesWindowsTest, TheClaimIsHeldWhileItsProcessRunsHoweverItEnds) {
  EXPECT_FALSE(claimed(folder_));
  PROCESS_INFORMATION holder = start_claim_helper(folder_, L"hold");
  ASSERT_NE(holder.hProcess, nullptr) << "cannot start " << fs::path(claim_helper_program())
                                      << ": error " << claim_helper_start_error;
  ASSERT_TRUE(wait_until_claimed(folder_, true));
  // A second claim of the same folder, by its name in other letters too.
  std::wstring upper = folder_.wstring();
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  PROCESS_INFORMATION second = start_claim_helper(fs::path(upper), L"try");
  ASSERT_NE(second.hProcess, nullptr);
  EXPECT_EQ(exit_code_of(second), kHelperTaken);
  // Ended from outside, as a crash or the Task Manager ends it.
  TerminateProcess(holder.hProcess, 9);
  exit_code_of(holder);
  EXPECT_TRUE(wait_until_claimed(folder_, false));
  PROCESS_INFORMATION third = start_claim_helper(folder_, L"try");
  ASSERT_NE(third.hProcess, nullptr);
  EXPECT_EQ(exit_code_of(third), kHelperClaimed);
  EXPECT_FALSE(claimed(folder_));  // gone with the process
  // Nothing is left in the folder.
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
