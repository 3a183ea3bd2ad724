/*
 * Wraps the system's socket calls for a server that does its waiting elsewhere. The listener and
 * the sockets accepted from it are made non-blocking, so accepting, reading and writing return at
 * once and tell "nothing now" apart from a failure; calls interrupted by a signal are simply
 * repeated. Addresses are turned into text in one place, text_of, so that local_address and
 * normal_address spell the same address alike and their results can be compared as strings.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/descriptor_flags.h"
#include "platform/web_socket.h"

namespace printdesk::platform {
namespace {

// Far beyond what the server keeps open: a hard limit of "no limit" is
// not taken at its word.
constexpr rlim_t kMostDescriptors = 1 << 20;

// The process's limit, the system's limit and a shortage of kernel memory are treated alike: each
// may pass once something is closed.
bool out_of_descriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::string text_of(const sockaddr* address) {
  char buffer[INET6_ADDRSTRLEN] = "";
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer);
  } else if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      ::inet_ntop(AF_INET, in6->sin6_addr.s6_addr + 12, buffer, sizeof buffer);
    } else {
      ::inet_ntop(AF_INET6, &in6->sin6_addr, buffer, sizeof buffer);
    }
  }
  return buffer;
}

}  // namespace

// Raises the soft limit to the hard one, but to no more than 1048576, and returns the number to
// count on, or 0 when the limit cannot be read. With soft 1024 and hard 4096 it returns 4096, or
// 1024 if the raise is refused. A finite soft limit already above the cap is left as it is, though
// the cap is what is returned.
long raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  rlim_t most = limit.rlim_max == RLIM_INFINITY ? kMostDescriptors
                                                : std::min(limit.rlim_max, kMostDescriptors);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur < most) {
    // The copy keeps rlim_max, since a process without privileges could not raise a lowered hard
    // limit again.
    rlimit wanted = limit;
    wanted.rlim_cur = most;
    if (::setrlimit(RLIMIT_NOFILE, &wanted) == 0) limit.rlim_cur = most;
  }
  if (limit.rlim_cur == RLIM_INFINITY) return static_cast<long>(kMostDescriptors);
  return static_cast<long>(std::min(limit.rlim_cur, kMostDescriptors));
}

// Finds out by opening one. A failure for some other reason, such as no /dev/null, says nothing
// about descriptors and so counts as one to spare.
bool descriptor_to_spare() {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return !out_of_descriptors(errno);
  ::close(fd);
  return true;
}

int listen_socket(const std::string& host, int port, int* bound_port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  // With AI_PASSIVE a null host stands for the wildcard address, so an empty host listens on every
  // interface.
  if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0) {
    return -1;
  }
  int listener = -1;
  for (addrinfo* at = found; at != nullptr && listener < 0; at = at->ai_next) {
    int socket = ::socket(at->ai_family, at->ai_socktype, at->ai_protocol);
    if (socket < 0) continue;
    // A quick restart may take the port of a server just ended; without
    // SO_REUSEPORT no second server can listen beside a running one.
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (!make_non_blocking(socket) || ::bind(socket, at->ai_addr, at->ai_addrlen) != 0 ||
        ::listen(socket, SOMAXCONN) != 0) {
      ::close(socket);
      continue;
    }
    listener = socket;
  }
  ::freeaddrinfo(found);
  if (listener < 0) return -1;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // Asked of the socket because for port 0 the system picks the number.
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return -1;
  }
  *bound_port = address.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return listener;
}

AcceptOutcome accept_socket(int listener, int* socket) {
  for (;;) {
    int accepted = ::accept(listener, nullptr, nullptr);
    if (accepted < 0) {
      if (errno == EINTR) continue;
      // The connection may be gone again by the time it is accepted, so finding none is no
      // failure.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return AcceptOutcome::kNone;
      return out_of_descriptors(errno) ? AcceptOutcome::kNoDescriptors : AcceptOutcome::kFailed;
    }
    // Set on each one, as Linux does not pass the listener's non-blocking flag on to accepted
    // sockets.
    if (!make_non_blocking(accepted)) {
      ::close(accepted);
      return AcceptOutcome::kFailed;
    }
    // Each answer and each event goes out in one write, at once.
    int yes = 1;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    *socket = accepted;
    return AcceptOutcome::kAccepted;
  }
}

long read_socket(int socket, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::recv(socket, buffer, size, 0);
    // 0 is passed on as it is: for a size above 0, the peer has finished sending.
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kSocketWait : kSocketBroken;
  }
}

long write_socket(int socket, const char* data, std::size_t size) {
  for (;;) {
    // May take fewer than size bytes, and the rest is the caller's to send again. MSG_NOSIGNAL
    // makes a closed peer an error here instead of a SIGPIPE.
    ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kSocketWait : kSocketBroken;
  }
}

void limit_send_buffer(int socket, int bytes) {
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

std::string local_address(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  return text_of(reinterpret_cast<const sockaddr*>(&address));
}

// Parses and writes the address anew, so different spellings meet: 0:0:0:0:0:0:0:1 becomes ::1.
// Host names are not looked up.
std::string normal_address(const std::string& text) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  if (::inet_pton(AF_INET, text.c_str(), &in.sin_addr) == 1) {
    return text_of(reinterpret_cast<const sockaddr*>(&in));
  }
  sockaddr_in6 in6{};
  in6.sin6_family = AF_INET6;
  if (::inet_pton(AF_INET6, text.c_str(), &in6.sin6_addr) == 1) {
    return text_of(reinterpret_cast<const sockaddr*>(&in6));
  }
  return "";
}

bool is_loopback_address(const std::string& address) {
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// The peer sees the end of the stream after the data already sent, while this side can still read.
void shut_writes(int socket) { ::shutdown(socket, SHUT_WR); }

void close_socket(int socket) { ::close(socket); }

}  // namespace printdesk::platform
