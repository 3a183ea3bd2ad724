#include "screen/web/server.h"

#include <httplib.h>

#include <set>
#include <thread>

#include "platform/panel_clock.h"
#include "platform/web_socket.h"
#include "screen/web/connection.h"
#include "screen/web/routes.h"

namespace printdesk {
namespace {

// How long the start waits for the server's thread to listen.
constexpr int kStartMs = 5000;
// How long a stop waits for the event streams to end by themselves.
constexpr int kStreamEndMs = 300;

// The library's server, with each connection taken through a
// BoundedConnection for one request, and every connection under way known,
// so that a stop can end them all at once.
class StatusServer : public httplib::Server {
 public:
  // Ends every connection under way, and any that comes after.
  void end_connections() {
    MutexLock hold(mutex_);
    stopping_ = true;
    for (int socket : open_) platform::shut_socket(socket);
  }

 private:
  bool process_and_close_socket(socket_t socket) override {
    bool ok = false;
    if (enter(socket)) {
      BoundedConnection connection(socket);
      bool closed = false;
      ok = connection.is_readable() && process_request(connection, true, closed, nullptr);
      leave(socket);
    }
    platform::shut_socket(socket);
    platform::close_socket(socket);
    return ok;
  }

  bool enter(int socket) {
    MutexLock hold(mutex_);
    if (stopping_) return false;
    open_.insert(socket);
    return true;
  }
  // Before the socket is closed, so that a stop never ends another's.
  void leave(int socket) {
    MutexLock hold(mutex_);
    open_.erase(socket);
  }

  Mutex mutex_;
  std::set<int> open_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
};

}  // namespace

struct WebServer::Running {
  StatusServer http;
  StreamCount streams;
  WebBoard* board = nullptr;
  int port = 0;
  std::thread listener;
};

WebServer::WebServer() = default;
WebServer::~WebServer() { stop_web_server(*this); }

bool start_web_server(WebServer& server, WebBoard& board, const WebAddress& address,
                      std::string* error) {
  auto running = std::make_unique<WebServer::Running>();
  running->board = &board;
  httplib::Server& http = running->http;
  http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // The library's own defaults let a second server take the same port
  // (SO_REUSEPORT); only a quick restart is let through here.
  http.set_socket_options([](socket_t socket) { platform::reuse_address(socket); });
  http.set_payload_max_length(kRequestBytes);
  http.set_read_timeout(std::chrono::milliseconds(platform::panel_interval_ms(kRequestMs)));
  http.set_write_timeout(std::chrono::milliseconds(platform::panel_interval_ms(kWriteMs)));
  add_routes(http, board, running->streams);

  std::string shown = address_text(address, address.port);
  bool bound = address.port == 0
                   ? (running->port = http.bind_to_any_port(address.host)) > 0
                   : http.bind_to_port(address.host, running->port = address.port);
  if (!bound) {
    *error = "cannot listen on " + shown +
             ": the port is taken, or the address is none of this machine's";
    return false;
  }
  running->listener = std::thread([&http] { http.listen_after_bind(); });
  // A stop before the server listens would be lost.
  for (int waited = 0; !http.is_running() && waited < kStartMs; ++waited) {
    platform::sleep_ms(1);
  }
  server.running = std::move(running);
  if (!server.running->http.is_running()) {
    *error = "cannot serve on " + shown;
    stop_web_server(server);
    return false;
  }
  return true;
}

int web_server_port(const WebServer& server) {
  return server.running ? server.running->port : 0;
}

void stop_web_server(WebServer& server) {
  if (!server.running) return;
  WebServer::Running& running = *server.running;
  // Streams end properly, with their last chunk, as soon as the board
  // closes, unless their reader is stuck; then every connection still open
  // is cut. The library's stop comes after their end: a stream it finds
  // between two events once it has stopped ends with no last chunk.
  close_board(*running.board);
  wait_for_streams_to_end(running.streams, std::chrono::milliseconds(kStreamEndMs));
  running.http.stop();
  running.http.end_connections();
  if (running.listener.joinable()) running.listener.join();
  server.running.reset();
}

}  // namespace printdesk
