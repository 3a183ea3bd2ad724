/*
 * Talks HTTP to a server over IPv4 sockets and collects what it answers. Connections come from
 * connect_to_server, and reading goes through read_some, which polls with the time left until the
 * caller's deadline. Each waiting call sets that deadline once, so its reads share one timeout.
 * ask_over splits the answer after reading ends, while an EventStream keeps its text between calls
 * so that one wait can follow another. EventStream and HeldConnections close their sockets when
 * destroyed; a descriptor straight from connect_to_server is the caller's to close or to hand to
 * ask_over.
 */
#include "support/web_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "support/real_clock.h"

namespace {

// Takes dotted IPv4 text only, with no name lookup, so "localhost" gives false.
bool address_of(const std::string& text, int port, sockaddr_in* address) {
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  address->sin_port = htons(static_cast<std::uint16_t>(port));
  return ::inet_pton(AF_INET, text.c_str(), &address->sin_addr) == 1;
}

// Sends what the server takes; a server that stops reading (a refused
// request) is no failure here: its answer tells.
void send_all(int fd, const std::string& data, long long deadline) {
  std::size_t sent = 0;
  while (sent < data.size() && printdesk::real_steady_ms() < deadline) {
    pollfd wanted{fd, POLLOUT, 0};
    if (::poll(&wanted, 1, static_cast<int>(deadline - printdesk::real_steady_ms())) <= 0) continue;
    if ((wanted.revents & POLLOUT) == 0) return;
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the test program. A send may take only part of the data, hence the running count.
    ssize_t wrote = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

// One read into text; false at the end (or a reset).
bool read_some(int fd, std::string& text, long long deadline) {
  long long left = deadline - printdesk::real_steady_ms();
  // A passed deadline gives false just as the stream's end does, so a caller that must tell them
  // apart looks at the clock again.
  if (left <= 0) return false;
  pollfd wanted{fd, POLLIN, 0};
  // Nothing arrived, which is not the end: true with text unchanged, and the caller's loop decides
  // whether to go on.
  if (::poll(&wanted, 1, static_cast<int>(left)) <= 0) return true;
  char buffer[65536];
  ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  text.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::string get_request(const std::string& path, const std::string& method,
                        const std::string& host) {
  return method + " " + path + " HTTP/1.1\r\nHost: " + host +
         "\r\nUser-Agent: printdesk-test\r\n\r\n";
}

int connect_to_server(int port, const std::string& to, const std::string& from,
                      int receive_bytes) {
  sockaddr_in server{};
  if (!address_of(to, port, &server)) return -1;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Set before connect, because TCP settles its window scaling in the handshake.
  if (receive_bytes > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof receive_bytes);
  }
  sockaddr_in client{};
  // Binding must come before connect, which would otherwise pick the source address itself. Port 0
  // lets the system choose a free one.
  if (!from.empty() && (!address_of(from, 0, &client) ||
                        ::bind(fd, reinterpret_cast<sockaddr*>(&client), sizeof client) != 0)) {
    ::close(fd);
    return -1;
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

HttpAnswer ask(int port, const std::string& request, int timeout_ms) {
  int fd = connect_to_server(port);
  if (fd < 0) return HttpAnswer{};
  return ask_over(fd, request, timeout_ms);
}

HttpAnswer ask_over(int fd, const std::string& request, int timeout_ms) {
  HttpAnswer answer;
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  send_all(fd, request, deadline);
  std::string text;
  while (printdesk::real_steady_ms() < deadline) {
    if (!read_some(fd, text, deadline)) {
      answer.closed = true;
      break;
    }
  }
  ::close(fd);
  // Without a blank line the whole text becomes the head and the body stays empty.
  std::size_t end = text.find("\r\n\r\n");
  answer.head = text.substr(0, end);
  if (end != std::string::npos) answer.body = text.substr(end + 4);
  // In "HTTP/1.1 404 Not Found" the code is the three characters from index 9; an answer too short
  // to hold them keeps status 0.
  if (text.rfind("HTTP/1.1 ", 0) == 0 && text.size() >= 12) {
    answer.status = std::atoi(text.substr(9, 3).c_str());
  }
  return answer;
}

std::string header_value(const std::string& head, const std::string& name) {
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // The leading line break ties the match to the start of a header line, so "Length" is not found
  // inside "Content-Length". Lowering keeps every position, so an index into low also fits head.
  std::string wanted = "\r\n" + lower(name) + ": ";
  std::string low = lower(head);
  std::size_t at = low.find(wanted);
  if (at == std::string::npos) return "";
  at += wanted.size();
  // The last header has no line break after it in a head cut by ask_over; find then gives npos,
  // and substr takes the rest.
  return head.substr(at, head.find("\r\n", at) - at);
}

EventStream::~EventStream() {
  if (fd >= 0) ::close(fd);
}

bool open_events(EventStream& stream, int port, int receive_bytes, const std::string& request) {
  stream.fd = connect_to_server(port, "127.0.0.1", "", receive_bytes);
  if (stream.fd < 0) return false;
  std::string asked = request.empty() ? get_request("/events") : request;
  return ::send(stream.fd, asked.data(), asked.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(asked.size());
}

bool wait_for_event_text(EventStream& stream, const std::string& text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  for (;;) {
    // Searches the gathered text again from seen after each read, so a text split across two reads
    // is still found.
    std::size_t found = stream.text.find(text, stream.seen);
    if (found != std::string::npos) {
      stream.seen = found + text.size();
      return true;
    }
    if (printdesk::real_steady_ms() >= deadline || !read_some(stream.fd, stream.text, deadline)) {
      return false;
    }
  }
}

bool wait_for_stream_end(EventStream& stream, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  while (printdesk::real_steady_ms() < deadline) {
    // What is read here is kept and seen stays put, so a later wait_for_event_text can still match
    // it.
    if (!read_some(stream.fd, stream.text, deadline)) return true;
  }
  return false;
}

HeldConnections::~HeldConnections() {
  for (int fd : fds) ::close(fd);
}

bool hold_connections(HeldConnections& held, int port, int count) {
  for (int i = 0; i < count; ++i) {
    int fd = connect_to_server(port);
    if (fd < 0) return false;
    // Stored at once, so the connections made before a failure are closed with held too.
    held.fds.push_back(fd);
  }
  return true;
}

void send_byte_each(HeldConnections& held, const std::string& text, std::size_t at) {
  // The index wraps: with "abc", at = 4 sends "b". text must not be empty, as the remainder would
  // divide by zero. MSG_DONTWAIT keeps one full connection from holding up the others.
  for (int fd : held.fds) ::send(fd, text.data() + at % text.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool closed_by_server(HeldConnections& held, std::size_t index, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  std::string text;
  for (;;) {
    if (!read_some(held.fds[index], text, deadline)) return printdesk::real_steady_ms() < deadline;
    if (printdesk::real_steady_ms() >= deadline) return false;
  }
}

void raise_own_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Raising the soft limit as far as the hard one needs no privilege.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

int port_in(const std::string& out) {
  std::size_t at = out.find("http://");
  if (at == std::string::npos) return 0;
  std::size_t slash = out.find('/', at + 7);
  std::size_t colon = out.rfind(':', slash);
  if (slash == std::string::npos || colon == std::string::npos || colon < at + 7) return 0;
  return std::atoi(out.c_str() + colon + 1);
}
