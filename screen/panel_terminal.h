// The terminal while the panel is up: keys read one at a time without echo,
// the alternate screen with the cursor hidden, and all of it given back as
// it was on the way out, whichever way that is. The panel's own thread
// only; no lock.
#pragma once

#include <string>

#include "platform/terminal.h"

namespace printdesk {

struct TerminalSession {
  platform::TerminalModes modes;  // single keys on standard input
  bool screen = false;            // standard output on the alternate screen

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

// The bytes that replace what the screen shows with panel (lines ended by
// '\n'), at most rows lines of it, without scrolling.
std::string redraw_text(const std::string& panel, int rows);

}  // namespace printdesk
