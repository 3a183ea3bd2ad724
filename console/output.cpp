#include "console/output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace printdesk {

void say(std::string_view text) { platform::write_out(text); }

void say_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  platform::write_out(line);
}

void say_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  platform::write_out(text);
}

void say_error(std::string_view text) { platform::write_err(text); }

}  // namespace printdesk
