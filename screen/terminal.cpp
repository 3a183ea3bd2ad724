/*
 * Switches the terminal to single keys and the alternate screen and back, and builds the text of a
 * redraw. enter_terminal notes in the session each change it made; leave_terminal undoes those
 * noted and clears the notes. The destructor calls it too, so an early return still gives the
 * terminal back.
 */
#include "screen/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/write_all.h"

namespace {

constexpr const char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";
constexpr const char kLeaveScreen[] = "\x1b[?25h\x1b[?1049l";

winsize window_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return winsize{};
  return size;
}

}  // namespace

TerminalSession::~TerminalSession() { leave_terminal(*this); }

bool enter_terminal(TerminalSession& session, bool keys, bool screen) {
  bool keys_ok = true;
  if (keys) {
    keys_ok = false;
    if (::tcgetattr(STDIN_FILENO, &session.saved) == 0) {
      termios single = session.saved;
      // Signals stay on: Ctrl-C reaches the process as SIGINT like anywhere.
      single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      // A read then waits for one byte, with no time limit.
      single.c_cc[VMIN] = 1;
      single.c_cc[VTIME] = 0;
      if (::tcsetattr(STDIN_FILENO, TCSANOW, &single) == 0) {
        session.keys = true;
        keys_ok = true;
      }
    }
  }
  if (screen) {
    write_all(STDOUT_FILENO, kEnterScreen);
    session.screen = true;
  }
  return keys_ok;
}

void leave_terminal(TerminalSession& session) {
  if (session.screen) {
    write_all(STDOUT_FILENO, kLeaveScreen);
    session.screen = false;
  }
  if (session.keys) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &session.saved);
    session.keys = false;
  }
}

bool owns_terminal(int fd) { return ::isatty(fd) && ::tcgetpgrp(fd) == ::getpgrp(); }

int terminal_columns(int fd) { return window_size(fd).ws_col; }

int terminal_rows(int fd) { return window_size(fd).ws_row; }

std::string redraw_text(const std::string& panel, int rows) {
  // Overwriting in place, each line cleared after its text, keeps a redraw
  // from flickering the way a clear of the whole screen would.
  std::string out = "\x1b[H";
  std::size_t start = 0;
  int drawn = 0;
  // A rows of 0, which terminal_rows gives for an unknown size, sets no limit.
  while (start < panel.size() && (rows <= 0 || drawn < rows)) {
    std::size_t end = panel.find('\n', start);
    if (end == std::string::npos) end = panel.size();
    // The break goes before each line but the first; one after the last line would scroll a full
    // screen.
    if (drawn > 0) out += "\r\n";
    out.append(panel, start, end - start);
    out += "\x1b[K";
    ++drawn;
    start = end + 1;
  }
  // Clears what a longer panel drawn earlier left below.
  out += "\x1b[J";
  return out;
}
