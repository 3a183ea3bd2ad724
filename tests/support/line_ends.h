// The line ends of the programs under test. On Windows they end every line
// they write with CR LF, on the console and in their files; the tests expect
// texts with "\n", and read what the programs wrote back to that form here.
// They are the Windows build when the tests are themselves Windows programs
// (the unit tests under Wine) or when the end-to-end tests run the Windows
// programs (PRINTDESK_WINDOWS_PROGRAMS, set by tests/CMakeLists.txt).
// GoogleTest's capture of standard output needs none of this: it reads the
// capture back in text mode, which on Windows reads CR LF as "\n" itself.
#pragma once

#include <string>
#include <string_view>

#if defined(_WIN32) || (defined(PRINTDESK_WINDOWS_PROGRAMS) && PRINTDESK_WINDOWS_PROGRAMS)
inline constexpr bool kProgramsWriteCrLf = true;
#else
inline constexpr bool kProgramsWriteCrLf = false;
#endif

// The programs' line end.
inline constexpr std::string_view kProgramLineEnd = kProgramsWriteCrLf ? "\r\n" : "\n";

// What the programs wrote on the console, with their line ends as "\n": on
// Windows each CR LF read as "\n". Strict: a text with a line that does not
// end in CR LF comes back marked, so that it equals no expected text; then
// comparing it with an expected text is comparing the written bytes with
// that text's every "\n" as CR LF.
std::string console_as_written(std::string written);

// A file's text with the programs' line ends as "\n": on Windows, a file
// with a CR LF has each read as "\n", and is marked as above when another
// line of it ends in a bare LF; a file with no CR LF (the tests' own files,
// written with "\n") comes back as it is.
std::string file_as_written(std::string written);

// A status file's text with each line's end as "\n", CR LF and LF alike,
// on every platform: the file may come from either system (a folder that
// both share), and each of its readers takes both.
std::string status_as_written(std::string written);

// text with every "\n" as the programs' line end.
std::string with_program_line_ends(std::string_view text);
