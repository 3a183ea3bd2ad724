// The wait of the status page's server: one thread waits here for any of
// its sockets (platform/web_socket.h) to be readable or writable, or for a
// wake from another thread, with a limit. Each socket is watched with a
// token of the server's own, handed back with its readiness; idle sockets
// cost no thread. epoll on Linux, poll() elsewhere. Only the waiting
// thread watches, forgets and waits; wake_web_loop may be called from any
// thread, never waits, and takes no lock.
#pragma once

#include <memory>
#include <vector>

namespace printdesk::platform {

struct WebLoop {
  struct State;
  std::unique_ptr<State> state;

  WebLoop();
  WebLoop(const WebLoop&) = delete;
  WebLoop& operator=(const WebLoop&) = delete;
  ~WebLoop();
};

// False when the system gives no such wait (out of descriptors).
bool open_web_loop(WebLoop& loop);

// Watches socket for reading, for writing, or both (or neither: only its
// hang-up or failure), under token; a socket watched already is changed.
bool watch_socket(WebLoop& loop, int socket, void* token, bool read, bool write);
// Before the socket is closed.
void forget_socket(WebLoop& loop, int socket);

struct WebReady {
  void* token = nullptr;  // nullptr: the wake
  bool readable = false;  // also at a hang-up or failure: a read then tells
  bool writable = false;
};

// Waits up to timeout_ms (-1: without a limit) for sockets to be ready or a
// wake; what is ready in *ready (empty when the time ran out). False when
// the wait itself failed.
bool wait_web_loop(WebLoop& loop, int timeout_ms, std::vector<WebReady>* ready);

// Makes the waiting thread's wait return (at once, or the next wait if it
// is not waiting now).
void wake_web_loop(WebLoop& loop);

}  // namespace printdesk::platform
