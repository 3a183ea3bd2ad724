// The terminal while the panel is up: keys read one at a time without echo,
// the alternate screen with the cursor hidden, and all of it given back as
// it was on the way out, whichever way that is.
#pragma once

#include <termios.h>

#include <string>

struct TerminalSession {
  bool keys = false;    // standard input switched to single keys
  bool screen = false;  // standard output on the alternate screen
  termios saved{};

  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();
};

// keys: take single keys from standard input; screen: draw on standard
// output's alternate screen. Returns false when the keys cannot be had
// (the screen is set up regardless).
bool enter_terminal(TerminalSession& session, bool keys, bool screen);
// Restores what enter_terminal changed; harmless to call twice.
void leave_terminal(TerminalSession& session);

// True when fd is a terminal in whose foreground this process runs, so that
// changing its modes neither stops the process nor disturbs a shell.
bool owns_terminal(int fd);

// Columns and rows of the terminal on fd, 0 when unknown.
int terminal_columns(int fd);
int terminal_rows(int fd);

// The bytes that replace what the screen shows with panel (lines ended by
// '\n'), at most rows lines of it, without scrolling.
std::string redraw_text(const std::string& panel, int rows);
