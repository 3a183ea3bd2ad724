// The process's standard streams as the programs use them: whole texts to
// standard output and standard error (in the console's line ends), bytes
// from standard input, and which character set the console shows.
#pragma once

#include <cstddef>
#include <string_view>

namespace printdesk::platform {

// Writes all of text, each '\n' as the console's line end; false when a
// write failed (a closed or full output, a reader gone).
bool write_out(std::string_view text);
bool write_err(std::string_view text);

// Up to size bytes of standard input as they come: the count, 0 at its end
// (or on an error that will not pass). Goes through the seam's hooks, so
// the console can be fed another way.
std::size_t read_in(char* buffer, std::size_t size);

// Whether the console shows UTF-8, as the user's locale (or console code
// page) says. Asked once, at start, before any thread; the process then
// runs in the C locale, so nothing else it reads or writes depends on it.
bool console_shows_utf8();

}  // namespace printdesk::platform
