// What a printdesk that claims its folder removes at its start, on Windows:
// the status temporaries of processes that are gone (and of its own id,
// under which it has written none yet), and nothing else: no other name, no
// temporary of a process that runs, no folder of that name.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "claim_helper.h"
#include "platform/windows/long_path_windows.h"
#include "printdesk/status_leftovers.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using StatusLeftoversWindowsTest = EngineTest;

TEST_F(StatusLeftoversWindowsTest, OnlyTheTemporariesOfProcessesGoneAreRemoved) {
  fs::path held = fresh_folder("leftovers-held");
  fs::path tried = fresh_folder("leftovers-tried");
  PROCESS_INFORMATION running = start_claim_helper(held, L"hold");
  ASSERT_NE(running.hProcess, nullptr) << claim_helper_start_error;
  PROCESS_INFORMATION ended = start_claim_helper(tried, L"try");
  ASSERT_NE(ended.hProcess, nullptr) << claim_helper_start_error;
  // Its handle, kept open, keeps its id from being given to another.
  ASSERT_EQ(WaitForSingleObject(ended.hProcess, 10000), WAIT_OBJECT_0);

  const std::string t = ".Screen_Interface.txt.";
  const std::string dead = std::to_string(ended.dwProcessId);
  const std::string runs = std::to_string(running.dwProcessId);
  const std::string own = std::to_string(GetCurrentProcessId());
  std::vector<std::string> removed = {t + dead + ".0", t + dead + ".17", t + own + ".3"};
  std::vector<std::string> kept = {t + runs + ".2", t + dead, t + dead + ".x",
                                   t + "0" + dead + ".1", "Screen_Interface.txt." + dead + ".1",
                                   t + dead + ".6"};
  for (const std::string& name : removed) write_file(name, "97\r\n");
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) write_file(kept[i], "97\r\n");
  fs::create_directory(kept.back());

  EXPECT_EQ(remove_dead_status_temporaries(), 3);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries(), kept);

  TerminateProcess(running.hProcess, 0);
  WaitForSingleObject(running.hProcess, 10000);
  for (HANDLE handle : {running.hProcess, running.hThread, ended.hProcess, ended.hThread}) {
    CloseHandle(handle);
  }
  std::error_code ignored;
  fs::remove_all(held, ignored);
  fs::remove_all(tried, ignored);
}

// In a folder whose path passes MAX_PATH, where the system gives no final
// name of what was opened (Wine), the entry is told by its path within its
// volume: a dead run's temporary goes all the same.
TEST_F(StatusLeftoversWindowsTest, TheyGoInAFolderOfALongPathToo) {
  fs::path tried = fresh_folder("leftovers-tried");
  PROCESS_INFORMATION ended = start_claim_helper(tried, L"try");
  ASSERT_NE(ended.hProcess, nullptr) << claim_helper_start_error;
  ASSERT_EQ(WaitForSingleObject(ended.hProcess, 10000), WAIT_OBJECT_0);
  const std::wstring top = fs::current_path().wstring();
  std::vector<std::wstring> levels;
  std::wstring deep = top;
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(60, L'd');
    levels.push_back(platform::long_form(deep));
    ASSERT_TRUE(CreateDirectoryW(levels.back().c_str(), nullptr)) << GetLastError();
  }
  const std::wstring leftover = platform::long_form(
      deep + L"\\.Screen_Interface.txt." + std::to_wstring(ended.dwProcessId) + L".0");
  HANDLE file = CreateFileW(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(file);
  ASSERT_TRUE(SetCurrentDirectoryW(levels.back().c_str())) << GetLastError();

  EXPECT_EQ(remove_dead_status_temporaries(), 1);
  EXPECT_EQ(GetFileAttributesW(leftover.c_str()), INVALID_FILE_ATTRIBUTES);

  SetCurrentDirectoryW(top.c_str());
  DeleteFileW(leftover.c_str());
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    RemoveDirectoryW(level->c_str());
  }
  CloseHandle(ended.hProcess);
  CloseHandle(ended.hThread);
  std::error_code ignored;
  fs::remove_all(tried, ignored);
}

}  // namespace
