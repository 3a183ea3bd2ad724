// What the status page's server answers: the page and its style and script,
// the state as JSON, and the event stream that follows it; 404 for any
// other path and 405 for any other method than GET and HEAD on these. At
// most kMaxStreams event streams at once, so that the pool always has
// threads left for the rest. A handler takes the board's lock (to copy or
// wait for a state) or the stream count's, one at a time, and writes to
// the network holding neither.
#pragma once

#include <httplib.h>

#include <chrono>

#include "platform/mutex.h"

#include "screen/web/board.h"

namespace printdesk {

inline constexpr int kMaxStreams = 8;
// An event stream with nothing new says it is alive this often, which also
// finds a reader gone.
inline constexpr int kAliveMs = 5000;

// The event streams open now; a stop waits (a little) for them to end
// properly before it cuts every connection.
struct StreamCount {
  Mutex mutex;
  CondVar changed;
  int open GUARDED_BY(mutex) = 0;
};

// Waits until no stream is open or limit passes; true when none is.
bool wait_for_streams_to_end(StreamCount& streams, std::chrono::milliseconds limit);

void add_routes(httplib::Server& server, WebBoard& board, StreamCount& streams);

}  // namespace printdesk
