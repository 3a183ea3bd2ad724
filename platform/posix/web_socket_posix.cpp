/*
 * Waits on, reads, writes and closes sockets given as plain descriptors. Waiting is kept apart
 * from transfer: socket_readable and socket_writable poll with a time limit, while read_socket and
 * write_socket return at once. A caller therefore waits first and transfers after, and needs to be
 * ready for a short count or -1 with errno set.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/web_socket.h"

namespace printdesk::platform {
namespace {

// A reader gone is an error to the writer, never a SIGPIPE; and as the
// wait comes first, a send or receive never waits itself.
constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

// True also when poll reports only an error or a hang-up; the transfer that follows brings that
// out. A negative timeout waits without limit.
bool wait_for(int socket, short events, int timeout_ms) {
  pollfd wanted{socket, events, 0};
  for (;;) {
    int ready = ::poll(&wanted, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

void address_of(const sockaddr_storage& address, std::string* text, int* port) {
  char buffer[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer);
    *port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, buffer, sizeof buffer);
    *port = ntohs(in6->sin6_port);
  } else {
    *port = -1;
  }
  *text = buffer;
}

}  // namespace

// Has an effect on the address check only when set before the socket is bound.
void reuse_address(int socket) {
  int yes = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

bool socket_readable(int socket, int timeout_ms) { return wait_for(socket, POLLIN, timeout_ms); }

bool socket_writable(int socket, int timeout_ms) { return wait_for(socket, POLLOUT, timeout_ms); }

// Looks without waiting and without consuming anything. A peer's orderly end shows up as readable
// with a peek of 0 bytes, so poll alone could not tell it from data. MSG_PEEK leaves a real byte
// in place for read_socket, and while such bytes are unread an orderly end behind them is not
// seen.
bool socket_closed_by_peer(int socket) {
  pollfd wanted{socket, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&wanted, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  if ((wanted.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return true;
  char byte;
  ssize_t got = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Returns 0 when the peer has finished sending, and -1 with EAGAIN or EWOULDBLOCK when nothing has
// arrived yet.
long read_socket(int socket, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::recv(socket, buffer, size, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

// May take only part of data: if 1000 of 4000 bytes are accepted it returns 1000, and the caller
// has to send the other 3000.
long write_socket(int socket, const char* data, std::size_t size) {
  for (;;) {
    ssize_t sent = ::send(socket, data, size, kSendFlags);
    if (sent < 0 && errno == EINTR) continue;
    return static_cast<long>(sent);
  }
}

void socket_ends(int socket, std::string* remote, int* remote_port, std::string* local,
                 int* local_port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    address_of(address, remote, remote_port);
  }
  // getpeername overwrote length with the size of the address it stored, so the full capacity is
  // set again. If either query fails, the outputs for that end keep the caller's values.
  length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    address_of(address, local, local_port);
  }
}

// Ends both directions but keeps the descriptor number in use, so close_socket is still needed.
void shut_socket(int socket) { ::shutdown(socket, SHUT_RDWR); }

void close_socket(int socket) { ::close(socket); }

}  // namespace printdesk::platform
