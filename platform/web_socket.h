// The sockets of the status page's server: the listening one's options, and
// each connection it accepted: waiting for it with a limit, reading and
// writing what is there without ever raising a signal, and waking whatever
// waits on it when the server stops. A socket is the system's own number
// for it (an int on POSIX), as the HTTP library hands it over.
// socket_readable and socket_writable wait, so they are never called
// holding a lock; the rest never wait (a stop shuts sockets holding the
// server's list of them).
#pragma once

#include <cstddef>
#include <string>

namespace printdesk::platform {

// For a listening socket before it is bound: its port may be taken again
// at once after an earlier server ended, never while another listens.
void reuse_address(int socket);

// Whether the socket can be read (or has hung up, or failed: the read then
// says so) within timeout_ms.
bool socket_readable(int socket, int timeout_ms);
// Whether it can take more bytes within timeout_ms.
bool socket_writable(int socket, int timeout_ms);

// Whether the other end has closed the connection (or it failed): for a
// connection whose request has been read whole, when nothing more may come.
bool socket_closed_by_peer(int socket);

// Bytes read (at most size, never waiting once readable), 0 at the end,
// -1 on an error.
long read_socket(int socket, char* buffer, std::size_t size);
// Bytes written (at most size), -1 on an error or a reader gone.
long write_socket(int socket, const char* data, std::size_t size);

// The addresses at both ends, as text, with their ports.
void socket_ends(int socket, std::string* remote, int* remote_port, std::string* local,
                 int* local_port);

// Ends both ways at once: a wait on it returns, a read gets the end.
void shut_socket(int socket);
void close_socket(int socket);

}  // namespace printdesk::platform
