#include "screen/web/routes.h"

#include <ctime>
#include <memory>
#include <string>

#include "platform/panel_clock.h"
#include "screen/web/json.h"
#include "screen/web/page.h"

namespace printdesk {
namespace {

using httplib::Request;
using httplib::Response;
using httplib::Server;

constexpr const char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

bool known_path(const std::string& path) {
  return path == "/" || path == "/status.json" || path == "/events" || path == "/page.css" ||
         path == "/page.js";
}

Server::HandlerResponse refuse(Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain; charset=utf-8");
  return Server::HandlerResponse::Handled;
}

std::string event(const char* name, const std::string& data) {
  return std::string("event: ") + name + "\ndata: " + data + "\n\n";
}

std::string now_json() { return stamped_json("{}", std::time(nullptr)); }

// One event stream: the state when it opens, then each new one, and an
// alive event whenever kAliveMs pass without one.
struct EventFeed {
  WebBoard* board = nullptr;
  std::uint64_t seen = 0;
  bool started = false;
};

bool feed_events(EventFeed& feed, httplib::DataSink& sink) {
  std::string text;
  WebState state;
  if (!feed.started) {
    feed.started = true;
    state = current_state(*feed.board);
    // The browser tries again this soon after losing the stream.
    text = "retry: 2000\n\n";
  } else {
    state = next_state(*feed.board, feed.seen,
                       std::chrono::milliseconds(platform::panel_interval_ms(kAliveMs)));
  }
  if (state.closed) {
    sink.done();
    return true;
  }
  if (state.number > feed.seen) {
    feed.seen = state.number;
    text += event("status", stamped_json(state.json, std::time(nullptr)));
  } else {
    text += event("alive", now_json());
  }
  return sink.is_writable() && sink.write(text.data(), text.size());
}

bool take_stream(StreamCount& streams) {
  MutexLock hold(streams.mutex);
  if (streams.open >= kMaxStreams) return false;
  ++streams.open;
  return true;
}

void give_back_stream(StreamCount& streams) {
  {
    MutexLock hold(streams.mutex);
    --streams.open;
  }
  streams.changed.signal_all();
}

void answer_events(WebBoard& board, StreamCount& streams, Response& res) {
  if (!take_stream(streams)) {
    res.set_header("Retry-After", "10");
    refuse(res, 503, "too many event streams open; /status.json has the same state");
    return;
  }
  auto feed = std::make_shared<EventFeed>();
  feed->board = &board;
  // The releaser runs once the answer is over, its last chunk written.
  res.set_chunked_content_provider(
      "text/event-stream",
      [feed](std::size_t, httplib::DataSink& sink) { return feed_events(*feed, sink); },
      [&streams](bool) { give_back_stream(streams); });
}

}  // namespace

bool wait_for_streams_to_end(StreamCount& streams, std::chrono::milliseconds limit) {
  long long deadline_ms = platform::steady_ms() + limit.count();
  MutexLock hold(streams.mutex);
  while (streams.open > 0) {
    long long left_ms = deadline_ms - platform::steady_ms();
    if (left_ms <= 0) return false;
    streams.changed.wait_for(streams.mutex, std::chrono::milliseconds(left_ms));
  }
  return true;
}

void add_routes(Server& server, WebBoard& board, StreamCount& streams) {
  server.set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
  server.set_pre_routing_handler([](const Request& req, Response& res) {
    if (!known_path(req.path)) return refuse(res, 404, "not found");
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      return refuse(res, 405, "method not allowed");
    }
    return Server::HandlerResponse::Unhandled;
  });
  server.Get("/", [](const Request&, Response& res) {
    res.set_header("Content-Security-Policy", kPagePolicy);
    res.set_content(std::string(page_html()), "text/html; charset=utf-8");
  });
  server.Get("/page.css", [](const Request&, Response& res) {
    res.set_content(std::string(page_style()), "text/css; charset=utf-8");
  });
  server.Get("/page.js", [](const Request&, Response& res) {
    res.set_content(std::string(page_script()), "text/javascript; charset=utf-8");
  });
  server.Get("/status.json", [&board](const Request&, Response& res) {
    res.set_content(stamped_json(current_state(board).json, std::time(nullptr)) + "\n",
                    "application/json");
  });
  server.Get("/events", [&board, &streams](const Request&, Response& res) {
    answer_events(board, streams, res);
  });
}

}  // namespace printdesk
