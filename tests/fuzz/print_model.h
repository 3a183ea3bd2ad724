// A reference model of what printing a job's text produces, written from the
// printer's rules and not from its code: the text is taken in chunks of at
// most 254 bytes, a newline ending a chunk; a NUL byte ends the text of its
// chunk. Each chunk prints its first 30 bytes of text (fewer if it is
// shorter), plus a newline when 30 were printed and the 30th was not a
// newline, or when a NUL ended the text, taking one ink unit per printed
// text byte (the added newline is free). After every 10th chunk
// and after the last one a page ends: it takes one sheet and gets a stamp
// line "YYYY-MM-DD hh:mm:ss\n".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kModelChunkBytes = 254;
constexpr std::size_t kModelWidth = 30;
constexpr long long kModelChunksPerPage = 10;
constexpr std::size_t kStampBytes = 20;  // with its newline

struct PrintModel {
  std::vector<std::string> pages;  // each page's text; a stamp follows each
  std::vector<long long> page_ink;
  long long ink = 0;
  long long chunks = 0;
  long long sheets() const { return static_cast<long long>(pages.size()); }
};

PrintModel model_print(std::string_view source);

// Whether the 20 bytes are a stamp "YYYY-MM-DD hh:mm:ss\n" with a valid date
// and time.
bool is_stamp(std::string_view text);

// Whether output is the model's first `pages` pages (all when more are
// asked for), each followed by a stamp; the stamps found are appended to
// *stamps (without their newlines). On a mismatch *why tells where.
bool matches_model(std::string_view output, const PrintModel& model, std::size_t pages,
                   std::vector<std::string>* stamps, std::string* why);

// Whether every printed line holds at most 30 bytes before its newline,
// except that the last line may be the last chunk's text followed by the
// final stamp. On a violation *why tells which line.
bool lines_within_width(std::string_view output, std::string* why);
