#include "support/web_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "support/real_clock.h"

namespace {

int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends what the server takes; a server that stops reading (a refused
// request) is no failure here: its answer tells.
void send_all(int fd, const std::string& data, long long deadline) {
  std::size_t sent = 0;
  while (sent < data.size() && printdesk::real_steady_ms() < deadline) {
    pollfd wanted{fd, POLLOUT, 0};
    if (::poll(&wanted, 1, static_cast<int>(deadline - printdesk::real_steady_ms())) <= 0) continue;
    if ((wanted.revents & POLLOUT) == 0) return;
    ssize_t wrote = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

// One read into text; false at the end (or a reset).
bool read_some(int fd, std::string& text, long long deadline) {
  long long left = deadline - printdesk::real_steady_ms();
  if (left <= 0) return false;
  pollfd wanted{fd, POLLIN, 0};
  if (::poll(&wanted, 1, static_cast<int>(left)) <= 0) return true;
  char buffer[4096];
  ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  text.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::string get_request(const std::string& path, const std::string& method) {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: printdesk-test\r\n\r\n";
}

HttpAnswer ask(int port, const std::string& request, int timeout_ms) {
  HttpAnswer answer;
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  int fd = connect_to(port);
  if (fd < 0) return answer;
  send_all(fd, request, deadline);
  std::string text;
  while (printdesk::real_steady_ms() < deadline) {
    if (!read_some(fd, text, deadline)) {
      answer.closed = true;
      break;
    }
  }
  ::close(fd);
  std::size_t end = text.find("\r\n\r\n");
  answer.head = text.substr(0, end);
  if (end != std::string::npos) answer.body = text.substr(end + 4);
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
  std::string wanted = "\r\n" + lower(name) + ": ";
  std::string low = lower(head);
  std::size_t at = low.find(wanted);
  if (at == std::string::npos) return "";
  at += wanted.size();
  return head.substr(at, head.find("\r\n", at) - at);
}

EventStream::~EventStream() {
  if (fd >= 0) ::close(fd);
}

bool open_events(EventStream& stream, int port) {
  stream.fd = connect_to(port);
  if (stream.fd < 0) return false;
  std::string request = get_request("/events");
  return ::send(stream.fd, request.data(), request.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(request.size());
}

bool wait_for_event_text(EventStream& stream, const std::string& text, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  for (;;) {
    std::size_t found = stream.text.find(text, stream.seen);
    if (found != std::string::npos) {
      stream.seen = found + text.size();
      return true;
    }
    if (printdesk::real_steady_ms() >= deadline || !read_some(stream.fd, stream.text, deadline)) return false;
  }
}

bool wait_for_stream_end(EventStream& stream, int timeout_ms) {
  long long deadline = printdesk::real_steady_ms() + timeout_ms;
  while (printdesk::real_steady_ms() < deadline) {
    if (!read_some(stream.fd, stream.text, deadline)) return true;
  }
  return false;
}

int port_in(const std::string& out) {
  std::size_t at = out.find("http://127.0.0.1:");
  if (at == std::string::npos) return 0;
  return std::atoi(out.c_str() + at + 17);
}
