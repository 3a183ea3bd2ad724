/*
 * Converts between UTF-8 and UTF-16 in two passes each way: the first call measures, the second
 * fills a buffer of that exact size. The flags given to the shared helper decide whether malformed
 * UTF-8 is refused or replaced.
 */
#include "platform/windows/text_windows.h"

#include <climits>

namespace printdesk::platform {
namespace {

bool to_wide_with(std::string_view text, DWORD flags, std::wstring* wide) {
  wide->clear();
  // Zero length is an error to MultiByteToWideChar, so empty text has to succeed here.
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  wide->resize(static_cast<std::size_t>(needed));
  return MultiByteToWideChar(CP_UTF8, flags, text.data(), length, wide->data(), needed) ==
         needed;
}

}  // namespace

bool to_wide(std::string_view text, std::wstring* wide) {
  return to_wide_with(text, MB_ERR_INVALID_CHARS, wide);
}

std::wstring to_wide_shown(std::string_view text) {
  std::wstring wide;
  to_wide_with(text, 0, &wide);
  return wide;
}

std::string to_utf8(std::wstring_view wide) {
  // The system call counts in int, so longer text gives an empty string.
  if (wide.empty() || wide.size() > INT_MAX) return std::string();
  int length = static_cast<int>(wide.size());
  int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr,
                                   nullptr);
  if (needed <= 0) return std::string();
  std::string text(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
  return text;
}

}  // namespace printdesk::platform
