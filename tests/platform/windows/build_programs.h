// The build's programs as the Windows unit tests start them: beside the
// tests' own program, in the folder PRINTDESK_PROGRAMS_FROM_TESTS names from
// there (windows_tests.cmake).
#pragma once

#include <windows.h>

#include <string>

inline std::wstring build_program(const wchar_t* name) {
  std::wstring own(32768, L'\0');
  own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
  std::string from_tests = PRINTDESK_PROGRAMS_FROM_TESTS;
  return own.substr(0, own.find_last_of(L"\\/") + 1) +
         std::wstring(from_tests.begin(), from_tests.end()) + L"\\" + name;
}
