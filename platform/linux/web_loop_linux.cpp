// The server's wait as epoll, whose cost follows the sockets that are
// ready rather than all that are open, and an eventfd for the wake.
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/web_loop.h"

namespace printdesk::platform {

// Keeps sockets and one wake counter in a single epoll set and reports the ready ones by token.
// open_web_loop has to succeed first, since the other calls use the state unchecked. The counter's
// token is null, which is how wait_web_loop tells a wake from a socket, so no socket may be given
// a null one.
struct WebLoop::State {
  int epoll = -1;
  int wake = -1;
  std::vector<epoll_event> got = std::vector<epoll_event>(256);

  ~State() {
    if (epoll >= 0) ::close(epoll);
    if (wake >= 0) ::close(wake);
  }
};

WebLoop::WebLoop() = default;
WebLoop::~WebLoop() = default;

bool open_web_loop(WebLoop& loop) {
  auto state = std::make_unique<WebLoop::State>();
  state->epoll = ::epoll_create1(EPOLL_CLOEXEC);
  state->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // On failure state's destructor closes whichever descriptor did open, and loop is left
  // unchanged.
  if (state->epoll < 0 || state->wake < 0) return false;
  epoll_event wanted{};
  wanted.events = EPOLLIN;
  wanted.data.ptr = nullptr;
  if (::epoll_ctl(state->epoll, EPOLL_CTL_ADD, state->wake, &wanted) != 0) return false;
  loop.state = std::move(state);
  return true;
}

bool watch_socket(WebLoop& loop, int socket, void* token, bool read, bool write) {
  epoll_event wanted{};
  wanted.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  wanted.data.ptr = token;
  if (::epoll_ctl(loop.state->epoll, EPOLL_CTL_MOD, socket, &wanted) == 0) return true;
  // ENOENT means not in the set yet, so the same call adds a socket and later changes it.
  return errno == ENOENT && ::epoll_ctl(loop.state->epoll, EPOLL_CTL_ADD, socket, &wanted) == 0;
}

void forget_socket(WebLoop& loop, int socket) {
  epoll_event none{};
  ::epoll_ctl(loop.state->epoll, EPOLL_CTL_DEL, socket, &none);
}

bool wait_web_loop(WebLoop& loop, int timeout_ms, std::vector<WebReady>* ready) {
  WebLoop::State& state = *loop.state;
  ready->clear();
  int count = ::epoll_wait(state.epoll, state.got.data(), static_cast<int>(state.got.size()),
                           timeout_ms);
  // A signal that cuts the wait short counts as success with ready empty.
  if (count < 0) return errno == EINTR;
  for (int i = 0; i < count; ++i) {
    const epoll_event& event = state.got[static_cast<std::size_t>(i)];
    if (event.data.ptr == nullptr) {
      std::uint64_t wakes = 0;
      // Resets the counter, so three wakes before this give one entry; left unread, it would end
      // the next wait at once.
      [[maybe_unused]] ssize_t got = ::read(state.wake, &wakes, sizeof wakes);
      ready->push_back(WebReady{nullptr, false, false});
      continue;
    }
    WebReady one;
    one.token = event.data.ptr;
    // epoll reports a hang-up or error even when read was not asked for; it shows as readable.
    one.readable = (event.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0;
    one.writable = (event.events & EPOLLOUT) != 0;
    ready->push_back(one);
  }
  return true;
}

void wake_web_loop(WebLoop& loop) {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t wrote = ::write(loop.state->wake, &one, sizeof one);
}

}  // namespace printdesk::platform
