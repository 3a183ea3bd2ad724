#include "screen/web/connection.h"

#include <algorithm>
#include <cstring>

#include "platform/panel_clock.h"
#include "platform/web_socket.h"

namespace printdesk {

BoundedConnection::BoundedConnection(int socket)
    : socket_(socket),
      deadline_ms_(platform::steady_ms() + platform::panel_interval_ms(kRequestMs)) {}

int BoundedConnection::ms_left() const {
  return static_cast<int>(std::max(0LL, deadline_ms_ - platform::steady_ms()));
}

bool BoundedConnection::is_readable() const {
  return used_ < buffered_ ||
         (taken_ < kRequestBytes && platform::socket_readable(socket_, ms_left()));
}

// A reader gone is found before the write rather than by a failing one,
// which would come only with the write after it.
bool BoundedConnection::is_writable() const {
  return !platform::socket_closed_by_peer(socket_) &&
         platform::socket_writable(socket_, platform::panel_interval_ms(kWriteMs));
}

// The library reads a request's head a byte at a time, so the socket is
// read a buffer at a time behind it.
ssize_t BoundedConnection::read(char* ptr, std::size_t size) {
  if (used_ == buffered_) {
    if (taken_ >= kRequestBytes || !platform::socket_readable(socket_, ms_left())) return -1;
    long got = platform::read_socket(socket_, buffer_,
                                     std::min(sizeof buffer_, kRequestBytes - taken_));
    if (got <= 0) return got;
    taken_ += static_cast<std::size_t>(got);
    buffered_ = static_cast<std::size_t>(got);
    used_ = 0;
  }
  std::size_t count = std::min(size, buffered_ - used_);
  std::memcpy(ptr, buffer_ + used_, count);
  used_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t BoundedConnection::write(const char* ptr, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    if (!platform::socket_writable(socket_, platform::panel_interval_ms(kWriteMs))) return -1;
    long wrote = platform::write_socket(socket_, ptr + sent, size - sent);
    if (wrote < 0) return -1;
    sent += static_cast<std::size_t>(wrote);
  }
  return static_cast<ssize_t>(sent);
}

void BoundedConnection::get_remote_ip_and_port(std::string& ip, int& port) const {
  std::string local;
  int local_port = -1;
  platform::socket_ends(socket_, &ip, &port, &local, &local_port);
}

void BoundedConnection::get_local_ip_and_port(std::string& ip, int& port) const {
  std::string remote;
  int remote_port = -1;
  platform::socket_ends(socket_, &remote, &remote_port, &ip, &port);
}

socket_t BoundedConnection::socket() const { return socket_; }

}  // namespace printdesk
