/*
 * Picks the printout with the smallest name in the current folder, polls its text for enough
 * newlines, and checks outputs against the numbered line pattern. Both page checks rest on one
 * parser, which takes an output whole or not at all: an unexpected line gives back a default
 * PrintedPages, whose lines of -1 marks the failure.
 */
#include "support/printouts.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/test_files.h"

std::string first_printout() {
  std::vector<std::string> names;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(".", failed)) {
    std::string name = entry.path().filename().string();
    if (is_output_name(name) && entry.is_regular_file(failed)) names.push_back(name);
  }
  if (names.empty()) return "";
  return read_file(*std::min_element(names.begin(), names.end()));
}

bool wait_for_printed_lines(int lines, int timeout_ms) {
  return eventually(
      [lines] {
        std::string text = first_printout();
        return std::count(text.begin(), text.end(), '\n') >= lines;
      },
      timeout_ms);
}

PrintedPages printed_pages(const std::string& output) {
  PrintedPages printed;
  int number = 0;
  int on_page = 0;  // lines since the last stamp
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) return PrintedPages{};
    std::string line = output.substr(start, end - start);
    start = end + 1;
    if (on_page == 10) {
      if (!is_stamp_line(line)) return PrintedPages{};
      ++printed.pages;
      on_page = 0;
    } else if (line == "line " + std::to_string(number + 1)) {
      ++number;
      ++on_page;
    } else {
      return PrintedPages{};
    }
  }
  // A full page must have its stamp.
  if (on_page == 10) return PrintedPages{};
  printed.lines = number;
  return printed;
}

int whole_pages(const std::string& output) {
  PrintedPages printed = printed_pages(output);
  // 23 lines with 2 stamps give -1, since 23 is not 20; an empty output gives 0.
  return printed.lines >= 0 && printed.lines == printed.pages * 10 ? printed.pages : -1;
}
