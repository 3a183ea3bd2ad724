/*
 * Each function builds its whole message first and hands it to the printer's console writer in a
 * single write_text call, so a line and its newline travel as one text. The flag in ConsoleText is
 * true only for standard error.
 */
#include "state/say.h"

#include <cstdarg>
#include <string>

#include "messages/text_format.h"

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
  std::va_list args;
  va_start(args, format);
  std::string text = format_text_list(format, args);
  va_end(args);
  write_text(printer.console, ConsoleText{false, std::move(text)});
}

void say_error(Printer& printer, std::string_view text) {
  write_text(printer.console, ConsoleText{true, std::string(text)});
}

}  // namespace printdesk
