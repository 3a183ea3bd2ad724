// File helpers every test harness uses, with no test framework: reading and
// writing whole files, and telling output files and page stamps apart.
#pragma once

#include <string>
#include <string_view>

std::string read_file(const std::string& name);
// Writes content whole; aborts when it cannot.
void write_file(const std::string& name, std::string_view content);

// "YYYYMMDDhhmmss.txt" or "YYYYMMDDhhmmss-N.txt".
bool is_output_name(const std::string& name);
// A page stamp "YYYY-MM-DD hh:mm:ss" (without its newline).
bool is_stamp_line(const std::string& line);
// An output's text without its page stamp lines.
std::string without_stamps(const std::string& output);
