/*
 * Turns UTF-16 console reads into UTF-8 bytes, and UTF-8 output into UTF-16 with CR LF line ends.
 * On input, take appends converted bytes to a buffer and give drains it from a shared read
 * position. On output, text is cut with complete_utf8_length before console_lines converts it.
 */
#include "platform/windows/console_text_windows.h"

#include <algorithm>
#include <cstring>

#include "platform/windows/text_windows.h"

namespace printdesk::platform {
namespace {

constexpr wchar_t kCtrlZ = 0x1a;

bool is_first_half(wchar_t c) { return c >= 0xd800 && c <= 0xdbff; }

}  // namespace

bool ConsoleInputText::take(std::wstring_view read) {
  // The buffer starts over only once all of it was given; otherwise new bytes go after the unread
  // ones.
  if (empty()) {
    bytes_.clear();
    given_ = 0;
  }
  std::wstring text;
  if (held_ != 0) text += held_;
  held_ = 0;
  text += read;
  if (dropping_line_) {
    std::size_t end = text.find(L'\n');
    if (end == std::wstring::npos) return true;
    dropping_line_ = false;
    at_line_start_ = true;
    text.erase(0, end + 1);
  }
  if (at_line_start_ && !text.empty() && text[0] == kCtrlZ) {
    // If the LF came in this same read, nothing of the line is left to drop; otherwise later reads
    // are discarded up to it.
    dropping_line_ = text.find(L'\n') == std::wstring::npos;
    return false;
  }
  if (!text.empty() && is_first_half(text.back())) {
    held_ = text.back();
    text.pop_back();
  }
  if (!text.empty()) at_line_start_ = text.back() == L'\n';
  bytes_ += to_utf8(text);
  return true;
}

std::size_t ConsoleInputText::give(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, bytes_.size() - given_);
  std::memcpy(buffer, bytes_.data() + given_, count);
  given_ += count;
  return count;
}

std::size_t complete_utf8_length(std::string_view text) {
  // The last sequence's first byte within the last four, and how long it
  // says the sequence is.
  std::size_t start = text.size();
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xc0) != 0x80) {
      start = text.size() - back;
      break;
    }
  }
  if (start == text.size()) return text.size();
  unsigned char first = static_cast<unsigned char>(text[start]);
  // For 'a' E2 82, start is 1 and length 3 with two bytes there, so 1 is returned. A byte that can
  // start no sequence counts as 1 and is never held back.
  std::size_t length = first >= 0xf0 && first <= 0xf4   ? 4
                       : first >= 0xe0 && first <= 0xef ? 3
                       : first >= 0xc2 && first <= 0xdf ? 2
                                                        : 1;
  return text.size() - start < length ? start : text.size();
}

std::wstring console_lines(std::string_view text) {
  std::wstring wide = to_wide_shown(text);
  std::wstring lines;
  lines.reserve(wide.size() + wide.size() / 16 + 2);
  for (wchar_t c : wide) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

}  // namespace printdesk::platform
