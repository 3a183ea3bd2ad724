// Reading the console: whitespace-delimited tokens (after which the caller
// drops the rest of the line) and whole lines. Input is text: a NUL byte ends
// the token or line it stands in. Every read reports the end of input.
//
// Memory stays flat whatever comes in: at most kConsoleTextBytes of a token
// or line are kept and the rest of it is read and dropped. Such an over-long
// text keeps its first kConsoleTextBytes bytes followed by kOverLongMark, a
// NUL byte, which no text read from the console holds otherwise. So an
// over-long token equals no user name (names come from the console too) and
// names no job file (a job name holding a NUL opens nothing,
// printing/line_reader.h), though its first bytes may spell one; an
// over-long admin line is refused as too long.
//
// A carriage return just before a line's newline (or the end of input) ends
// the line with it and is no part of the text, so CR LF input reads as LF
// input; tokens end at it anyway, as at any white space.
//
// The console thread's alone: reads no printer state and takes no lock.
#pragma once

#include <cstddef>
#include <string>

namespace printdesk {

constexpr std::size_t kConsoleTextBytes = 4096;
constexpr char kOverLongMark = '\0';

// What has been read from standard input and not yet taken.
struct ConsoleInput {
  char bytes[64 * 1024];
  std::size_t pos = 0;
  std::size_t len = 0;
};

// Skips white space, newlines included, and reads one token. False when the
// input ends before a token begins.
bool read_token(ConsoleInput& in, std::string* token);
// Drops what is left of the current input line, its newline included.
void drop_rest_of_line(ConsoleInput& in);
// Reads one line without its newline (nor a carriage return before that).
// False when the input has ended.
bool read_line(ConsoleInput& in, std::string* line);

}  // namespace printdesk
