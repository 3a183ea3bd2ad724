// The process's standard streams as the programs use them: whole texts to
// standard output and standard error (in the console's line ends), bytes
// from standard input, which character set the console shows, and the
// command line's arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace printdesk::platform {

// Writes all of text, each '\n' as the console's line end; false when a
// write failed (a closed or full output, a reader gone). On Windows text
// for a console is UTF-8, shown as such in any code page.
bool write_out(std::string_view text);
bool write_err(std::string_view text);

// Up to size bytes of standard input as they come: the count, 0 at its end
// (or on an error that will not pass). Goes through the seam's hooks, so
// the console can be fed another way. What is typed at a Windows console
// comes as UTF-8, whatever its code page.
std::size_t read_in(char* buffer, std::size_t size);

// Whether the console shows UTF-8, as the user's locale (or console code
// page) says; on Windows, always when standard output is a console. Asked
// once, at start, before any thread; the process then runs in the C
// locale, so nothing else it reads or writes depends on it.
bool console_shows_utf8();

// main's arguments, argv[0] first, as the programs hold text: on Windows
// read anew from the system's own UTF-16 command line and held as UTF-8
// (main's argv is in the ANSI code page, which cannot hold every name); on
// POSIX argv as it is.
std::vector<std::string> program_arguments(int argc, char** argv);

// The same in main's own form, for code that takes argc and argv: both are
// replaced by those arguments, which last for the rest of the run. First
// thing in main, before any thread.
void use_program_arguments(int* argc, char*** argv);

}  // namespace printdesk::platform
