// The standard streams on Windows, through their handles (not the C
// runtime's streams, whose text mode would change what is read and
// written). Each '\n' written goes out as CR LF, the console's line end.
//
// A stream that is a console is read and written in UTF-16 (ReadConsoleW,
// WriteConsoleW), so that text is whole whatever the console's code page:
// typed names arrive as UTF-8 (a code page's bytes, such as CP949's, would
// name another user and file; and byte reads at code page 65001 lose what
// is not ASCII on Windows 10), and UTF-8 messages, the Korean ones among
// them, show as they are meant at 437, 850, 949 or 65001 alike. Its line
// mode stays the console's own: it gives CR LF at Enter, which the console
// input reads as LF, and a line that starts with Ctrl-Z ends the input
// (console_text_windows.h). A pipe or a file is read and written as the
// bytes it holds, unchanged.
#include <windows.h>

#include <clocale>
#include <mutex>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system_calls.h"
#include "platform/windows/console_text_windows.h"
#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

// A console takes no more than this in one write on older Windows.
constexpr std::size_t kLargestWrite = 32 * 1024;
constexpr std::size_t kLargestConsoleWrite = 8 * 1024;  // UTF-16 characters

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return usable(handle) && GetConsoleMode(handle, &mode) != 0;
}

bool write_bytes(HANDLE out, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  std::string_view left = lines;
  while (!left.empty()) {
    DWORD wanted = static_cast<DWORD>(left.size() < kLargestWrite ? left.size() : kLargestWrite);
    DWORD put = 0;
    if (!WriteFile(out, left.data(), wanted, &put, nullptr) || put == 0) return false;
    left.remove_prefix(put);
  }
  return true;
}

bool write_console(HANDLE out, std::wstring_view text) {
  while (!text.empty()) {
    std::size_t wanted = text.size() < kLargestConsoleWrite ? text.size() : kLargestConsoleWrite;
    // Never half a surrogate pair in one write and half in the next.
    if (wanted < text.size() && text[wanted - 1] >= 0xd800 && text[wanted - 1] <= 0xdbff) {
      --wanted;
    }
    DWORD put = 0;
    if (!WriteConsoleW(out, text.data(), static_cast<DWORD>(wanted), &put, nullptr) || put == 0) {
      return false;
    }
    text.remove_prefix(put);
  }
  return true;
}

// What each stream's console writes carry over: the start of a UTF-8
// sequence that the next write completes.
struct ConsoleOutput {
  std::mutex lock;
  std::string carried;
};

ConsoleOutput& console_output(DWORD which) {
  static ConsoleOutput out;
  static ConsoleOutput err;
  return which == STD_ERROR_HANDLE ? err : out;
}

bool write_whole(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  if (!usable(out)) return false;
  if (!is_console(out)) return write_bytes(out, text);
  ConsoleOutput& console = console_output(which);
  std::lock_guard<std::mutex> hold(console.lock);
  std::string whole = console.carried;
  whole += text;
  std::size_t complete = complete_utf8_length(whole);
  console.carried = whole.substr(complete);
  whole.resize(complete);
  return write_console(out, console_lines(whole));
}

// The console's reader, for the handle it reads (standard input's handle
// may be replaced while the process runs, SetStdHandle).
struct ConsoleReader {
  HANDLE handle = nullptr;
  ConsoleInputText text;
};

std::size_t read_console(HANDLE in, char* buffer, std::size_t size) {
  static ConsoleReader reader;
  if (reader.handle != in) {
    reader.handle = in;
    reader.text = ConsoleInputText();
  }
  std::vector<wchar_t> chunk(kConsoleReadChars);
  while (reader.text.empty()) {
    DWORD got = 0;
    SetLastError(NO_ERROR);
    BOOL read = ReadConsoleW(in, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr);
    // A read cut short by Ctrl-C or Ctrl-Break, whose handler is ending the
    // process: read again meanwhile, as after EINTR.
    if (GetLastError() == ERROR_OPERATION_ABORTED && (!read || got == 0)) continue;
    if (!read || got == 0) return 0;
    if (!reader.text.take(std::wstring_view(chunk.data(), got))) return 0;
  }
  return reader.text.give(buffer, size);
}

}  // namespace

bool write_out(std::string_view text) { return write_whole(STD_OUTPUT_HANDLE, text); }
bool write_err(std::string_view text) { return write_whole(STD_ERROR_HANDLE, text); }

std::size_t system_calls::read_in(char* buffer, std::size_t size) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!usable(in) || size == 0) return 0;
  if (is_console(in)) return read_console(in, buffer, size);
  DWORD wanted = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  for (;;) {
    DWORD got = 0;
    if (ReadFile(in, buffer, wanted, &got, nullptr)) return got;
    // Cut short (as a console read is by Ctrl-C): read again, as after EINTR.
    if (GetLastError() != ERROR_OPERATION_ABORTED) return 0;
  }
}

bool console_shows_utf8() {
  // A console shows the UTF-8 it is written in whatever its code page (see
  // above). Bytes for a pipe or a file go out as they are, in UTF-8 when
  // the console the process has (if any) shows code page 65001; 0 (no
  // console: a detached process) is taken as not UTF-8.
  bool utf8 = is_console(GetStdHandle(STD_OUTPUT_HANDLE)) || GetConsoleOutputCP() == CP_UTF8;
  std::setlocale(LC_ALL, "C");
  return utf8;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + (argc > 0 ? argc : 0));
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  // The C runtime parsed the same command line; where the two tell a
  // different number of words, its own argv stands.
  if (count == argc) {
    for (int i = 0; i < count; ++i) arguments[i] = to_utf8(wide[i]);
  }
  LocalFree(wide);
  return arguments;
}

void use_program_arguments(int* argc, char*** argv) {
  static std::vector<std::string> held;
  static std::vector<char*> pointers;
  held = program_arguments(*argc, *argv);
  pointers.clear();
  for (std::string& argument : held) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(held.size());
  *argv = pointers.data();
}

}  // namespace printdesk::platform
