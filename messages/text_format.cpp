/*
 * Formats in two passes: the first only measures, the second fills a string of that size.
 */
#include "messages/text_format.h"

#include <cstdio>

namespace printdesk {

std::string format_text_list(const char* format, std::va_list args) {
  std::va_list again;
  // The measuring pass uses up args, so the second needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text;
  if (length > 0) {
    // One more for the closing NUL: a length of 3 takes 4 bytes, then is cut back to 3.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = format_text_list(format, args);
  va_end(args);
  return text;
}

}  // namespace printdesk
