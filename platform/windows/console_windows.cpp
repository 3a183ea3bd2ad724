// The standard streams on Windows, through their handles (not the C
// runtime's streams, whose text mode would change what is read and
// written): each '\n' written goes out as CR LF, the console's line end;
// standard input is read as the bytes it holds. A console in line mode
// gives CR LF at Enter, which the console input reads as LF, and ends the
// input at a line that starts with Ctrl-Z, as Ctrl-D does on POSIX.
#include <windows.h>

#include <clocale>
#include <string>

#include "platform/console.h"
#include "platform/system_calls.h"

namespace printdesk::platform {
namespace {

// A console takes no more than this in one write on older Windows.
constexpr std::size_t kLargestWrite = 32 * 1024;

bool write_whole(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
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

}  // namespace

bool write_out(std::string_view text) { return write_whole(STD_OUTPUT_HANDLE, text); }
bool write_err(std::string_view text) { return write_whole(STD_ERROR_HANDLE, text); }

std::size_t system_calls::read_in(char* buffer, std::size_t size) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
  DWORD wanted = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  for (;;) {
    DWORD got = 0;
    if (ReadFile(in, buffer, wanted, &got, nullptr)) return got;
    // A console read cut short by Ctrl-C or Ctrl-Break, whose handler is
    // ending the process: read again meanwhile, as after EINTR.
    if (GetLastError() != ERROR_OPERATION_ABORTED) return 0;
  }
}

bool console_shows_utf8() {
  // The console's output code page; 0 (no console: a pipe, a file, a
  // detached process) is taken as not UTF-8.
  bool utf8 = GetConsoleOutputCP() == CP_UTF8;
  std::setlocale(LC_ALL, "C");
  return utf8;
}

}  // namespace printdesk::platform
