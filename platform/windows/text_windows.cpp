/*
 * Both conversions call the system twice, first without a buffer to learn the length, then to fill
 * a string of that size. Bytes that are invalid in the code page make to_wide return false, while
 * to_utf8 returns an empty string when it cannot convert.
 */
#include "platform/windows/text_windows.h"

#include <climits>

namespace printdesk::platform {

UINT name_code_page() {
  static const UINT chosen = [] {
    DWORD mode = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    UINT console = GetConsoleCP();
    // GetConsoleMode succeeds only on a console handle, so a redirected input falls through to
    // UTF-8.
    return in != nullptr && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode) &&
                   console != 0
               ? console
               : static_cast<UINT>(CP_UTF8);
  }();
  return chosen;
}

bool to_wide(std::string_view text, UINT code_page, std::wstring* wide) {
  wide->clear();
  // Handled first because the converter rejects a zero length, yet an empty text converts
  // successfully.
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), length,
                                   nullptr, 0);
  if (needed <= 0) return false;
  wide->resize(static_cast<std::size_t>(needed));
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), length,
                             wide->data(), needed) == needed;
}

std::string to_utf8(std::wstring_view wide) {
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
