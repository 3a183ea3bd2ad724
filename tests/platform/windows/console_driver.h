// The Windows tests' hands on a real console: its code pages set for a
// scope, keys typed into its input as a person types them (what the
// console's line input then reads and echoes), and the text its screen
// shows. Wine gives a program a console only on a terminal: CTest runs the
// tests that need one in a pseudo-terminal (windows_tests.cmake), with
// PRINTDESK_TEST_CONSOLE=1, where a missing console fails them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline bool has_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// For the first lines of a test that needs a console: skips without one,
// unless it was run where one is due.
#define REQUIRE_CONSOLE()                                                             \
  do {                                                                                \
    if (!has_console()) {                                                             \
      const char* due = std::getenv("PRINTDESK_TEST_CONSOLE");                        \
      ASSERT_TRUE(due == nullptr || std::string(due) != "1")                          \
          << "run in a terminal, yet no console";                                     \
      GTEST_SKIP() << "no console (CTest runs this again in a pseudo-terminal)";      \
    }                                                                                 \
  } while (false)

// The console's input and output code pages, for the scope.
class ConsoleCodePages {
 public:
  explicit ConsoleCodePages(UINT code_page)
      : input_(GetConsoleCP()), output_(GetConsoleOutputCP()) {
    set_ = SetConsoleCP(code_page) && SetConsoleOutputCP(code_page);
  }
  ~ConsoleCodePages() {
    SetConsoleCP(input_);
    SetConsoleOutputCP(output_);
  }
  bool set() const { return set_; }

 private:
  UINT input_;
  UINT output_;
  bool set_ = false;
};

// Types text at the console, each character a key pressed and let go; '\n'
// is Enter.
inline bool type_keys(std::wstring_view text) {
  std::vector<INPUT_RECORD> keys;
  for (wchar_t c : text) {
    for (bool down : {true, false}) {
      INPUT_RECORD key{};
      key.EventType = KEY_EVENT;
      key.Event.KeyEvent.bKeyDown = down;
      key.Event.KeyEvent.wRepeatCount = 1;
      key.Event.KeyEvent.wVirtualKeyCode = c == L'\n' ? VK_RETURN : 0;
      key.Event.KeyEvent.uChar.UnicodeChar = c == L'\n' ? L'\r' : c;
      keys.push_back(key);
    }
  }
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  for (std::size_t at = 0; at < keys.size();) {
    DWORD put = 0;
    DWORD count = static_cast<DWORD>(keys.size() - at < 4096 ? keys.size() - at : 4096);
    if (!WriteConsoleInputW(in, keys.data() + at, count, &put) || put == 0) return false;
    at += put;
  }
  return true;
}

// Everything the screen buffer holds, row after row.
inline std::wstring screen_text() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return L"";
  std::wstring text(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
  DWORD got = 0;
  ReadConsoleOutputCharacterW(out, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0},
                              &got);
  text.resize(got);
  return text;
}

// Blanks the screen buffer and puts the cursor at its start.
inline void clear_screen() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y;
  DWORD done = 0;
  FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(out, COORD{0, 0});
}

// Waits until the screen shows text, for at most timeout_ms.
inline bool screen_shows(std::wstring_view text, int timeout_ms = 10000) {
  for (ULONGLONG start = GetTickCount64();; Sleep(10)) {
    if (screen_text().find(text) != std::wstring::npos) return true;
    if (GetTickCount64() - start > static_cast<ULONGLONG>(timeout_ms)) return false;
  }
}
