// A plain HTTP client for the status page's tests, over loopback sockets:
// a request sent as the bytes given (so that malformed and oversized ones
// can be sent too) and the whole answer read with a deadline, an event
// stream read as it comes (or never), and connections held open in
// numbers, idle or sending a byte now and then, as hostile clients hold
// them.
#pragma once

#include <string>
#include <vector>

struct HttpAnswer {
  int status = 0;       // 0 when no status line came
  std::string head;     // the status line and the header lines
  std::string body;     // as sent, chunked or not
  bool closed = false;  // the server closed the connection
};

// GET path as a browser would ask for it, naming host.
std::string get_request(const std::string& path, const std::string& method = "GET",
                        const std::string& host = "127.0.0.1");

// A connection to to:port, from the address from ("": any), with a receive
// buffer of receive_bytes (0: the system's); -1 when none could be made.
int connect_to_server(int port, const std::string& to = "127.0.0.1", const std::string& from = "",
                      int receive_bytes = 0);

// Sends request to 127.0.0.1:port and reads until the server closes (it
// answers one request a connection) or timeout_ms passes.
HttpAnswer ask(int port, const std::string& request, int timeout_ms = 5000);
// The same over a connection made already, which it closes.
HttpAnswer ask_over(int fd, const std::string& request, int timeout_ms = 5000);

// The value of a header in head ("" when there is none); name in any case.
std::string header_value(const std::string& head, const std::string& name);

// An event stream: /events read as it comes.
struct EventStream {
  int fd = -1;
  std::string text;      // everything read so far
  std::size_t seen = 0;  // how far wait_for has matched
  EventStream() = default;
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  ~EventStream();
};

// Asks for /events (with request, when given, as its bytes);
// receive_bytes as for connect_to_server (a small one for a reader that
// reads nothing).
bool open_events(EventStream& stream, int port, int receive_bytes = 0,
                 const std::string& request = "");
// Reads until text shows up after what earlier waits matched; the match is
// consumed. False when the deadline or the stream's end came first.
bool wait_for_event_text(EventStream& stream, const std::string& text, int timeout_ms = 5000);
// Whether the server ended the stream within timeout_ms.
bool wait_for_stream_end(EventStream& stream, int timeout_ms = 5000);

// Connections held open to the server, closed with the test.
struct HeldConnections {
  std::vector<int> fds;
  HeldConnections() = default;
  HeldConnections(const HeldConnections&) = delete;
  HeldConnections& operator=(const HeldConnections&) = delete;
  ~HeldConnections();
};

// Opens count more connections to 127.0.0.1:port that send nothing; false
// when one could not be made.
bool hold_connections(HeldConnections& held, int port, int count);
// Sends each the next byte of text (the byte at index at), as a client
// that sends a byte now and then.
void send_byte_each(HeldConnections& held, const std::string& text, std::size_t at);
// Whether the server has closed held.fds[index], waiting up to timeout_ms
// for it to.
bool closed_by_server(HeldConnections& held, std::size_t index, int timeout_ms);

// Lets this process open as many descriptors as it may (for tests that
// hold connections in the thousands).
void raise_own_descriptor_limit();

// The port in printdesk_screen --web's first line, 0 when there is none.
int port_in(const std::string& out);
