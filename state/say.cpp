#include "state/say.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace printdesk {

void say(Printer& printer, std::string_view text) {
  write_text(printer.console, ConsoleText{false, std::string(text)});
}

void say_line(Printer& printer, std::string_view text) {
  std::string line(text);
  line += '\n';
  write_text(printer.console, ConsoleText{false, std::move(line)});
}

void say_format(Printer& printer, const char* format, ...) {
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
  write_text(printer.console, ConsoleText{false, std::move(text)});
}

void say_error(Printer& printer, std::string_view text) {
  write_text(printer.console, ConsoleText{true, std::string(text)});
}

}  // namespace printdesk
