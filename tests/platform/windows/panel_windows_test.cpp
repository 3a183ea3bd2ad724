// The panel's side of the platform seam on Windows: the status file read
// with its CR LF lines as "\n", names of folders, change notices of a
// folder, the one wait, and the folder's claim asked (a helper process
// claims it, since a process claims one folder once).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "claim_helper.h"
#include "platform/folder_presence.h"
#include "platform/folder_watch.h"
#include "platform/panel_signals.h"
#include "platform/panel_wait.h"
#include "platform/paths.h"
#include "platform/status_file_read.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

class PanelWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("printdesk-panel-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount64()));
    ASSERT_TRUE(fs::create_directory(folder_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << bytes;
  }
  // In UTF-8, as the panel holds names (the temporary folder may be named
  // in any script, under a user's name).
  std::string path(const std::string& name = "") const {
    std::u8string utf8 = (name.empty() ? folder_ : folder_ / name).u8string();
    return std::string(utf8.begin(), utf8.end());
  }
  fs::path folder_;
};

TEST_F(PanelWindowsTest, TheStatusFileReadsWithItsCrLfAsNewlines) {
  write("Screen_Interface.txt", "100\r\n300000\r\n\r\n0\r\n0\r\nnotexist\r\n0\r\n");
  platform::FileRead read = platform::read_small_file(path("Screen_Interface.txt"), 4096);
  EXPECT_EQ(read.kind, platform::FileReadKind::kOk);
  EXPECT_EQ(read.text, "100\n300000\n\n0\n0\nnotexist\n0\n");
  EXPECT_GT(read.modified, 1700000000);
}

// The panel dates the moments of the detailed status from the file's
// modification time: to the millisecond, as on the other systems, or a
// Windows panel and a Linux one shown the same folder differ by a second.
TEST_F(PanelWindowsTest, TheModificationTimeIsReadToTheMillisecond) {
  write("Screen_Interface.txt", "100\r\n");
  HANDLE file = CreateFileW((folder_ / "Screen_Interface.txt").wstring().c_str(),
                            FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 1700000000.999 s after 1970, in 100 ns steps after 1601.
  ULARGE_INTEGER at;
  at.QuadPart = 116444736000000000ULL + 17000000009990000ULL;
  FILETIME written{at.LowPart, at.HighPart};
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
  platform::FileRead read = platform::read_small_file(path("Screen_Interface.txt"), 4096);
  ASSERT_EQ(read.kind, platform::FileReadKind::kOk);
  EXPECT_EQ(read.modified, 1700000000);
  EXPECT_EQ(read.modified_ms, 1700000000999LL);
  EXPECT_EQ(platform::read_small_file(path("gone.txt"), 4096).kind,
            platform::FileReadKind::kMissing);
  fs::create_directory(folder_ / "folder");
  EXPECT_EQ(platform::read_small_file(path("folder"), 4096).kind,
            platform::FileReadKind::kUnreadable);
  write("big.txt", std::string(5000, 'x'));
  EXPECT_EQ(platform::read_small_file(path("big.txt"), 4096).kind,
            platform::FileReadKind::kUnreadable);
}

TEST_F(PanelWindowsTest, NamesOfFolders) {
  EXPECT_TRUE(platform::is_absolute_path("C:\\Users"));
  EXPECT_TRUE(platform::is_absolute_path("c:/x"));
  EXPECT_TRUE(platform::is_absolute_path("\\\\server\\share"));
  EXPECT_FALSE(platform::is_absolute_path("desk"));
  EXPECT_FALSE(platform::is_absolute_path("C:desk"));
  EXPECT_FALSE(platform::is_absolute_path("\\desk"));
  platform::PathLookup here = platform::look_up_path(path());
  EXPECT_EQ(here.kind, platform::PathKind::kFolder);
  write("file.txt", "x");
  EXPECT_EQ(platform::look_up_path(path("file.txt")).kind, platform::PathKind::kNotFolder);
  EXPECT_EQ(platform::look_up_path(path("gone")).kind, platform::PathKind::kMissing);
  // The same folder by another name (its letters in upper case): the same one.
  std::string upper = path();
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(platform::look_up_path(upper).identity, here.identity);
  std::string program;
  ASSERT_TRUE(platform::program_folder(nullptr, &program));
  EXPECT_TRUE(fs::exists(fs::path(program) / "printdesk_windows_test_helper.exe")) << program;
}

// Relative names complete as Windows completes them: from the current
// folder, from the current drive's root ("\\desk") and from a drive's own
// current folder ("Q:desk", which cmd.exe keeps in the variable "=Q:").
TEST_F(PanelWindowsTest, FullNamesAreTheSystems) {
  std::wstring before(32768, L'\0');
  before.resize(GetCurrentDirectoryW(static_cast<DWORD>(before.size()), before.data()));
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.wstring().c_str()));
  std::string here = path();
  std::string drive = here.substr(0, 2);
  char other = drive[0] == 'Q' ? 'R' : 'Q';
  std::wstring other_variable = std::wstring(L"=") + wchar_t(other) + L":";
  std::wstring other_folder = std::wstring(1, wchar_t(other)) + L":\\office";
  SetEnvironmentVariableW(other_variable.c_str(), other_folder.c_str());
  struct Case {
    std::string given;
    std::string full;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", here},
           {".", here},
           {"desk", here + "\\desk"},
           {"desk/", here + "\\desk"},
           {"a\\..\\desk\\.", here + "\\desk"},
           {"\\desk", drive + "\\desk"},
           {drive + "desk", here + "\\desk"},
           {std::string(1, other) + ":desk", std::string(1, other) + ":\\office\\desk"},
           {drive + "\\", drive + "\\"},
           {here + "/desk", here + "\\desk"},
       }) {
    std::string full;
    EXPECT_TRUE(platform::full_path(c.given, &full)) << c.given;
    EXPECT_EQ(full, c.full) << c.given;
  }
  SetEnvironmentVariableW(other_variable.c_str(), nullptr);
  SetCurrentDirectoryW(before.c_str());
}

// A folder whose full name passes MAX_PATH, named in Korean and emoji
// ("사무실 😀"): looked up, watched and read by its UTF-8 name.
TEST_F(PanelWindowsTest, LongAndUnicodeFolderNamesWork) {
  std::wstring deep = L"\\\\?\\" + folder_.wstring();
  for (int level = 0; level < 3; ++level) {
    deep += L"\\" + std::wstring(90, wchar_t(L'a' + level));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  deep += L"\\\uC0AC\uBB34\uC2E4 \U0001F600";
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  std::wstring status = deep + L"\\Screen_Interface.txt";
  HANDLE file = CreateFileW(status.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string text = "100\r\n300000\r\n\r\n0\r\n0\r\nnotexist\r\n0\r\n";
  DWORD put = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  CloseHandle(file);
  std::u8string utf8 = fs::path(deep.substr(4)).u8string();  // without the "\\?\"
  std::string folder(utf8.begin(), utf8.end());
  ASSERT_GT(folder.size(), 300u);
  EXPECT_EQ(platform::look_up_path(folder).kind, platform::PathKind::kFolder);
  platform::FileRead read = platform::read_small_file(folder + "/Screen_Interface.txt", 4096);
  EXPECT_EQ(read.kind, platform::FileReadKind::kOk);
  EXPECT_EQ(read.text, "100\n300000\n\n0\n0\nnotexist\n0\n");
  platform::FolderWatch watch;
  platform::start_watch(watch, folder, "Screen_Interface.txt", false);
  EXPECT_TRUE(platform::watching(watch));
  platform::ClaimProbe probe;
  EXPECT_EQ(platform::ask_folder_claim(probe, folder), platform::ClaimState::kFree);
}

TEST_F(PanelWindowsTest, AChangeInTheFolderWakesTheWait) {
  platform::PanelSignals signals;
  ASSERT_TRUE(platform::take_panel_signals(signals));
  platform::FolderWatch watch;
  platform::start_watch(watch, path(), "Screen_Interface.txt", false);
  ASSERT_TRUE(platform::watching(watch));
  platform::PanelWake idle = platform::wait_for_panel(signals, watch, false, 50);
  EXPECT_TRUE(idle.timed_out);
  write("Screen_Interface.txt", "100\r\n");
  platform::PanelWake woken = platform::wait_for_panel(signals, watch, false, 5000);
  EXPECT_FALSE(woken.timed_out);
  EXPECT_TRUE(woken.notice);
  EXPECT_TRUE(platform::take_notices(watch));
  EXPECT_EQ(platform::next_panel_signal(signals), platform::PanelSignal::kNone);

  platform::FolderWatch looking;
  platform::start_watch(looking, path(), "Screen_Interface.txt", true);
  EXPECT_FALSE(platform::watching(looking));
}

TEST_F(PanelWindowsTest, TheClaimIsAskedWithoutTakingIt) {
  platform::ClaimProbe probe;
  EXPECT_EQ(platform::ask_folder_claim(probe, path()), platform::ClaimState::kFree);
  EXPECT_EQ(platform::ask_folder_claim(probe, path("gone")), platform::ClaimState::kNoFolder);
  PROCESS_INFORMATION holder = start_claim_helper(folder_, L"hold");
  ASSERT_NE(holder.hProcess, nullptr);
  platform::ClaimState seen = platform::ClaimState::kFree;
  for (int waited = 0; waited < 10000 && seen != platform::ClaimState::kHeld; waited += 10) {
    Sleep(10);
    seen = platform::ask_folder_claim(probe, path());
  }
  EXPECT_EQ(seen, platform::ClaimState::kHeld);
  TerminateProcess(holder.hProcess, 9);
  WaitForSingleObject(holder.hProcess, 10000);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  for (int waited = 0; waited < 10000 && seen != platform::ClaimState::kFree; waited += 10) {
    Sleep(10);
    seen = platform::ask_folder_claim(probe, path());
  }
  EXPECT_EQ(seen, platform::ClaimState::kFree);
}

}  // namespace
