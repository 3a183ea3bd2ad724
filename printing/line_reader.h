// Reads a job's text file in lines as the printer sees them: each read
// returns the bytes up to and including the next newline, or 254 bytes, or
// what is left before the end, whichever is shortest. A NUL byte ends the
// text of the line it stands in. The file is read through a large buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace printdesk {

constexpr std::size_t kLineReadBytes = 254;
// How much of a job file is read at a time, to print it or to measure it.
constexpr std::size_t kJobBufferBytes = 64 * 1024;

struct LineReader {
  const platform::File* file = nullptr;
  std::vector<char> buffer;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool at_end = false;
  bool failed = false;      // a read failed: the end came early
  bool cut_by_nul = false;  // the last line's text ended at a NUL byte
  char line[kLineReadBytes];
};

void start_reading(LineReader& reader, const platform::File& file);
// The next line's text (cut at a NUL); false at the end of the file or on a
// read error (failed then set).
bool next_line(LineReader& reader, std::string_view* text);

}  // namespace printdesk
