// The panel's console on Windows. It draws with the same control sequences
// as on a POSIX terminal, which a Windows console takes once its output has
// virtual-terminal processing (Windows 10 1511 and later); a console that
// cannot is no terminal to the panel, which then writes plain snapshots as
// for a pipe. Its output is UTF-8 while the panel is up. Keys come as the
// console's input events, one at a time, unechoed, Ctrl-C still raising its
// event; a resized console comes among them and is queued as a signal.
#include <windows.h>

#include <string>

#include "platform/terminal.h"
#include "platform/windows/panel_sources_windows.h"
#include "platform/windows/text_windows.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace printdesk::platform {
namespace {

HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

bool console_mode(HANDLE handle, DWORD* mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, mode);
}

}  // namespace

struct TerminalModes::Saved {
  bool keys = false;
  DWORD input_mode = 0;
  bool drawing = false;
  DWORD output_mode = 0;
  UINT output_code_page = 0;
};

TerminalModes::TerminalModes() = default;
TerminalModes::~TerminalModes() { restore_terminal_modes(*this); }

bool output_is_terminal() {
  DWORD mode = 0;
  if (!console_mode(output(), &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  // Asked by trying: given back at once, set for good by set_terminal_modes.
  if (!SetConsoleMode(output(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  SetConsoleMode(output(), mode);
  return true;
}

// A console's input is this process's own: Windows has no job control.
bool input_is_own_terminal() {
  DWORD mode = 0;
  return console_mode(input(), &mode);
}

TerminalSize output_terminal_size() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output(), &info)) return TerminalSize{};
  return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1,
                      info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool set_terminal_modes(TerminalModes& modes, bool keys, bool drawing) {
  auto saved = std::make_unique<TerminalModes::Saved>();
  DWORD mode = 0;
  if (drawing && console_mode(output(), &mode)) {
    saved->drawing = true;
    saved->output_mode = mode;
    saved->output_code_page = GetConsoleOutputCP();
    SetConsoleMode(output(), mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    SetConsoleOutputCP(CP_UTF8);
  }
  bool keys_ok = !keys;
  if (keys && console_mode(input(), &mode)) {
    // No line input and no echo; Ctrl-C stays an event (processed input),
    // and a resize comes as input (window input). Quick edit's selection
    // would hold the output: the extended flags leave it off.
    DWORD single = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
    if (SetConsoleMode(input(), single)) {
      saved->keys = true;
      saved->input_mode = mode;
      keys_ok = true;
    }
  }
  modes.saved = std::move(saved);
  return keys_ok;
}

void restore_terminal_modes(TerminalModes& modes) {
  if (!modes.saved) return;
  if (modes.saved->keys) SetConsoleMode(input(), modes.saved->input_mode);
  if (modes.saved->drawing) {
    SetConsoleMode(output(), modes.saved->output_mode);
    if (modes.saved->output_code_page != 0) SetConsoleOutputCP(modes.saved->output_code_page);
  }
  modes.saved.reset();
}

KeysRead read_keys(std::string* keys) {
  keys->clear();
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input(), &waiting)) return KeysRead::kGone;
  if (waiting == 0) return KeysRead::kNone;
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!ReadConsoleInputW(input(), records, waiting < 64 ? waiting : 64, &got)) {
    return KeysRead::kGone;
  }
  std::wstring typed;
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      queue_panel_signal(PanelSignal::kResize);
    } else if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
               record.Event.KeyEvent.uChar.UnicodeChar != 0) {
      for (WORD n = 0; n < record.Event.KeyEvent.wRepeatCount && typed.size() < 64; ++n) {
        typed += record.Event.KeyEvent.uChar.UnicodeChar;
      }
    }
  }
  if (typed.empty()) return KeysRead::kNone;
  *keys = to_utf8(typed);
  return KeysRead::kSome;
}

}  // namespace printdesk::platform
