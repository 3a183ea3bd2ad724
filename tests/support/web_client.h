// A plain HTTP client for the status page's tests, over loopback sockets:
// a request sent as the bytes given (so that malformed and oversized ones
// can be sent too) and the whole answer read with a deadline, and an event
// stream read as it comes.
#pragma once

#include <string>

struct HttpAnswer {
  int status = 0;       // 0 when no status line came
  std::string head;     // the status line and the header lines
  std::string body;     // as sent, chunked or not
  bool closed = false;  // the server closed the connection
};

// GET path as a browser would ask for it.
std::string get_request(const std::string& path, const std::string& method = "GET");

// Sends request to 127.0.0.1:port and reads until the server closes (it
// answers one request a connection) or timeout_ms passes.
HttpAnswer ask(int port, const std::string& request, int timeout_ms = 5000);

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

bool open_events(EventStream& stream, int port);
// Reads until text shows up after what earlier waits matched; the match is
// consumed. False when the deadline or the stream's end came first.
bool wait_for_event_text(EventStream& stream, const std::string& text, int timeout_ms = 5000);
// Whether the server ended the stream within timeout_ms.
bool wait_for_stream_end(EventStream& stream, int timeout_ms = 5000);

// The port in printdesk_screen --web's first line, 0 when there is none.
int port_in(const std::string& out);
