// The helper process the Windows tests start to claim a folder (the claim
// is one per process): "claim FOLDER hold" keeps it until ended, "claim
// FOLDER try" exits with whether it got it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// printdesk_windows_test_helper.exe, beside the running test program.
inline std::wstring claim_helper_program() {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"printdesk_windows_test_helper.exe";
}

// Why the last start failed, as GetLastError told it.
inline DWORD claim_helper_start_error = 0;

// Starts it with mode L"hold" or L"try"; hProcess is null when it did not
// start. Under Wine a start can fail now and then on a busy machine, so it
// is tried a few times.
inline PROCESS_INFORMATION start_claim_helper(const std::filesystem::path& folder,
                                              const wchar_t* mode) {
  std::wstring command =
      L"\"" + claim_helper_program() + L"\" claim \"" + folder.wstring() + L"\" " + mode;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Sleep(100);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &start, &process)) {
      return process;
    }
    claim_helper_start_error = GetLastError();
  }
  return PROCESS_INFORMATION{};
}
