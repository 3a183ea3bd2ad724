/*
 * Reads and writes whole files for the test harnesses and takes printed output apart line by line.
 * Both readers load raw bytes and leave the line ends to support/line_ends.h. without_stamps and
 * charged_for both rely on is_stamp_line, the first to drop page stamps and the second to count
 * them as sheets.
 */
#include "support/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/line_ends.h"


std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return file_as_written(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string read_status_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return status_as_written(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void write_file(const std::string& name, std::string_view content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing first flushes the buffer, so a write that fails only at the flush still shows in the
  // stream's state below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", name.c_str());
    std::abort();
  }
}

bool is_output_name(const std::string& name) {
  constexpr std::size_t kDigits = 14;
  // At least 14 + 4 = 18 characters, which keeps the subtractions here and below from wrapping
  // around.
  if (name.size() < kDigits + 4 || name.compare(name.size() - 4, 4, ".txt") != 0) return false;
  for (std::size_t i = 0; i < kDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  std::string_view rest(name.data() + kDigits, name.size() - kDigits - 4);
  if (rest.empty()) return true;
  // The suffix is a number without a leading zero: "-2" and "-10" pass, "-", "-0" and "-02" do
  // not.
  if (rest.size() < 2 || rest[0] != '-' || rest[1] == '0') return false;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string without_stamps(const std::string& output) {
  std::string text;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    end = end == std::string::npos ? output.size() : end + 1;
    std::string line = output.substr(start, end - start);
    // A stamp goes only together with its newline, 19 + 1 = 20 characters; one that ends the
    // output without a newline stays in the text.
    if (line.size() != 20 || !is_stamp_line(line.substr(0, 19))) text += line;
    start = end;
  }
  return text;
}

bool is_stamp_line(const std::string& line) {
  // "YYYY-MM-DD hh:mm:ss": a digit wherever the pattern has a 9.
  constexpr std::string_view kPattern = "9999-99-99 99:99:99";
  if (line.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    bool digit = line[i] >= '0' && line[i] <= '9';
    if (kPattern[i] == '9' ? !digit : line[i] != kPattern[i]) return false;
  }
  return true;
}

Charged charged_for(const std::string& output) {
  Charged charged;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (is_stamp_line(line)) {
      ++charged.sheets;
    } else {
      charged.ink += static_cast<long long>(line.size()) + 1;
    }
  }
  return charged;
}
