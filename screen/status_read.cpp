/*
 * Reads the status file in one go and turns it into a StatusReading. read_status maps the outcome
 * of the file read to a kind and passes the text to parse_status, which takes it as a whole or not
 * at all: lines are split and counted, numbers held to their ranges, names checked for blanks, and
 * only then is a PrinterStatus filled. Until the text has passed, the reading's status and time
 * keep their defaults.
 */
#include "screen/status_read.h"

#include <vector>

#include "platform/status_file_read.h"

namespace printdesk {
namespace {

// Far beyond any name printdesk can be given, small enough that a stray
// big file in its place costs nothing to refuse.
constexpr std::size_t kLargestFile = 1 << 20;

// "%d" as printdesk writes it: an optional minus and digits, nothing else.
std::optional<long long> whole_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    at = 1;
  }
  // A lone "-" has no digits and is refused; with 12 digits at most, the sum below cannot overflow
  // a long long.
  if (at == text.size() || text.size() - at > 12) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::optional<int> number_in(std::string_view text, long long low, long long high) {
  std::optional<long long> value = whole_number(text);
  // The range is checked before the cast, so 2147483648 sheets are refused rather than narrowed.
  if (!value || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

// Names reach the file as console tokens, so a blank in one means the file
// came from somewhere else (a CR of a foreign line end, for one).
bool is_name(std::string_view text) {
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') return false;
  }
  return true;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Stepping past the newline means a final one adds no empty line: "a\n\nb\n" gives "a", "" and
    // "b". The pieces are views into text and live no longer than it does.
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<PrinterStatus> parse_status(std::string_view text) {
  // A text cut off partway through its last line has no newline at the end and stops here.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() != kStatusLineCount) return std::nullopt;

  std::optional<int> paper = number_in(lines[kPaperLine], 0, kPaperCapacity);
  std::optional<int> ink = number_in(lines[kInkLine], 0, kInkCapacity);
  std::optional<int> printing = number_in(lines[kPrintingLine], 0, 1);
  std::optional<int> stopping = number_in(lines[kStopLine], 0, 1);
  std::optional<int> sheets = number_in(lines[kNextSheetsLine], 0, 2147483647);
  if (!paper || !ink || !printing || !stopping || !sheets) return std::nullopt;
  std::string_view head = lines[kHeadUserLine];
  std::string_view next = lines[kNextUserLine];
  // The head user may be empty, the next user may not: that no job waits is told by kNoNextUser,
  // not by an empty line.
  if (!is_name(head) || next.empty() || !is_name(next)) return std::nullopt;

  PrinterStatus status;
  status.paper = *paper;
  status.ink = *ink;
  status.head_user = std::string(head);
  status.printing = *printing == 1;
  status.stopping = *stopping == 1;
  // Without a next user next_sheets stays 0, though the sheets line still had to hold a valid
  // number.
  if (next != kNoNextUser) {
    status.next_user = std::string(next);
    status.next_sheets = *sheets;
  }
  return status;
}

StatusReading read_status(const std::string& folder) {
  StatusReading reading;
  platform::FileRead file = platform::read_small_file(folder + "/" + kStatusFileName, kLargestFile);
  switch (file.kind) {
    case platform::FileReadKind::kMissing:
      reading.kind = StatusKind::kMissing;
      return reading;
    case platform::FileReadKind::kUnreadable:
      reading.kind = StatusKind::kUnreadable;
      return reading;
    case platform::FileReadKind::kOk:
      break;
  }
  // Set ahead of parsing, so a file that was read but whose text is refused counts as unreadable.
  reading.kind = StatusKind::kUnreadable;
  std::optional<PrinterStatus> status = parse_status(file.text);
  if (!status) return reading;
  reading.kind = StatusKind::kOk;
  reading.status = std::move(*status);
  reading.written = file.modified;
  return reading;
}

}  // namespace printdesk
