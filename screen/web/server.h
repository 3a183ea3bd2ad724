// The status page's HTTP server (cpp-httplib): the page, /status.json and
// /events over the state on a WebBoard, on a pool of kWorkers threads, one
// request to a connection, each request bounded (screen/web/connection.h).
// Its threads take the board's lock, the stream count's and the server's
// own list of open connections' (which a stop goes through to end them),
// one at a time, and wait on the network holding none.
#pragma once

#include <memory>
#include <string>

#include "screen/options.h"
#include "screen/web/board.h"

namespace printdesk {

inline constexpr int kWorkers = 12;

struct WebServer {
  struct Running;
  std::unique_ptr<Running> running;

  WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  ~WebServer();  // stops a server still running
};

// Listens on address and serves board's state from threads of its own;
// false, with why in *error, when it cannot listen there. board must
// outlive the server.
bool start_web_server(WebServer& server, WebBoard& board, const WebAddress& address,
                      std::string* error);

// The port it listens on (the one chosen for port 0).
int web_server_port(const WebServer& server);

// Stops listening, ends every event stream and every request under way
// (closing the board), and returns once the server's threads have ended.
void stop_web_server(WebServer& server);

}  // namespace printdesk
