#include "screen/web/server.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <list>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/panel_clock.h"
#include "platform/web_loop.h"
#include "platform/web_socket.h"
#include "screen/web/host_names.h"
#include "screen/web/json.h"
#include "screen/web/request.h"
#include "screen/web/routes.h"

namespace printdesk {
namespace {

// How many connections one look at the listening socket takes at most,
// so that those already open are read in between.
constexpr int kAcceptsAtOnce = 64;
// After the system had no descriptor for a new connection, how long the
// listening socket is left alone.
constexpr int kNoDescriptorMs = 100;

// Where a connection is: waiting for its request's head, sending its
// answer, streaming events, reading what the client still sends after
// the answer, or closed (and freed once the loop's turn is over).
enum class Phase { kHead, kAnswer, kStream, kDrain, kGone };
constexpr std::size_t kPhaseCount = 5;

struct Connection {
  int socket = -1;
  Phase phase = Phase::kHead;
  // When it entered its phase; for a stream, when it was last sent an
  // event. Each phase's list is in this order.
  long long since_ms = 0;
  HeadReader head;
  std::string out;  // what is still to go out, from sent on
  std::size_t sent = 0;
  bool chunked = false;
  std::uint64_t seen = 0;  // a stream's: the number of the last state it was sent
  std::size_t dropped = 0;  // bytes read and dropped after the head
  bool watch_read = false;
  bool watch_write = false;
  std::list<Connection>::iterator self;
};

// What the descriptors allow, and the intervals as the seam gives them.
struct Bounds {
  std::size_t connections = 0;
  std::size_t streams = 0;
  long long head_ms = 0;
  long long answer_ms = 0;
  long long drain_ms = 0;
  long long alive_ms = 0;
  long long end_ms = 0;
};

Bounds bounds_for(long descriptors) {
  Bounds bounds;
  // The descriptors the process needs besides its connections: its
  // standard streams, the status file and the folder's lock being read,
  // change notices, the server's listening socket and wait.
  long spare = std::clamp(descriptors / 4, 8L, 64L);
  long room = std::max(descriptors - spare, 2L);
  bounds.connections = std::min(static_cast<std::size_t>(room), kMostConnections);
  bounds.streams = std::min(bounds.connections / 2, kMostStreams);
  bounds.head_ms = platform::panel_interval_ms(kHeadMs);
  bounds.answer_ms = platform::panel_interval_ms(kAnswerMs);
  bounds.drain_ms = platform::panel_interval_ms(kDrainMs);
  bounds.alive_ms = std::max(1, platform::panel_interval_ms(kAliveMs));
  bounds.end_ms = platform::panel_interval_ms(kStreamEndMs);
  return bounds;
}

}  // namespace

struct WebServer::Running {
  WebBoard* board = nullptr;
  HostNames names;
  platform::WebLoop loop;
  int listener = -1;
  Bounds bounds;
  // Joined by the stop: nothing of the server outlives it.
  std::thread thread;

  Mutex mutex;
  bool stop_asked GUARDED_BY(mutex) = false;

  // The loop's thread's alone.
  std::array<std::list<Connection>, kPhaseCount> phases;
  bool listening = false;
  long long listen_again_ms = 0;  // when the listening socket was left alone for want of descriptors
  std::uint64_t sent_number = 0;
  bool stopping = false;
  long long stop_by_ms = 0;

  ~Running() {
    if (listener >= 0) platform::close_socket(listener);
  }
};

namespace {

using Running = WebServer::Running;

std::list<Connection>& list_of(Running& server, Phase phase) {
  return server.phases[static_cast<std::size_t>(phase)];
}

std::size_t open_count(Running& server) {
  std::size_t count = 0;
  for (Phase phase : {Phase::kHead, Phase::kAnswer, Phase::kStream, Phase::kDrain}) {
    count += list_of(server, phase).size();
  }
  return count;
}

void move_to(Running& server, Connection& connection, Phase phase, long long now) {
  list_of(server, phase).splice(list_of(server, phase).end(), list_of(server, connection.phase),
                                connection.self);
  connection.phase = phase;
  connection.since_ms = now;
}

void watch(Running& server, Connection& connection, bool read, bool write) {
  if (connection.watch_read == read && connection.watch_write == write) return;
  platform::watch_socket(server.loop, connection.socket, &connection, read, write);
  connection.watch_read = read;
  connection.watch_write = write;
}

void drop(Running& server, Connection& connection) {
  if (connection.phase == Phase::kGone) return;
  platform::forget_socket(server.loop, connection.socket);
  platform::close_socket(connection.socket);
  connection.socket = -1;
  move_to(server, connection, Phase::kGone, 0);
}

void listen_for_more(Running& server, bool on) {
  if (server.listening == on || server.listener < 0) return;
  if (on) {
    platform::watch_socket(server.loop, server.listener, &server.listener, true, false);
  } else {
    platform::forget_socket(server.loop, server.listener);
  }
  server.listening = on;
}

// Sends what it can of the connection's bytes; an answer sent whole goes
// on to have what the client still sends read and dropped, and a stream
// that is ending is closed once its last chunk is out.
void flush(Running& server, Connection& connection, long long now) {
  while (connection.sent < connection.out.size()) {
    long wrote = platform::write_socket(connection.socket, connection.out.data() + connection.sent,
                                        connection.out.size() - connection.sent);
    if (wrote == platform::kSocketWait) break;
    if (wrote < 0) {
      drop(server, connection);
      return;
    }
    connection.sent += static_cast<std::size_t>(wrote);
  }
  bool pending = connection.sent < connection.out.size();
  if (!pending) {
    connection.out.clear();
    connection.sent = 0;
    if (connection.out.capacity() > 4 * kUnsentBytes) connection.out.shrink_to_fit();
  }
  if (connection.phase == Phase::kAnswer && !pending) {
    platform::shut_writes(connection.socket);
    move_to(server, connection, Phase::kDrain, now);
  }
  if (connection.phase == Phase::kStream && server.stopping && !pending) {
    platform::shut_writes(connection.socket);
    drop(server, connection);
    return;
  }
  watch(server, connection, connection.phase != Phase::kAnswer, pending);
}

void begin_answer(Running& server, Connection& connection, std::string bytes, long long now) {
  connection.head = HeadReader{};
  connection.out = std::move(bytes);
  connection.sent = 0;
  move_to(server, connection, Phase::kAnswer, now);
  flush(server, connection, now);
}

void serve_request(Running& server, Connection& connection, long long now) {
  bool place = list_of(server, Phase::kStream).size() < server.bounds.streams;
  Answer answer = answer_request(connection.head.request,
                                 platform::local_address(connection.socket), server.names,
                                 *server.board, place);
  if (!answer.stream) {
    begin_answer(server, connection, std::move(answer.bytes), now);
    return;
  }
  connection.head = HeadReader{};
  platform::limit_send_buffer(connection.socket, kStreamSendBuffer);
  connection.chunked = answer.chunked;
  connection.seen = answer.state_number;
  connection.out = std::move(answer.bytes);
  connection.sent = 0;
  move_to(server, connection, Phase::kStream, now);
  flush(server, connection, now);
}

void read_head(Running& server, Connection& connection, long long now) {
  char buffer[4096];
  for (;;) {
    std::size_t room = std::min(sizeof buffer, connection.head.room());
    long got = platform::read_socket(connection.socket, buffer, room);
    if (got == platform::kSocketWait) return;
    if (got <= 0) {
      drop(server, connection);
      return;
    }
    switch (take_bytes(connection.head, std::string_view(buffer, static_cast<std::size_t>(got)))) {
      case HeadVerdict::kMore:
        break;
      case HeadVerdict::kWhole:
        serve_request(server, connection, now);
        return;
      case HeadVerdict::kRefused:
        begin_answer(server, connection, refusal(connection.head.status, connection.head.why), now);
        return;
    }
  }
}

// After the head: whatever the client sends is read and dropped, up to a
// bound; its end (or its failure) ends the connection.
void read_rest(Running& server, Connection& connection) {
  char buffer[4096];
  for (;;) {
    long got = platform::read_socket(connection.socket, buffer, sizeof buffer);
    if (got == platform::kSocketWait) return;
    if (got <= 0 || (connection.dropped += static_cast<std::size_t>(got)) > kDrainBytes) {
      drop(server, connection);
      return;
    }
  }
}

// Closes the oldest connection still waiting for its head, else the
// oldest done with its answer, but never keep; false when there is none.
bool close_oldest_idle(Running& server, const Connection* keep) {
  for (Phase phase : {Phase::kHead, Phase::kDrain}) {
    std::list<Connection>& list = list_of(server, phase);
    if (!list.empty() && &list.front() != keep) {
      drop(server, list.front());
      return true;
    }
    if (list.size() > 1) {
      drop(server, *std::next(list.begin()));
      return true;
    }
  }
  return false;
}

void accept_new(Running& server, long long now) {
  for (int taken = 0; taken < kAcceptsAtOnce; ++taken) {
    int socket = -1;
    switch (platform::accept_socket(server.listener, &socket)) {
      case platform::AcceptOutcome::kNone:
        return;
      case platform::AcceptOutcome::kNoDescriptors:
        listen_for_more(server, false);
        server.listen_again_ms = now + kNoDescriptorMs;
        return;
      case platform::AcceptOutcome::kFailed:
        continue;
      case platform::AcceptOutcome::kAccepted:
        break;
    }
    std::list<Connection>& waiting = list_of(server, Phase::kHead);
    waiting.emplace_back();
    Connection& connection = waiting.back();
    connection.self = std::prev(waiting.end());
    connection.socket = socket;
    connection.since_ms = now;
    watch(server, connection, true, false);
    if (open_count(server) > server.bounds.connections && !close_oldest_idle(server, &connection)) {
      // Every place is taken by streams and answers under way: this one
      // is told so, and the next wait in the system's queue until a place
      // is free.
      begin_answer(server, connection, refusal(503, "no place for another connection now"), now);
      listen_for_more(server, false);
      return;
    }
  }
}

// Sends data as an event to a stream, which is closed instead when what
// it was sent before has not gone out yet.
void send_event(Running& server, Connection& connection, const std::string& event, long long now) {
  if (connection.out.size() - connection.sent > kUnsentBytes) {
    drop(server, connection);
    return;
  }
  connection.out += event;
  connection.since_ms = now;
  flush(server, connection, now);
}

void spread_news(Running& server, long long now) {
  WebState state = current_state(*server.board);
  if (state.number <= server.sent_number) return;
  server.sent_number = state.number;
  std::string data = stamped_json(state.json, std::time(nullptr));
  std::string chunked = stream_event("status", data, true);
  std::string plain = stream_event("status", data, false);
  std::list<Connection>& streams = list_of(server, Phase::kStream);
  for (auto at = streams.begin(); at != streams.end();) {
    Connection& connection = *at++;
    if (connection.seen >= state.number) {
      // Opened on this very state: the list stays in the order of its times.
      connection.since_ms = now;
      continue;
    }
    connection.seen = state.number;
    send_event(server, connection, connection.chunked ? chunked : plain, now);
  }
}

void begin_stop(Running& server, long long now) {
  server.stopping = true;
  server.stop_by_ms = now + server.bounds.end_ms;
  listen_for_more(server, false);
  platform::close_socket(server.listener);
  server.listener = -1;
  for (Phase phase : {Phase::kHead, Phase::kAnswer, Phase::kDrain}) {
    std::list<Connection>& list = list_of(server, phase);
    while (!list.empty()) drop(server, list.front());
  }
  std::list<Connection>& streams = list_of(server, Phase::kStream);
  for (auto at = streams.begin(); at != streams.end();) {
    Connection& connection = *at++;
    connection.out += stream_end(connection.chunked);
    flush(server, connection, now);
  }
}

void take_wake(Running& server, long long now) {
  bool stop;
  {
    MutexLock hold(server.mutex);
    stop = server.stop_asked;
  }
  if (stop && !server.stopping) begin_stop(server, now);
  if (!server.stopping) spread_news(server, now);
}

// Gives up what waited too long, and tells quiet streams that all is well.
void keep_time(Running& server, long long now) {
  const Bounds& bounds = server.bounds;
  std::list<Connection>& waiting = list_of(server, Phase::kHead);
  while (!waiting.empty() && waiting.front().since_ms + bounds.head_ms <= now) {
    Connection& connection = waiting.front();
    if (connection.head.received == 0) {
      drop(server, connection);
    } else {
      begin_answer(server, connection, refusal(408, "the request did not come whole in time"),
                   now);
    }
  }
  for (Phase phase : {Phase::kAnswer, Phase::kDrain}) {
    long long limit = phase == Phase::kAnswer ? bounds.answer_ms : bounds.drain_ms;
    std::list<Connection>& list = list_of(server, phase);
    while (!list.empty() && list.front().since_ms + limit <= now) drop(server, list.front());
  }
  if (server.stopping) return;
  std::list<Connection>& streams = list_of(server, Phase::kStream);
  while (!streams.empty() && streams.front().since_ms + bounds.alive_ms <= now) {
    Connection& connection = streams.front();
    send_event(server, connection, stream_event("alive", alive_data(), connection.chunked), now);
    if (connection.phase == Phase::kStream) move_to(server, connection, Phase::kStream, now);
  }
}

int wait_limit(Running& server, long long now) {
  const Bounds& bounds = server.bounds;
  long long next = -1;
  auto sooner = [&](long long at) {
    if (next < 0 || at < next) next = at;
  };
  auto front_due = [&](Phase phase, long long after) {
    std::list<Connection>& list = list_of(server, phase);
    if (!list.empty()) sooner(list.front().since_ms + after);
  };
  front_due(Phase::kHead, bounds.head_ms);
  front_due(Phase::kAnswer, bounds.answer_ms);
  front_due(Phase::kDrain, bounds.drain_ms);
  if (server.stopping) {
    sooner(server.stop_by_ms);
  } else {
    front_due(Phase::kStream, bounds.alive_ms);
    if (!server.listening && server.listen_again_ms > 0) sooner(server.listen_again_ms);
  }
  if (next < 0) return -1;
  return static_cast<int>(std::clamp(next - now, 0LL, 60000LL));
}

void serve(Running& server) {
  std::vector<platform::WebReady> ready;
  listen_for_more(server, true);
  for (;;) {
    long long now = platform::steady_ms();
    if (server.stopping &&
        (list_of(server, Phase::kStream).empty() || now >= server.stop_by_ms)) {
      break;
    }
    if (!platform::wait_web_loop(server.loop, wait_limit(server, now), &ready)) break;
    now = platform::steady_ms();
    for (const platform::WebReady& one : ready) {
      if (one.token == nullptr) {
        take_wake(server, now);
        continue;
      }
      if (one.token == &server.listener) {
        if (!server.stopping) accept_new(server, now);
        continue;
      }
      Connection& connection = *static_cast<Connection*>(one.token);
      if (connection.phase == Phase::kGone) continue;
      if (one.readable) {
        if (connection.phase == Phase::kHead) {
          read_head(server, connection, now);
        } else {
          read_rest(server, connection);
        }
      }
      if (one.writable && connection.phase != Phase::kGone) flush(server, connection, now);
    }
    keep_time(server, now);
    if (!server.stopping && !server.listening && now >= server.listen_again_ms &&
        open_count(server) < server.bounds.connections) {
      server.listen_again_ms = 0;
      listen_for_more(server, true);
    }
    list_of(server, Phase::kGone).clear();
  }
  for (Phase phase : {Phase::kHead, Phase::kAnswer, Phase::kStream, Phase::kDrain}) {
    std::list<Connection>& list = list_of(server, phase);
    while (!list.empty()) drop(server, list.front());
  }
  list_of(server, Phase::kGone).clear();
  listen_for_more(server, false);
}

}  // namespace

WebServer::WebServer() = default;
WebServer::~WebServer() { stop_web_server(*this); }

bool start_web_server(WebServer& server, WebBoard& board, const WebAddress& address,
                      const std::vector<std::string>& host_names, std::string* error) {
  auto running = std::make_unique<Running>();
  running->board = &board;
  running->names.extra = host_names;
  running->bounds = bounds_for(platform::raise_descriptor_limit());
  std::string shown = address_text(address, address.port);
  running->listener = platform::listen_socket(address.host, address.port, &running->names.port);
  if (running->listener < 0) {
    *error = "cannot listen on " + shown +
             ": the port is taken, or the address is none of this machine's";
    return false;
  }
  shown = address_text(address, running->names.port);
  if (!platform::open_web_loop(running->loop)) {
    *error = "cannot serve on " + shown + ": the system gives no wait for its connections";
    return false;
  }
  Running* serving = running.get();
  try {
    running->thread = std::thread([serving] { serve(*serving); });
  } catch (const std::system_error&) {
    *error = "cannot serve on " + shown +
             ": no thread could be started for the server (the system's limit of threads "
             "or of memory is reached)";
    return false;
  }
  server.running = std::move(running);
  return true;
}

int web_server_port(const WebServer& server) {
  return server.running ? server.running->names.port : 0;
}

void announce_state(WebServer& server) {
  if (server.running) platform::wake_web_loop(server.running->loop);
}

void stop_web_server(WebServer& server) {
  if (!server.running) return;
  Running& running = *server.running;
  {
    MutexLock hold(running.mutex);
    running.stop_asked = true;
  }
  platform::wake_web_loop(running.loop);
  running.thread.join();
  server.running.reset();
}

}  // namespace printdesk
