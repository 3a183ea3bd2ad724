// The status page's latest state, handed from the thread that follows the
// folder to the server's thread: each new state numbered, so that the
// server sends each to its streams once. Its own lock only, held for no
// more than a copy: no file is touched and nothing waits for the network
// under it. The one who publishes tells the server (announce_state,
// screen/web/server.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/mutex.h"

namespace printdesk {

struct WebState {
  std::uint64_t number = 0;  // 1 for the first state published, then one more for each
  std::string json;          // from state_json
};

struct WebBoard {
  Mutex mutex;
  WebState state GUARDED_BY(mutex);
};

// Publishes json when it differs from the state there; true when it did.
bool publish_state(WebBoard& board, const std::string& json);

// The state now.
WebState current_state(WebBoard& board);

}  // namespace printdesk
