// What the status page's server answers to a whole request: the page and
// its style and script, the state as JSON, and the head and first event of
// the event stream; 421 for a request that names another server, 404 for
// any other path, 405 for another method than GET and HEAD on these, 501
// for a method HTTP does not have. Every answer is the handler's own bytes:
// no ranges, no compression, one request a connection. Also the answers
// the server gives by itself (a request refused, too slow, or a stream
// turned away) and the events of a stream. Takes the board's lock for a
// copy of the state, and only that.
#pragma once

#include <cstdint>
#include <string>

#include "screen/web/board.h"
#include "screen/web/host_names.h"
#include "screen/web/request.h"

namespace printdesk {

// An event stream with nothing new says it is alive this often, which also
// finds a reader gone.
inline constexpr int kAliveMs = 5000;
// What a turned-away stream's answer asks to wait before trying again.
inline constexpr int kRetryAfterSeconds = 5;

struct Answer {
  std::string bytes;    // the head and, unless for HEAD, the body (or a stream's first event)
  bool stream = false;  // the event stream: more events follow
  bool chunked = false;  // a stream's events go out as chunks (HTTP/1.1)
  std::uint64_t state_number = 0;  // a stream's: the state its first event gave
};

// The answer to request, which came to local_address; stream_place tells
// whether an event stream may open now.
Answer answer_request(const Request& request, const std::string& local_address,
                      const HostNames& names, WebBoard& board, bool stream_place);

// An answer of status with why as its text, from the server itself.
std::string refusal(int status, const std::string& why);

// An event of a stream as it goes out: name and data framed, and chunked
// when the stream is.
std::string stream_event(const char* name, const std::string& data, bool chunked);
// A stream's end: its last chunk (nothing when it is not chunked).
std::string stream_end(bool chunked);
// The data of an alive event: the time now.
std::string alive_data();

}  // namespace printdesk
