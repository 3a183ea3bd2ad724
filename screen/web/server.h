// The status page's HTTP server: the page, /status.json and /events over
// the state on a WebBoard, served by one thread of its own that waits for
// every connection at once (platform/web_loop.h), so that a connection
// costs a descriptor and a little memory, never a thread, however long it
// waits. One request a connection. The bounds that keep it serving beside
// clients that send slowly, never, or read nothing:
// - a request's head must come whole within kHeadMs of the connection's
//   start, in all (a slow one gets 408, a silent one is closed);
// - at most the descriptors the process may have (raised to its most at
//   start), less a spare for everything else it opens (the status file
//   among them); at that bound, the oldest connection that has not sent a
//   whole head is closed for a new one, so a client that asks at once is
//   still served, however many hold connections from the same address;
// - at most half of them (and kMostStreams) event streams; one more is
//   told 503 with Retry-After;
// - a stream whose reader reads nothing is closed once more than
//   kUnsentBytes wait to go out to it, the system holding no more than
//   kStreamSendBuffer of its own.
// Its thread takes the board's lock (to copy a state) and the server's own
// (for the stop), one at a time, and holds neither while it waits.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "screen/options.h"
#include "screen/web/board.h"

namespace printdesk {

inline constexpr int kHeadMs = 5000;
// An answer must be taken within this (they are small: a reader that
// takes none of it is given up).
inline constexpr int kAnswerMs = 5000;
// After an answer, what the client still sends is read and dropped for up
// to this long, so that closing the connection never destroys the answer
// before the client has read it.
inline constexpr int kDrainMs = 2000;
inline constexpr std::size_t kDrainBytes = 1 << 20;
// How long a stop lets the streams take their last chunk.
inline constexpr int kStreamEndMs = 300;
inline constexpr std::size_t kMostConnections = 16384;
inline constexpr std::size_t kMostStreams = 4096;
inline constexpr std::size_t kUnsentBytes = 16 * 1024;
inline constexpr int kStreamSendBuffer = 16 * 1024;

struct WebServer {
  struct Running;
  std::unique_ptr<Running> running;

  WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  ~WebServer();  // stops a server still running
};

// Listens on address and serves board's state from a thread of its own,
// answering requests that name the address they came to (or localhost, for
// a loopback one) or one of host_names (as host_name_form gives them).
// False, with why in *error, when it cannot listen there or cannot start
// its thread. board must outlive the server.
bool start_web_server(WebServer& server, WebBoard& board, const WebAddress& address,
                      const std::vector<std::string>& host_names, std::string* error);

// The port it listens on (the one chosen for port 0).
int web_server_port(const WebServer& server);

// Tells the server that board has a new state for its streams. Never
// waits; takes no lock.
void announce_state(WebServer& server);

// Stops listening, ends every event stream with its last chunk (or cuts
// it when its reader is stuck) and every other connection, and returns
// once the server's thread is done with them.
void stop_web_server(WebServer& server);

}  // namespace printdesk
