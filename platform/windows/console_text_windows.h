// The text of a Windows console, between its UTF-16 and the programs'
// UTF-8 (console_windows.cpp reads and writes it). In line mode a read
// gives at most one line, CR LF at its end, and a line longer than the read
// comes in several, which may part a surrogate pair: its first half waits
// for the next read. A line that starts with Ctrl-Z ends the input, as the
// console's own byte reads do (and Ctrl-D on POSIX); the rest of that line
// is dropped. No lock: one thread reads the console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace printdesk::platform {

// UTF-16 characters asked for in one console read: the console's own
// buffer for a read is 64 KiB on older Windows.
inline constexpr std::size_t kConsoleReadChars = 4096;

class ConsoleInputText {
 public:
  // Takes what one read gave; false when it ends the input.
  bool take(std::wstring_view read);
  // Hands out up to size bytes of UTF-8 taken so far: the count.
  std::size_t give(char* buffer, std::size_t size);
  bool empty() const { return given_ == bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t given_ = 0;
  wchar_t held_ = 0;  // the first half of a surrogate pair that ended a read
  bool at_line_start_ = true;
  bool dropping_line_ = false;  // the rest of a line that began with Ctrl-Z
};

// How much of text a write may convert now: all of it but an incomplete
// UTF-8 sequence at its end, which waits for the bytes of the next write.
std::size_t complete_utf8_length(std::string_view text);

// text for a console: each '\n' as CR LF, in UTF-16 (what is no valid
// UTF-8 shows as U+FFFD).
std::wstring console_lines(std::string_view text);

}  // namespace printdesk::platform
