#include "screen/live.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/write_all.h"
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
  Presence printdesk = Presence::unknown;
  std::string last;  // the panel on screen now
};

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The poll's timeout: the watch's own, or sooner for the look at the lock
// due at due_ms.
int timeout_ms(const FolderWatch& watch, long long due_ms) {
  int timeout = wait_ms(watch);
  int until = static_cast<int>(std::clamp(due_ms - now_ms(), 0LL, 1LL * kCheckMs));
  return timeout < 0 ? until : std::min(timeout, until);
}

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
  std::string panel =
      render_panel(read_status(display.folder), display.printdesk, display.shown, style);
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
  // Watching starts before the first read and the first look at the lock,
  // so no change can fall between.
  start_watch(watch, folder, poll_only);
  display.printdesk = check_presence(watch);
  long long check_due = now_ms() + kCheckMs;  // the next look at the lock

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

    int ready = ::poll(waits, count, timeout_ms(watch, check_due));
    if (ready < 0 && errno != EINTR) return 1;

    bool look = ready == 0 && watch.watch < 0;  // a polling tick
    bool force = false;
    bool ask = now_ms() >= check_due;  // time for a look at the lock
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
    // The lock is looked at along with the file, and every kCheckMs, as
    // nothing announces printdesk's start or end.
    if (look || ask) {
      bool watched = watch.watch >= 0;
      Presence now = check_presence(watch);
      if (now != display.printdesk || (watched && watch.watch < 0)) look = true;
      display.printdesk = now;
      check_due = now_ms() + kCheckMs;
    }
    // Watched again after a folder came back: it may hold a file already.
    if (watch.watch < 0 && rewatch(watch)) {
      look = true;
      display.printdesk = check_presence(watch);
    }
    if ((look || force) && !draw(display, force)) return 1;
  }
}
