/*
 * Drives a Chromium child process through a pair of pipes, with one command in flight at a time. A
 * caller starts the browser, opens a page, and then evaluates expressions, sets the viewport or
 * takes screenshots; these page calls need the session id that opening the page stores. Each
 * request goes through command(), which numbers it, writes it and reads until the answer with that
 * number arrives or the time is up. A failed write, a closed pipe and a timeout each come back as
 * an empty answer, which callers turn into their own failure value. Answers are searched as text,
 * not parsed as JSON.
 */
#include "support/headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/closing_pipe.h"

namespace {

// Read from the steady clock, so that setting the system's time cannot stretch or shorten a
// deadline.
long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string json_quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The JSON string that starts at text[at] (its opening quote), unescaped.
std::string json_string_at(const std::string& text, std::size_t at) {
  std::string out;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') return out;
    // A backslash that is the text's last character has nothing to escape and is kept as it is.
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u':
        // i stands on the u, so the four hex digits are at i + 1 to i + 4; stepping on by 4 leaves
        // the loop's own increment to pass the last one.
        if (i + 4 < text.size()) {
          append_utf8(out, static_cast<unsigned>(std::strtoul(text.substr(i + 1, 4).c_str(),
                                                              nullptr, 16)));
          i += 4;
        }
        break;
      // Quote, backslash and slash stand for themselves once escaped.
      default: out += e;
    }
  }
  return out;
}

// The value of "key":"..." in message, "" when there is none.
std::string string_member(const std::string& message, const std::string& key) {
  std::size_t at = message.find("\"" + key + "\":\"");
  if (at == std::string::npos) return "";
  // The offset lands on the value's opening quote: for the key data, the quote in "data":" is at 4
  // + 3 = 7.
  return json_string_at(message, at + key.size() + 3);
}

// The NUL ends the message for the browser. A pipe may take only part of a long message, so
// writing goes on from what was sent.
bool send_message(HeadlessBrowser& browser, const std::string& message) {
  std::string framed = message + '\0';
  std::size_t sent = 0;
  while (sent < framed.size()) {
    ssize_t wrote = ::write(browser.to_browser, framed.data() + sent, framed.size() - sent);
    if (wrote <= 0) return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

// The answer to command id; events that come meanwhile are dropped.
std::string answer_to(HeadlessBrowser& browser, int id, long long deadline) {
  // The comma belongs to the match: without it the wait for id 1 would also accept the answer to
  // id 12. The id must open the message, so an id deeper inside an event does not match.
  std::string wanted = "{\"id\":" + std::to_string(id) + ",";
  for (;;) {
    std::size_t end;
    // One read can bring several messages or part of one. Whole ones are taken off the front; an
    // unfinished one stays in pending for the next read, or even the next command. A late answer
    // to a command that timed out is dropped here too, as its id differs.
    while ((end = browser.pending.find('\0')) != std::string::npos) {
      std::string message = browser.pending.substr(0, end);
      browser.pending.erase(0, end + 1);
      if (message.rfind(wanted, 0) == 0) return message;
    }
    long long left = deadline - now_ms();
    if (left <= 0) return "";
    pollfd readable{browser.from_browser, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out anew
    // and ends the loop.
    if (::poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[65536];
    ssize_t got = ::read(browser.from_browser, buffer, sizeof buffer);
    if (got <= 0) return "";
    browser.pending.append(buffer, static_cast<std::size_t>(got));
  }
}

// Sends one command and waits for its answer. params must already be JSON, as it is inserted
// unquoted; in_page addresses the command to the attached page instead of the browser. The time
// allowed starts once the message is written.
std::string command(HeadlessBrowser& browser, const std::string& method,
                    const std::string& params, int timeout_ms, bool in_page) {
  int id = browser.next_id++;
  std::string message = "{\"id\":" + std::to_string(id);
  if (in_page) message += ",\"sessionId\":" + json_quoted(browser.session);
  message += ",\"method\":\"" + method + "\",\"params\":" + params + "}";
  if (!send_message(browser, message)) return "";
  return answer_to(browser, id, now_ms() + timeout_ms);
}

}  // namespace

std::string find_chromium() {
  const char* path = std::getenv("PATH");
  // The name is the outer loop, so a chromium in any folder of PATH is preferred to a
  // chromium-browser in an earlier one.
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return "";
}

// The close request must go out before the pipe is closed. Its answer is not read, so its id need
// not come from next_id.
HeadlessBrowser::~HeadlessBrowser() {
  if (process.pid > 0) {
    if (to_browser >= 0) {
      std::string close = "{\"id\":999999,\"method\":\"Browser.close\",\"params\":{}}";
      close += '\0';
      ssize_t ignored = ::write(to_browser, close.data(), close.size());
      static_cast<void>(ignored);
    }
    // Given a moment to close as asked; then the process's own end kills it.
    int status = 0;
    wait_child_process(process, 3000, &status);
  }
  if (to_browser >= 0) ::close(to_browser);
  if (from_browser >= 0) ::close(from_browser);
}

bool start_browser(HeadlessBrowser& browser, const std::string& chromium,
                   const std::filesystem::path& folder) {
  browser.profile = folder / "profile";
  browser.log = folder / "chromium.log";
  // Also makes folder itself when it is missing, which the log needs as well.
  std::filesystem::create_directories(browser.profile);
  std::vector<std::string> args{chromium,
                                "--headless",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--user-data-dir=" + browser.profile.string(),
                                "--remote-debugging-pipe",
                                "--window-size=1000,800"};
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("about:blank");

  int commands[2];
  int answers[2];
  if (closing_pipe(commands) != 0) return false;
  if (closing_pipe(answers) != 0) {
    ::close(commands[0]);
    ::close(commands[1]);
    return false;
  }
  ChildLaunch launch;
  launch.args = args;
  launch.folder = std::filesystem::current_path();
  launch.in = ChildInput::kNull;
  launch.out = ChildOutput::kNull;
  launch.err = ChildOutput::kFile;
  launch.output_file = std::filesystem::absolute(browser.log).string();
  // The debugging pipe: Chromium reads its commands from 3, answers on 4.
  launch.passed = {commands[0], answers[1]};
  // The child's two ends are closed here whether or not it started. If this process kept the
  // writing end of the answers, a read would never see the end of the stream after the browser
  // exits.
  bool started = start_child_process(browser.process, launch);
  ::close(commands[0]);
  ::close(answers[1]);
  if (!started) {
    ::close(commands[1]);
    ::close(answers[0]);
    return false;
  }
  // From here the browser object owns both descriptors, and its destructor closes them.
  browser.to_browser = commands[1];
  browser.from_browser = answers[0];
  return true;
}

// Creates the target, then attaches to it; flatten lets later commands carry the session id beside
// their own id. True means attached, not loaded: evaluate_until can wait for the content.
bool open_page(HeadlessBrowser& browser, const std::string& url, int timeout_ms) {
  std::string created =
      command(browser, "Target.createTarget", "{\"url\":" + json_quoted(url) + "}", timeout_ms,
              false);
  std::string target = string_member(created, "targetId");
  if (target.empty()) return false;
  std::string attached =
      command(browser, "Target.attachToTarget",
              "{\"targetId\":" + json_quoted(target) + ",\"flatten\":true}", timeout_ms, false);
  browser.session = string_member(attached, "sessionId");
  return !browser.session.empty();
}

std::string evaluate(HeadlessBrowser& browser, const std::string& expression, int timeout_ms) {
  std::string answer =
      command(browser, "Runtime.evaluate",
              "{\"expression\":" + json_quoted(expression) + ",\"returnByValue\":true}",
              timeout_ms, true);
  if (answer.empty()) return "<no answer>";
  if (answer.find("\"exceptionDetails\"") != std::string::npos) return "<error " + answer + ">";
  // Only a string value has a quote right after the colon, so a number, a boolean or undefined
  // ends as an error. The offset 8 is that opening quote.
  std::size_t at = answer.find("\"value\":\"");
  if (at == std::string::npos) return "<error " + answer + ">";
  return json_string_at(answer, at + 8);
}

// Evaluates at least once, even with no time allowed, and looks at the answer before the clock.
// Error and no-answer texts are retried like any other unwanted answer.
std::string evaluate_until(HeadlessBrowser& browser, const std::string& expression,
                           const std::string& wanted, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    std::string got = evaluate(browser, expression);
    if (got == wanted || now_ms() >= deadline) return got;
    // The page changes on its own events; a look every 50 ms is plenty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool set_viewport(HeadlessBrowser& browser, int width, int height, bool dark) {
  std::string metrics = "{\"width\":" + std::to_string(width) + ",\"height\":" +
                        std::to_string(height) +
                        ",\"deviceScaleFactor\":1,\"mobile\":" + (width < 600 ? "true" : "false") +
                        "}";
  std::string scheme = std::string("{\"features\":[{\"name\":\"prefers-color-scheme\",") +
                       "\"value\":\"" + (dark ? "dark" : "light") + "\"}]}";
  // The colour scheme is set only once the size was accepted. A timeout gives an empty answer,
  // which holds no result and so counts as failure.
  return command(browser, "Emulation.setDeviceMetricsOverride", metrics, 5000, true)
                 .find("\"result\"") != std::string::npos &&
         command(browser, "Emulation.setEmulatedMedia", scheme, 5000, true)
                 .find("\"result\"") != std::string::npos;
}

std::string capture_png(HeadlessBrowser& browser, int timeout_ms) {
  std::string answer =
      command(browser, "Page.captureScreenshot", "{\"format\":\"png\"}", timeout_ms, true);
  std::string data = string_member(answer, "data");
  // Base64, as the protocol carries binary data.
  std::string png;
  // Each character adds 6 bits, and a byte is taken off the top once 8 are held. For "TW", 19 * 64
  // + 22 = 1238 with 12 bits held; shifting right by 4 gives 77, the letter M, and 4 bits stay for
  // the next byte. Older bits fall off the top of the unsigned value harmlessly.
  unsigned bits = 0;
  int held = 0;
  for (char c : data) {
    int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
    // Skips the = padding; the bits left over at the end are never a whole byte and are dropped.
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      png += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return png;
}

// Gives an empty string when the log cannot be opened.
std::string browser_log(const HeadlessBrowser& browser) {
  std::ifstream in(browser.log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
