// One connection of the status page's server as the HTTP library reads and
// writes it: a request may take no more than kRequestBytes and kRequestMs
// to arrive, whatever it holds (the library bounds the line lengths but
// not their count), and a write that cannot go on for kWriteMs ends it.
// The socket itself is reached through platform/web_socket.h. Each
// connection belongs to the one server thread that serves it; it waits on
// the network, so no lock is held around its calls.
#pragma once

#include <httplib.h>

#include <cstddef>

namespace printdesk {

// Far beyond a browser's request with its cookies; a request here has no
// body worth taking.
inline constexpr std::size_t kRequestBytes = 16 * 1024;
inline constexpr int kRequestMs = 5000;
inline constexpr int kWriteMs = 5000;

class BoundedConnection : public httplib::Stream {
 public:
  explicit BoundedConnection(int socket);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override;

 private:
  int ms_left() const;

  int socket_;
  long long deadline_ms_;   // for the whole request, on the steady clock
  std::size_t taken_ = 0;  // bytes of the connection read so far
  char buffer_[4096];
  std::size_t buffered_ = 0;
  std::size_t used_ = 0;
};

}  // namespace printdesk
