#include "screen/live.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "screen/panel.h"
#include "screen/signals.h"
#include "screen/status_read.h"
#include "screen/terminal.h"
#include "screen/watch.h"

namespace {

constexpr char kRedrawKey = '\x0c';  // Ctrl-L, as in most full-screen programs

bool colour_wanted() {
  // Any non-empty NO_COLOR turns colours off, an empty one does not.
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || no_colour[0] == '\0';
}

struct Display {
  std::string folder;
  std::string shown;
  bool on_terminal = false;
  bool colour = false;
  std::string footer;
  std::string last;  // the panel on screen now
};

// Draws the panel when it differs from what is shown, or always when forced.
bool draw(Display& display, bool force) {
  PanelStyle style;
  style.colour = display.colour;
  style.footer = display.footer;
  int rows = 0;
  if (display.on_terminal) {
    style.width = terminal_columns(STDOUT_FILENO);
    rows = terminal_rows(STDOUT_FILENO);
  }
  std::string panel = render_panel(read_status(display.folder), display.shown, style);
  if (!force && panel == display.last) return true;
  display.last = panel;
  if (display.on_terminal) return write_all(STDOUT_FILENO, redraw_text(panel, rows));
  return write_all(STDOUT_FILENO, panel + "\n");
}

enum class KeyOutcome { none, redraw, leave, gone };

KeyOutcome take_keys() {
  char keys[64];
  ssize_t got = ::read(STDIN_FILENO, keys, sizeof keys);
  if (got < 0) return errno == EINTR || errno == EAGAIN ? KeyOutcome::none : KeyOutcome::gone;
  if (got == 0) return KeyOutcome::gone;
  KeyOutcome outcome = KeyOutcome::none;
  for (ssize_t i = 0; i < got; ++i) {
    if (keys[i] == 'q' || keys[i] == 'Q') return KeyOutcome::leave;
    if (keys[i] == kRedrawKey) outcome = KeyOutcome::redraw;
  }
  return outcome;
}

}  // namespace

int run_live(const std::string& folder, const std::string& shown, bool poll_only) {
  UniqueFd signals = open_signal_fd();
  if (!signals.valid()) return 1;

  Display display;
  display.folder = folder;
  display.shown = shown;
  display.on_terminal = ::isatty(STDOUT_FILENO);
  display.colour = display.on_terminal && colour_wanted();
  bool keys = owns_terminal(STDIN_FILENO);
  if (display.on_terminal) display.footer = keys ? "q or Ctrl-C leaves" : "Ctrl-C leaves";

  FolderWatch watch;
  // Watching starts before the first read, so no change can fall between.
  start_watch(watch, folder, poll_only);

  TerminalSession terminal;
  if (!enter_terminal(terminal, keys, display.on_terminal)) keys = false;
  if (!draw(display, true)) return 1;

  for (;;) {
    pollfd waits[3];
    nfds_t count = 0;
    waits[count++] = {signals.fd, POLLIN, 0};
    int notices = watch.watch >= 0 ? notice_fd(watch) : -1;
    if (notices >= 0) waits[count++] = {notices, POLLIN, 0};
    nfds_t key_slot = count;
    if (keys) waits[count++] = {STDIN_FILENO, POLLIN, 0};

    int ready = ::poll(waits, count, wait_ms(watch));
    if (ready < 0 && errno != EINTR) return 1;

    bool look = ready == 0;  // a polling tick
    bool force = false;
    if (ready > 0 && (waits[0].revents & POLLIN)) {
      for (int signo; (signo = take_signal(signals.fd)) != 0;) {
        if (signo == SIGWINCH) {
          force = true;
        } else if (signo == SIGTSTP) {
          leave_terminal(terminal);
          suspend_self();
          if (!enter_terminal(terminal, keys, display.on_terminal)) keys = false;
          force = true;
        } else {
          return 0;
        }
      }
    }
    if (ready > 0 && notices >= 0 && waits[1].revents) look = take_notices(watch) || look;
    if (ready > 0 && keys && waits[key_slot].revents) {
      KeyOutcome outcome = take_keys();
      if (outcome == KeyOutcome::leave) return 0;
      if (outcome == KeyOutcome::redraw) force = true;
      // A terminal hung up leaves no one to press q; signals still end it.
      if (outcome == KeyOutcome::gone) keys = false;
    }
    // Watched again after a folder came back: it may hold a file already.
    if (watch.watch < 0 && rewatch(watch)) look = true;
    if ((look || force) && !draw(display, force)) return 1;
  }
}
