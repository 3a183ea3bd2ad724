/*
 * Works out what a job's text should look like once printed, and compares real output with that
 * byte by byte. model_print cuts the text into chunks and gathers them into pages with their ink;
 * matches_model walks an output along those pages and hands back the stamps between them.
 * lines_within_width needs no model and judges the output alone.
 */
#include "print_model.h"

#include <algorithm>

#include "fuzz_support.h"


// 300 bytes without a newline make chunks of 254 and 46; each prints 30 bytes and an added
// newline, for 60 ink on one page. An empty source gives no pages.
PrintModel model_print(std::string_view source) {
  PrintModel model;
  std::string page;
  long long page_ink = 0;
  std::size_t pos = 0;
  while (pos < source.size()) {
    std::size_t end = std::min(source.size(), pos + kModelChunkBytes);
    std::size_t newline = source.substr(pos, end - pos).find('\n');
    if (newline != std::string_view::npos) end = pos + newline + 1;
    std::string_view text = source.substr(pos, end - pos);
    // Moved on before the cut at a NUL, so the rest of that chunk is skipped and not read as a new
    // one.
    pos = end;
    std::size_t nul = text.find('\0');
    bool cut_by_nul = nul != std::string_view::npos;
    if (cut_by_nul) text = text.substr(0, nul);

    std::size_t width = std::min(text.size(), kModelWidth);
    page.append(text.data(), width);
    if ((width == kModelWidth && text[kModelWidth - 1] != '\n') || cut_by_nul) {
      page.push_back('\n');
    }
    model.ink += static_cast<long long>(width);
    page_ink += static_cast<long long>(width);
    ++model.chunks;
    // One test for both cases: 10 chunks end one page with no empty page after it, 11 make two.
    if (model.chunks % kModelChunksPerPage == 0 || pos == source.size()) {
      model.pages.push_back(page);
      model.page_ink.push_back(page_ink);
      page.clear();
      page_ink = 0;
    }
  }
  return model;
}

namespace {

bool digits(std::string_view text, std::size_t from, std::size_t count, int low, int high) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

}  // namespace

bool is_stamp(std::string_view text) {
  // The size comes first, as digits and the indexes read without a bounds check.
  return text.size() == kStampBytes && digits(text, 0, 4, 1900, 9999) && text[4] == '-' &&
         digits(text, 5, 2, 1, 12) && text[7] == '-' && digits(text, 8, 2, 1, 31) &&
         text[10] == ' ' && digits(text, 11, 2, 0, 23) && text[13] == ':' &&
         digits(text, 14, 2, 0, 59) && text[16] == ':' && digits(text, 17, 2, 0, 60) &&
         text[19] == '\n';
}

bool matches_model(std::string_view output, const PrintModel& model, std::size_t pages,
                   std::vector<std::string>* stamps, std::string* why) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < model.pages.size() && i < pages; ++i) {
    const std::string& page = model.pages[i];
    std::string_view got = output.substr(pos, page.size());
    if (got != page) {
      std::size_t at = 0;
      while (at < got.size() && got[at] == page[at]) ++at;
      *why = "page " + std::to_string(i + 1) + " differs at output byte " +
             std::to_string(pos + at) + ": expected \"" +
             fuzz::printable(std::string_view(page).substr(at), 60) + "\", got \"" +
             fuzz::printable(output.substr(pos + at), 60) + "\"";
      return false;
    }
    // A page that matched lies wholly inside output, and so does a valid stamp, so pos never
    // passes the end, where substr would throw.
    pos += page.size();
    std::string_view stamp = output.substr(pos, kStampBytes);
    if (!is_stamp(stamp)) {
      *why = "no stamp after page " + std::to_string(i + 1) + " at output byte " +
             std::to_string(pos) + ": got \"" + fuzz::printable(stamp, 40) + "\"";
      return false;
    }
    stamps->emplace_back(stamp.substr(0, kStampBytes - 1));
    pos += kStampBytes;
  }
  if (pos != output.size()) {
    *why = "output goes on after the last stamp at byte " + std::to_string(pos) + ": \"" +
           fuzz::printable(output.substr(pos), 60) + "\"";
    return false;
  }
  return true;
}

bool lines_within_width(std::string_view output, std::string* why) {
  std::size_t start = 0;
  long long number = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    ++number;
    bool last = end + 1 >= output.size();
    std::size_t text = line.size();
    // A last chunk without a newline runs into its stamp: "abc" gives a line of 22 bytes, 19 of
    // them stamp, so 3 count. is_stamp wants the newline that the split took off.
    if (last && text >= kStampBytes - 1 &&
        is_stamp(std::string(line.substr(text - (kStampBytes - 1))) + "\n")) {
      text -= kStampBytes - 1;
    }
    if (text > kModelWidth) {
      *why = "printed line " + std::to_string(number) + " holds " + std::to_string(text) +
             " bytes of text: \"" + fuzz::printable(line, 80) + "\"";
      return false;
    }
    start = end + 1;
  }
  return true;
}
