// printf's formatting into a string as long as the text needs, for the
// messages whose names and numbers have no bound.
#pragma once

#include <cstdarg>
#include <string>

namespace printdesk {

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_text_list(const char* format, std::va_list args)
    __attribute__((format(printf, 1, 0)));

}  // namespace printdesk
