// What the printer says on the console: every message goes through here,
// from every thread, to the printer's console writer
// (messages/console_writer.h), which keeps it whole and in its place. None
// of these may be called holding the printer's lock, which the compiler
// checks.
#pragma once

#include <string_view>

#include "state/printer.h"

namespace printdesk {

// text as it is.
void say(Printer& printer, std::string_view text) EXCLUDES(printer.lock);
// text as a line: followed by one newline.
void say_line(Printer& printer, std::string_view text) EXCLUDES(printer.lock);
// printf's formatting.
void say_format(Printer& printer, const char* format, ...) EXCLUDES(printer.lock)
    __attribute__((format(printf, 2, 3)));
// A text for standard error, in its place among the messages.
void say_error(Printer& printer, std::string_view text) EXCLUDES(printer.lock);

}  // namespace printdesk
