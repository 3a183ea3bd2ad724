// Whether a job's name names an entry of the working folder itself on
// Windows, where more than a '/' makes a name something else: '\\' and '/'
// separate folders, ':' names a drive or a file's alternate data stream, the
// wildcards and the other reserved characters are in no file's name, a
// name ending in a dot or a blank would be opened without them (another
// name), and the device names (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with any
// extension, and CONIN$, CONOUT$, CLOCK$) open a device wherever they stand.
// Control characters, the NUL byte among them, are refused too: the console
// marks an over-long token with one.
#pragma once

#include <initializer_list>
#include <string_view>

namespace printdesk::platform {

inline bool is_reserved_device_name(std::wstring_view name) {
  // The name's stem, before any extension and without blanks before it.
  std::wstring_view stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; };
  auto is = [&](std::wstring_view word) {
    if (stem.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (upper(stem[i]) != word[i]) return false;
    }
    return true;
  };
  for (std::wstring_view word : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$",
                                 L"CLOCK$"}) {
    if (is(word)) return true;
  }
  if (stem.size() == 4) {
    std::wstring_view port = stem.substr(0, 3);
    bool is_port = true;
    for (std::size_t i = 0; i < 3; ++i) is_port = is_port && upper(port[i]) == L"COM"[i];
    bool is_printer = true;
    for (std::size_t i = 0; i < 3; ++i) is_printer = is_printer && upper(port[i]) == L"LPT"[i];
    wchar_t digit = stem[3];
    // 0-9 and the superscripts 1, 2 and 3, which Windows takes for digits here.
    bool numbered = (digit >= L'0' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 ||
                    digit == 0x00B3;
    if ((is_port || is_printer) && numbered) return true;
  }
  return false;
}

inline bool is_windows_entry_name(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' ||
        c == L'"' || c == L'<' || c == L'>' || c == L'|') {
      return false;
    }
  }
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !is_reserved_device_name(name);
}

}  // namespace printdesk::platform
