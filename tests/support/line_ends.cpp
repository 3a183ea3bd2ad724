/*
 * Turns the programs' line ends into "\n" and back, so that tests compare texts in one form; where
 * kProgramsWriteCrLf is false, console and file texts come back unchanged, while status texts are
 * converted on either setting.
 */
#include "support/line_ends.h"

namespace {

constexpr std::string_view kBareLineFeedMark = "[a line ends in LF, not CR LF]\n";

bool has_bare_line_feed(const std::string& text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    // Testing at == 0 first keeps text[at - 1] in range. In "a\r\nb\n" the LF after b is the bare
    // one.
    if (at == 0 || text[at - 1] != '\r') return true;
  }
  return false;
}

std::string crlf_as_lf(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR goes only when an LF directly follows: "a\r\r\n" becomes "a\r\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

}  // namespace

std::string console_as_written(std::string written) {
  if (!kProgramsWriteCrLf) return written;
  if (has_bare_line_feed(written)) return std::string(kBareLineFeedMark) + written;
  return crlf_as_lf(written);
}

std::string file_as_written(std::string written) {
  if (!kProgramsWriteCrLf || written.find("\r\n") == std::string::npos) return written;
  return console_as_written(std::move(written));
}

std::string status_as_written(std::string written) { return crlf_as_lf(written); }

std::string with_program_line_ends(std::string_view text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') {
      converted += kProgramLineEnd;
    } else {
      converted += c;
    }
  }
  return converted;
}
