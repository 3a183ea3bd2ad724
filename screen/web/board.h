// The status page's latest state, handed from the thread that follows the
// folder to the server's threads: each new state numbered, waited for by
// every event stream, and closed once when the server stops so that every
// waiter lets go. Its own lock only, held for no more than a copy: no file
// is touched and nothing waits for the network under it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/mutex.h"

namespace printdesk {

struct WebState {
  std::uint64_t number = 0;  // 1 for the first state published, then one more for each
  std::string json;          // from state_json
  bool closed = false;
};

struct WebBoard {
  Mutex mutex;
  CondVar changed;
  WebState state GUARDED_BY(mutex);
};

// Publishes json when it differs from the state there; true when it did.
bool publish_state(WebBoard& board, const std::string& json);

// The state now.
WebState current_state(WebBoard& board);

// The state once its number is past seen or the board is closed, or the
// state as it is when limit passes first.
WebState next_state(WebBoard& board, std::uint64_t seen, std::chrono::milliseconds limit);

// Wakes every waiter for good.
void close_board(WebBoard& board);

}  // namespace printdesk
