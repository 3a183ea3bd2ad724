// The sockets of the status page's server: the listening one, each
// connection it accepts, and the descriptors they take. Every socket is
// non-blocking: a call here never waits (the server's loop waits for them,
// platform/web_loop.h), never raises a signal for a reader gone, and takes
// no lock. A socket is the system's own number for it (an int on POSIX).
#pragma once

#include <cstddef>
#include <string>

namespace printdesk::platform {

// Raises this process's limit on open descriptors to the most it may have
// and tells the limit now (the soft one, capped at a size the server can
// keep a table of).
long raise_descriptor_limit();

// Whether a descriptor could be opened now: false only when the process
// or the system has none left, which makes any file unreadable for the
// moment, whatever the file holds.
bool descriptor_to_spare();

// Listens on host (an address or a name for one) and port (0: any free
// one): a non-blocking socket, its port the one chosen in *bound_port. Its
// port may be taken again at once after an earlier server ended, never
// while another listens. -1 when it cannot listen there.
int listen_socket(const std::string& host, int port, int* bound_port);

enum class AcceptOutcome {
  kAccepted,       // *socket is a new connection, non-blocking
  kNone,           // none is waiting
  kNoDescriptors,  // one waits, but the process or the system has no descriptor left
  kFailed,         // this one failed before it was taken; others may follow
};
AcceptOutcome accept_socket(int listener, int* socket);

// What read_socket and write_socket tell besides a count of bytes.
inline constexpr long kSocketWait = -1;    // nothing can be read or written now
inline constexpr long kSocketBroken = -2;  // the connection failed or was reset

// Bytes read (at most size), 0 at the other end's close, or one of the two.
long read_socket(int socket, char* buffer, std::size_t size);
// Bytes written (at most size), or one of the two.
long write_socket(int socket, const char* data, std::size_t size);

// Bounds what the system holds unsent for the socket to about bytes, so
// that a reader that reads nothing leaves its bytes with the server, which
// can see them and give up.
void limit_send_buffer(int socket, int bytes);

// The address the connection came to (its local end), as text: an IPv4
// address also when it came over an IPv6 socket as a mapped one.
std::string local_address(int socket);

// text as the same address's usual form ("0:0::1" gives "::1"), or "" when
// text is no address.
std::string normal_address(const std::string& text);
// Whether address (in the usual form) is a loopback one: 127.0.0.0/8, ::1.
bool is_loopback_address(const std::string& address);

// No more bytes go out; the other end reads to the end of what was sent.
void shut_writes(int socket);
void close_socket(int socket);

}  // namespace printdesk::platform
