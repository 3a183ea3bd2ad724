// The character set a locale's name gives ("ko_KR.UTF-8", "en_US.utf8"),
// for when the locale itself is not installed.
#pragma once

#include <cstdlib>
#include <string_view>

namespace printdesk::platform {

// The codeset of name, the part after the '.' and before any '@'.
inline bool names_utf8_codeset(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string_view forms[] = {"utf-8", "utf8"};
  for (std::string_view form : forms) {
    if (codeset.size() != form.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < form.size(); ++i) same = same && lower(codeset[i]) == form[i];
    if (same) return true;
  }
  return false;
}

// What LC_ALL, LC_CTYPE or LANG, the first of them set and not empty, names.
inline bool locale_names_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return names_utf8_codeset(value);
  }
  return false;
}

}  // namespace printdesk::platform
