// What the status page's server answers: the page and its style and script,
// the state as JSON, and the event stream that follows it; 404 for any
// other path and 405 for any other method than GET and HEAD on these. At
// most kMaxStreams event streams at once, so that the pool always has
// threads left for the rest.
#pragma once

#include <httplib.h>

#include <atomic>

#include "screen/web_board.h"

namespace printdesk {

inline constexpr int kMaxStreams = 8;
// An event stream with nothing new says it is alive this often, which also
// finds a reader gone.
inline constexpr int kAliveMs = 10000;

struct StreamCount {
  std::atomic<int> open{0};
};

void add_routes(httplib::Server& server, WebBoard& board, StreamCount& streams);

}  // namespace printdesk
