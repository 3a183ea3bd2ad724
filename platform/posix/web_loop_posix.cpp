// The server's wait as poll() over every watched socket, and a pipe that
// a wake writes a byte to.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "platform/posix/descriptor_flags.h"
#include "platform/web_loop.h"

namespace printdesk::platform {

// wanted and tokens run in parallel: the same place in both belongs to one descriptor, so each
// change must be made to both. Place 0 is the pipe and is not in at.
struct WebLoop::State {
  int wake_read = -1;
  int wake_write = -1;
  // The pipe's end first, then the sockets; at[socket] is its place here.
  std::vector<pollfd> wanted;
  std::vector<void*> tokens;
  std::unordered_map<int, std::size_t> at;

  // Closes the pipe alone, also when open_web_loop gives up halfway; the watched sockets stay the
  // caller's to close.
  ~State() {
    if (wake_read >= 0) ::close(wake_read);
    if (wake_write >= 0) ::close(wake_write);
  }
};

namespace {

short events_of(bool read, bool write) {
  return static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
}

}  // namespace

WebLoop::WebLoop() = default;
WebLoop::~WebLoop() = default;

bool open_web_loop(WebLoop& loop) {
  auto state = std::make_unique<WebLoop::State>();
  int ends[2];
  if (::pipe(ends) != 0) return false;
  state->wake_read = ends[0];
  state->wake_write = ends[1];
  // The reading end must not block, or draining it would hang once it is empty; nor the writing
  // end, or a wake would wait on a full pipe.
  if (!make_non_blocking(ends[0]) || !make_non_blocking(ends[1])) return false;
  state->wanted.push_back(pollfd{ends[0], POLLIN, 0});
  // A filler for the pipe, so that sockets' tokens line up with wanted.
  state->tokens.push_back(nullptr);
  loop.state = std::move(state);
  return true;
}

bool watch_socket(WebLoop& loop, int socket, void* token, bool read, bool write) {
  WebLoop::State& state = *loop.state;
  auto found = state.at.find(socket);
  if (found != state.at.end()) {
    state.wanted[found->second].events = events_of(read, write);
    state.tokens[found->second] = token;
    return true;
  }
  // The size before the push is the new entry's place: with the pipe and two sockets there, 3.
  state.at.emplace(socket, state.wanted.size());
  state.wanted.push_back(pollfd{socket, events_of(read, write), 0});
  state.tokens.push_back(token);
  return true;
}

void forget_socket(WebLoop& loop, int socket) {
  WebLoop::State& state = *loop.state;
  auto found = state.at.find(socket);
  if (found == state.at.end()) return;
  std::size_t place = found->second;
  std::size_t last = state.wanted.size() - 1;
  // The last entry fills the gap, so nothing else moves. With the pipe, 5, 6 and 7 watched,
  // forgetting 5 puts 7 at place 1 and sets at[7] to 1. That key exists already, so nothing is
  // inserted and found stays valid for the erase.
  if (place != last) {
    state.wanted[place] = state.wanted[last];
    state.tokens[place] = state.tokens[last];
    state.at[state.wanted[place].fd] = place;
  }
  state.wanted.pop_back();
  state.tokens.pop_back();
  state.at.erase(found);
}

bool wait_web_loop(WebLoop& loop, int timeout_ms, std::vector<WebReady>* ready) {
  WebLoop::State& state = *loop.state;
  ready->clear();
  int count = ::poll(state.wanted.data(), static_cast<nfds_t>(state.wanted.size()), timeout_ms);
  // An interrupted wait counts as one that ended with nothing ready.
  if (count < 0) return errno == EINTR;
  for (std::size_t i = 0; i < state.wanted.size() && count > 0; ++i) {
    short got = state.wanted[i].revents;
    if (got == 0) continue;
    --count;
    if (i == 0) {
      char drained[64];
      // Emptied whole, so several wakes become one; a byte left behind would end the next poll at
      // once.
      while (::read(state.wake_read, drained, sizeof drained) > 0) {
      }
      ready->push_back(WebReady{nullptr, false, false});
      continue;
    }
    WebReady one;
    one.token = state.tokens[i];
    // poll reports hang-ups and errors even for a socket whose events are 0.
    one.readable = (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    one.writable = (got & POLLOUT) != 0;
    ready->push_back(one);
  }
  return true;
}

void wake_web_loop(WebLoop& loop) {
  char byte = 1;
  // A full pipe is a wake already on its way.
  [[maybe_unused]] ssize_t wrote = ::write(loop.state->wake_write, &byte, 1);
}

}  // namespace printdesk::platform
