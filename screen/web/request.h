// A request's head as it arrives on a connection of the status page's
// server, read a piece at a time: each line looked at once, as soon as it
// is whole, so that a request that cannot be one is refused at once and a
// slow one costs no more than its bytes. Bounded in size: the head
// (kHeadBytes), each line (kLineBytes) and the count of header lines.
// Only what the server answers from is kept: the method, the path and the
// host named. Text only: no lock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace printdesk {

// Far beyond a browser's request with its cookies; a request here has no
// body worth taking, and its body is never read.
inline constexpr std::size_t kHeadBytes = 16 * 1024;
inline constexpr std::size_t kLineBytes = 8 * 1024;
inline constexpr int kMostHeaderLines = 100;

struct Request {
  std::string method;
  std::string path;  // the target up to its query, '?'
  std::string host;  // the Host header, or the authority of a target that names one
  bool http10 = false;
};

enum class HeadVerdict {
  kMore,     // not whole yet, and nothing wrong so far
  kWhole,    // the request is in request
  kRefused,  // no request can come of it: status and why say so
};

struct HeadReader {
  HeadVerdict verdict = HeadVerdict::kMore;
  Request request;
  int status = 0;   // when kRefused: 400, 414, 431 or 501
  std::string why;  // when kRefused, for the answer's text
  std::size_t received = 0;

  // How much more may be taken now: never past the head's bound.
  std::size_t room() const { return kHeadBytes - received; }

  std::string line;  // the line under way
  bool first_line = true;
  int header_lines = 0;
  int hosts = 0;
  bool target_names_host = false;
};

// Takes the next bytes of the connection (at most room()) and tells the
// verdict so far. Past kMore, further bytes change nothing.
HeadVerdict take_bytes(HeadReader& reader, std::string_view bytes);

}  // namespace printdesk
