// File helpers every test harness uses, with no test framework: reading and
// writing whole files, and telling output files and page stamps apart.
#pragma once

#include <string>
#include <string_view>

// The whole file, with the programs' line ends read as "\n" (support/line_ends.h).
std::string read_file(const std::string& name);
// A status file whole, its lines' ends read as "\n" whichever system wrote it.
std::string read_status_file(const std::string& name);
// Writes content whole; aborts when it cannot.
void write_file(const std::string& name, std::string_view content);

// "YYYYMMDDhhmmss.txt" or "YYYYMMDDhhmmss-N.txt".
bool is_output_name(const std::string& name);
// A page stamp "YYYY-MM-DD hh:mm:ss" (without its newline).
bool is_stamp_line(const std::string& line);
// An output's text without its page stamp lines.
std::string without_stamps(const std::string& output);

// What an output's printing took, read back from it: a sheet for each page
// stamp, an ink unit for each character of the other lines, their newlines
// included (a printed line holds at most 30 characters).
struct Charged {
  long long sheets = 0;
  long long ink = 0;
};
Charged charged_for(const std::string& output);
