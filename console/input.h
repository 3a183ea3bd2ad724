// Reading the console: whitespace-delimited tokens (after which the caller
// drops the rest of the line) and whole lines. Input is text: a NUL byte ends
// the token or line it stands in. Every read reports the end of input.
#pragma once

#include <cstdio>
#include <string>

// The stream the console reads; standard input unless a test sets another.
void set_console_input(std::FILE* in);

// Skips white space, newlines included, and reads one token. False when the
// input ends before a token begins.
bool read_token(std::string* token);
// Drops what is left of the current input line, its newline included.
void drop_rest_of_line();
// Reads one line without its newline. False when the input has ended.
bool read_line(std::string* line);
