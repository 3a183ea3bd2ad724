// What the programs write on the console. Every message goes through here,
// from every thread, so that the messages keep their order.
// None of these may be called holding the printer-state lock.
#pragma once

#include <string_view>

#include "state/printer_state.h"

namespace printdesk {

// text as it is.
void say(std::string_view text) EXCLUDES(printer_state_lock);
// text as a line: followed by one newline.
void say_line(std::string_view text) EXCLUDES(printer_state_lock);
// printf's formatting.
void say_format(const char* format, ...) EXCLUDES(printer_state_lock)
    __attribute__((format(printf, 1, 2)));
// A text for standard error, written at once.
void say_error(std::string_view text) EXCLUDES(printer_state_lock);

}  // namespace printdesk
