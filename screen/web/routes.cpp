/*
 * Makes the bytes of each answer as text and sends nothing itself. answer_request tests the host,
 * the path, the method and, for a stream, the free place, in that order, and the first test that
 * fails picks the refusal; after them the path picks the body. For /events, open_stream gives the
 * head and the first event together with the number of the state it showed. The later events and
 * the end of that stream come from stream_event and stream_end, which must be given the same
 * chunked value as the answer holds.
 */
#include "screen/web/routes.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "screen/web/json.h"
#include "screen/web/page.h"

namespace printdesk {
namespace {

// Everything is forbidden but what is listed: script and style from this server's own paths, and
// connections back to it for /events. Script or style written inside the HTML would not run, which
// is why they have paths of their own.
constexpr const char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
constexpr const char kPlainText[] = "text/plain; charset=utf-8";
// The browser tries again this soon after losing the stream.
constexpr const char kRetry[] = "retry: 2000\n\n";

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// The head of an answer: every answer is the last of its connection, and
// none is kept by a cache or taken for another type than it says.
std::string head(int status, std::string_view type, std::string_view extra) {
  // Ends after the last header without the empty line, so the caller can still add its own. Each
  // line in extra must bring its own CR LF.
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
  text += "Content-Type: ";
  text += type;
  text += "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
          "Referrer-Policy: no-referrer\r\nConnection: close\r\n";
  text += extra;
  return text;
}

std::string whole(int status, std::string_view type, std::string_view body, bool with_body,
                  std::string_view extra = "") {
  std::string text = head(status, type, extra);
  // The length is that of the body even when the body is left out, so HEAD tells what GET would
  // send.
  text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  if (with_body) text += body;
  return text;
}

bool is_http_method(const std::string& method) {
  for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE",
                            "PATCH"}) {
    // Case counts, as it does in HTTP: "get" is not a known method.
    if (method == known) return true;
  }
  return false;
}

bool known_path(const std::string& path) {
  // Keep this in step with the branches of answer_request: a path added only here would fall
  // through to the last one and get the page.
  return path == "/" || path == "/status.json" || path == "/events" || path == "/page.css" ||
         path == "/page.js";
}

std::string chunk(const std::string& text) {
  char size[24];
  // The size is in hexadecimal and leaves out the CR LF after the text: 26 bytes give "1a". An
  // empty text would give a chunk of size 0, which ends the stream, so it must not be passed.
  std::snprintf(size, sizeof size, "%zx\r\n", text.size());
  return size + text + "\r\n";
}

std::string framed(const std::string& text, bool chunked) {
  return chunked ? chunk(text) : text;
}

std::string event_text(const char* name, const std::string& data) {
  // The data must be a single line, since a line feed would end the field. The state's text keeps
  // to that because json_string escapes controls.
  return std::string("event: ") + name + "\ndata: " + data + "\n\n";
}

Answer open_stream(const Request& request, WebBoard& board, bool with_body) {
  Answer answer;
  answer.chunked = !request.http10;
  answer.bytes = head(200, "text/event-stream",
                      answer.chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "\r\n");
  // HEAD gets the same head but no stream: the flag stays false and no state is copied.
  if (!with_body) return answer;
  WebState state = current_state(board);
  answer.stream = true;
  answer.state_number = state.number;
  // The retry time and the first event share one frame, so a reader has the current state at once
  // without waiting for a change.
  answer.bytes += framed(kRetry + event_text("status", stamped_json(state.json, std::time(nullptr))),
                         answer.chunked);
  return answer;
}

}  // namespace

std::string refusal(int status, const std::string& why) {
  std::string extra;
  if (status == 405) extra = "Allow: GET, HEAD\r\n";
  if (status == 503) extra = "Retry-After: " + std::to_string(kRetryAfterSeconds) + "\r\n";
  return whole(status, kPlainText, why + "\n", true, extra);
}

Answer answer_request(const Request& request, const std::string& local_address,
                      const HostNames& names, WebBoard& board, bool stream_place) {
  Answer answer;
  // The host comes first, so a request meant for another server learns nothing about the paths
  // here.
  if (!names_this_server(request.host, local_address, names)) {
    answer.bytes = refusal(421, "this server answers only to its own address and names");
    return answer;
  }
  if (!known_path(request.path)) {
    answer.bytes = refusal(404, "not found");
    return answer;
  }
  // An unknown word such as "BREW" gets 501, while POST, which HTTP has, gets 405 below. For a
  // path not served here both have already had their 404.
  if (!is_http_method(request.method)) {
    answer.bytes = refusal(501, "not a method of HTTP");
    return answer;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    answer.bytes = refusal(405, "method not allowed");
    return answer;
  }
  bool with_body = request.method == "GET";
  const std::string& path = request.path;
  if (path == "/events") {
    // Only GET takes up a place; HEAD is answered even when all of them are in use.
    if (with_body && !stream_place) {
      answer.bytes = refusal(503, "too many event streams open; /status.json has the same state");
      return answer;
    }
    return open_stream(request, board, with_body);
  }
  if (path == "/status.json") {
    answer.bytes = whole(200, "application/json",
                         stamped_json(current_state(board).json, std::time(nullptr)) + "\n",
                         with_body);
  } else if (path == "/page.css") {
    answer.bytes = whole(200, "text/css; charset=utf-8", page_style(), with_body);
  } else if (path == "/page.js") {
    answer.bytes = whole(200, "text/javascript; charset=utf-8", page_script(), with_body);
  } else {
    // Only "/" is left here, as known_path has turned away the rest. The policy goes out with the
    // HTML alone.
    answer.bytes = whole(200, "text/html; charset=utf-8", page_html(), with_body,
                         std::string("Content-Security-Policy: ") + kPagePolicy + "\r\n");
  }
  return answer;
}

std::string stream_event(const char* name, const std::string& data, bool chunked) {
  return framed(event_text(name, data), chunked);
}

// A chunk of size 0 tells the reader that the stream ended on purpose and was not cut off.
std::string stream_end(bool chunked) { return chunked ? "0\r\n\r\n" : ""; }

// An empty object stamped with the time, so the data is just {"now":...}.
std::string alive_data() { return stamped_json("{}", std::time(nullptr)); }

}  // namespace printdesk
