/*
 * Parses the head of an HTTP request from pieces of any size, with all progress kept in the
 * HeadReader that the caller passes each time. take_bytes gathers bytes up to a line feed and
 * gives the line to take_line, which treats the first line that is not empty as the request line
 * and later ones as headers, until an empty line ends the head. A refusal at any step fixes the
 * verdict, and the loop stops as soon as it is no longer kMore. The number of Host headers is
 * judged at the end, when all of them have been counted.
 */
#include "screen/web/request.h"

#include <cctype>

namespace printdesk {
namespace {

HeadVerdict refuse(HeadReader& reader, int status, std::string why) {
  reader.verdict = HeadVerdict::kRefused;
  reader.status = status;
  reader.why = std::move(why);
  reader.line.clear();
  return reader.verdict;
}

// The characters of a method or a header's name (a token).
bool is_token_char(char c) {
  // isalnum is undefined for a negative value other than EOF, so the byte is made unsigned first.
  unsigned char byte = static_cast<unsigned char>(c);
  if (std::isalnum(byte) != 0) return true;
  for (char mark : std::string_view("!#$%&'*+-.^_`|~")) {
    if (c == mark) return true;
  }
  return false;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view path_of(std::string_view target) {
  std::size_t end = target.find_first_of("?#");
  return end == std::string_view::npos ? target : target.substr(0, end);
}

HeadVerdict take_request_line(HeadReader& reader, std::string_view line) {
  std::size_t first = line.find(' ');
  // When there is no first space the second is missing too; searching from first + 1 would wrap
  // round to 0. In "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the two
  // characters from 4. A third space refuses the line.
  std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
    return refuse(reader, 400, "not an HTTP request");
  }
  std::string_view method = line.substr(0, first);
  std::string_view target = line.substr(first + 1, second - first - 1);
  std::string_view version = line.substr(second + 1);
  if (!is_token(method) || target.empty()) return refuse(reader, 400, "not an HTTP request");
  if (version == "HTTP/1.0") {
    reader.request.http10 = true;
  } else if (version != "HTTP/1.1") {
    // substr stops at the end of a short text, so "HTTP" alone is compared without harm and gets
    // 400, while "HTTP/2.0" gets 505.
    if (version.substr(0, 5) == "HTTP/") return refuse(reader, 505, "only HTTP/1.1 is spoken here");
    return refuse(reader, 400, "not an HTTP request");
  }
  for (char c : target) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return refuse(reader, 400, "a target with controls in it");
  }
  reader.request.method = std::string(method);
  if (target[0] == '/' || target == "*") {
    reader.request.path = std::string(path_of(target));
    return reader.verdict;
  }
  // A target that names its server (as a request to a proxy does): that
  // name is the one the request is for, whatever its Host says.
  constexpr std::string_view kScheme = "http://";
  if (target.size() < kScheme.size() || !same_word(target.substr(0, kScheme.size()), kScheme)) {
    return refuse(reader, 400, "a target that is no path");
  }
  std::string_view rest = target.substr(kScheme.size());
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view path = end == std::string_view::npos ? "" : rest.substr(end);
  if (authority.empty() || authority.find('@') != std::string_view::npos) {
    return refuse(reader, 400, "a target that is no path");
  }
  reader.request.host = std::string(authority);
  reader.target_names_host = true;
  reader.request.path = path.empty() || path[0] != '/' ? "/" : std::string(path_of(path));
  return reader.verdict;
}

HeadVerdict take_header_line(HeadReader& reader, std::string_view line) {
  // Counted before the test, so the hundredth header line is still taken and the next is refused.
  if (++reader.header_lines > kMostHeaderLines) {
    return refuse(reader, 431, "too many header lines");
  }
  // A line folded onto the one before is no longer HTTP.
  if (line[0] == ' ' || line[0] == '\t') return refuse(reader, 400, "a folded header line");
  std::size_t colon = line.find(':');
  // A space is no token character, so "Host : desk" is refused here, as is a line that starts with
  // its colon.
  if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) {
    return refuse(reader, 400, "a header line without a name");
  }
  std::string_view value = line.substr(colon + 1);
  for (char c : value) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      return refuse(reader, 400, "a header with controls in it");
    }
  }
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (same_word(line.substr(0, colon), "Host")) {
    // Counted even when the target has named the host, so that two Host headers are refused in
    // that case as well.
    ++reader.hosts;
    if (!reader.target_names_host) reader.request.host = std::string(value);
  }
  return reader.verdict;
}

HeadVerdict take_line(HeadReader& reader, std::string_view line) {
  // Lines may end in CR LF or in LF alone. Just one CR is taken off; another anywhere in the line
  // is refused below.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (char c : line) {
    if (c == '\r' || c == '\0') return refuse(reader, 400, "a line with controls in it");
  }
  if (reader.first_line) {
    // An empty line or two before a request are left over from the one
    // before it, and allowed.
    if (line.empty()) return reader.verdict;
    reader.first_line = false;
    return take_request_line(reader, line);
  }
  if (!line.empty()) return take_header_line(reader, line);
  if (reader.hosts > 1) return refuse(reader, 400, "more than one Host");
  // HTTP/1.0 may come without a Host; the request's host then stays empty for the caller to judge.
  if (reader.hosts == 0 && !reader.target_names_host && !reader.request.http10) {
    return refuse(reader, 400, "no Host: a request names the server it is for");
  }
  reader.verdict = HeadVerdict::kWhole;
  return reader.verdict;
}

// line_started: bytes of a line have come (not only empty lines).
HeadVerdict too_long(HeadReader& reader, bool line_started) {
  if (reader.first_line && !line_started) return refuse(reader, 400, "no request line");
  if (reader.first_line) return refuse(reader, 414, "the request line is too long");
  return refuse(reader, 431, "the request's header is too large");
}

}  // namespace

HeadVerdict take_bytes(HeadReader& reader, std::string_view bytes) {
  while (reader.verdict == HeadVerdict::kMore && !bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view piece = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
    // Tested before anything is appended, and with what earlier calls left in the line, so a line
    // sent in many small pieces meets the same bound as one sent whole.
    if (reader.line.size() + piece.size() > kLineBytes) return too_long(reader, true);
    reader.received += piece.size();
    if (end == std::string_view::npos) {
      reader.line.append(piece);
      break;
    }
    ++reader.received;
    bytes.remove_prefix(end + 1);
    reader.line.append(piece);
    std::string line;
    // The line is moved into a local first, which also leaves reader.line empty for the next one.
    // take_line works on a view, and refuse clears reader.line, so a view of that would lose its
    // text.
    line.swap(reader.line);
    take_line(reader, line);
  }
  // A head that ends exactly at the bound is already kWhole and passes. Empty lines before the
  // request count as received too, so a sender of nothing else is refused in the end.
  if (reader.verdict == HeadVerdict::kMore && reader.received >= kHeadBytes) {
    return too_long(reader, !reader.line.empty() || !reader.first_line);
  }
  return reader.verdict;
}

}  // namespace printdesk
