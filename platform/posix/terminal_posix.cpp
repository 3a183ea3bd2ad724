/*
 * Puts standard input into a mode that hands over single keys, and later gives back the modes it
 * had. The old modes are kept in TerminalModes only once the change has succeeded, so
 * restore_terminal_modes, which the destructor calls too, does nothing after a failed or skipped
 * change.
 */
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal.h"

namespace printdesk::platform {

struct TerminalModes::Saved {
  termios keys{};  // standard input's modes before single keys
};

// Defined here and not in the header: unique_ptr can delete Saved only where that type is
// complete.
TerminalModes::TerminalModes() = default;
TerminalModes::~TerminalModes() { restore_terminal_modes(*this); }

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool input_is_own_terminal() {
  return ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

TerminalSize output_terminal_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return TerminalSize{};
  return TerminalSize{size.ws_col, size.ws_row};
}

bool set_terminal_modes(TerminalModes& modes, bool keys, bool /*drawing*/) {
  // A terminal takes the panel's control sequences as it is.
  if (!keys) return true;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios single = saved;
  // Signals stay on: Ctrl-C reaches the process as SIGINT like anywhere.
  single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // A read waits for the first byte, with no timer, then returns what is there.
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &single) != 0) return false;
  modes.saved = std::make_unique<TerminalModes::Saved>();
  modes.saved->keys = saved;
  return true;
}

void restore_terminal_modes(TerminalModes& modes) {
  if (!modes.saved) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &modes.saved->keys);
  modes.saved.reset();
}

KeysRead read_keys(std::string* keys) {
  char pressed[64];
  ssize_t got = ::read(STDIN_FILENO, pressed, sizeof pressed);
  if (got < 0) return errno == EINTR || errno == EAGAIN ? KeysRead::kNone : KeysRead::kGone;
  // With VMIN at 1, 0 bytes means end of input, not a lack of keys.
  if (got == 0) return KeysRead::kGone;
  keys->assign(pressed, static_cast<std::size_t>(got));
  return KeysRead::kSome;
}

}  // namespace printdesk::platform
