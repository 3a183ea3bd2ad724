/*
 * next_line assembles each line in reader.line from a buffer that fill reloads once it is used up,
 * so a line may span two file reads. The returned view points into that array and holds only until
 * the next call overwrites it. start_reading keeps a pointer to the file, which must outlive the
 * reading.
 */
#include "printing/line_reader.h"

#include <cstring>

namespace printdesk {
namespace {

bool fill(LineReader& reader) {
  if (reader.at_end) return false;
  long long got = platform::read_file(*reader.file, reader.buffer.data(), reader.buffer.size());
  if (got > 0) {
    reader.pos = 0;
    reader.len = static_cast<std::size_t>(got);
    return true;
  }
  reader.at_end = true;
  reader.failed = got < 0;
  return false;
}

}  // namespace

void start_reading(LineReader& reader, const platform::File& file) {
  reader.file = &file;
  reader.buffer.resize(kJobBufferBytes);
  reader.pos = reader.len = 0;
  reader.at_end = false;
  reader.failed = false;
}

bool next_line(LineReader& reader, std::string_view* text) {
  std::size_t taken = 0;
  while (taken < kLineReadBytes) {
    // Bytes gathered before the end still form a last line; the next call returns false.
    if (reader.pos == reader.len && !fill(reader)) break;
    std::size_t room = kLineReadBytes - taken;
    std::size_t avail = reader.len - reader.pos;
    std::size_t span = avail < room ? avail : room;
    const char* from = reader.buffer.data() + reader.pos;
    const void* newline = std::memchr(from, '\n', span);
    if (newline != nullptr) {
      span = static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1;
    }
    std::memcpy(reader.line + taken, from, span);
    taken += span;
    reader.pos += span;
    if (newline != nullptr) break;
  }
  if (taken == 0) return false;
  const void* nul = std::memchr(reader.line, '\0', taken);
  reader.cut_by_nul = nul != nullptr;
  // The position is already past the whole read: "ab", NUL, "cd", newline gives "ab", and "cd" is
  // dropped.
  if (nul != nullptr) {
    taken = static_cast<std::size_t>(static_cast<const char*>(nul) - reader.line);
  }
  *text = std::string_view(reader.line, taken);
  return true;
}

}  // namespace printdesk
