/*
 * Runs the panel as one loop: wait for a signal, a key, a notice or a timeout, work out whether to
 * look again, and draw. run_live takes over the signals, starts following the folder and enters
 * the terminal before the first draw. Display carries what draw needs from turn to turn, above all
 * the last panel written, which lets an unchanged one be skipped.
 */
#include "screen/live.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/panel_signals.h"
#include "platform/panel_wait.h"
#include "platform/terminal.h"
#include "screen/details_read.h"
#include "screen/panel.h"
#include "screen/status_read.h"
#include "screen/panel_terminal.h"
#include "screen/watch.h"

namespace printdesk {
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
  Presence printdesk = Presence::kUnknown;
  std::string last;  // the panel on screen now
};

// Draws the panel when it differs from what is shown, or always when forced.
bool draw(Display& display, bool force) {
  // The terminal's size is asked for at each draw, so a resize needs no more than a forced draw.
  // Off a terminal the style keeps its default width.
  PanelStyle style;
  style.colour = display.colour;
  style.footer = display.footer;
  int rows = 0;
  if (display.on_terminal) {
    platform::TerminalSize size = platform::output_terminal_size();
    style.width = size.columns;
    rows = size.rows;
  }
  PanelReading reading = read_panel_status(display.folder);
  // Points into reading, which must therefore outlive the rendering.
  const DetailedStatus* details = reading.details ? &*reading.details : nullptr;
  std::string panel = render_panel(reading.status, details, display.printdesk, display.shown, style);
  // Nothing to write counts as success; false means that the output failed, and ends run_live.
  if (!force && panel == display.last) return true;
  display.last = panel;
  if (display.on_terminal) return platform::write_out(redraw_text(panel, rows));
  return platform::write_out(panel + "\n");
}

enum class KeyOutcome { kNone, kRedraw, kLeave, kGone };

KeyOutcome take_keys() {
  std::string keys;
  switch (platform::read_keys(&keys)) {
    case platform::KeysRead::kNone:
      return KeyOutcome::kNone;
    case platform::KeysRead::kGone:
      return KeyOutcome::kGone;
    case platform::KeysRead::kSome:
      break;
  }
  KeyOutcome outcome = KeyOutcome::kNone;
  for (char key : keys) {
    // Leaving wins over a redraw read in the same batch, whichever came first among the keys.
    if (key == 'q' || key == 'Q') return KeyOutcome::kLeave;
    if (key == kRedrawKey) outcome = KeyOutcome::kRedraw;
  }
  return outcome;
}

}  // namespace

// Returns 0 when q or a signal ends it, and 1 when the signals cannot be taken, a wait fails or
// the panel cannot be written.
int run_live(const std::string& folder, const std::string& shown, bool poll_only) {
  platform::PanelSignals signals;
  if (!platform::take_panel_signals(signals)) return 1;

  Display display;
  display.folder = folder;
  display.shown = shown;
  display.on_terminal = platform::output_is_terminal();
  display.colour = display.on_terminal && colour_wanted();
  bool keys = platform::input_is_own_terminal();
  if (display.on_terminal) display.footer = keys ? "q or Ctrl-C leaves" : "Ctrl-C leaves";

  FolderFollow follow;
  start_follow(follow, folder, poll_only);
  display.printdesk = follow.printdesk;

  TerminalSession terminal;
  // Without the terminal set up the display still runs, but no longer reads keys.
  if (!enter_terminal(terminal, keys, display.on_terminal)) keys = false;
  if (!draw(display, true)) return 1;

  for (;;) {
    platform::PanelWake wake = platform::wait_for_panel(signals, follow.watch.notices, keys,
                                                        follow_timeout_ms(follow));
    if (wake.failed) return 1;

    bool force = false;
    if (wake.signal) {
      // Takes all the waiting signals before drawing, so several resizes in one wake cost one
      // redraw.
      for (platform::PanelSignal signal; (signal = platform::next_panel_signal(signals)) !=
                                         platform::PanelSignal::kNone;) {
        if (signal == platform::PanelSignal::kResize) {
          force = true;
        } else if (signal == platform::PanelSignal::kSuspend) {
          // The terminal must be given back before the process stops, as the shell uses it
          // meanwhile. Once resumed, it is entered again and the panel drawn anew.
          leave_terminal(terminal);
          platform::suspend_self();
          if (!enter_terminal(terminal, keys, display.on_terminal)) keys = false;
          force = true;
        } else {
          return 0;
        }
      }
    }
    if (wake.keys) {
      KeyOutcome outcome = take_keys();
      if (outcome == KeyOutcome::kLeave) return 0;
      if (outcome == KeyOutcome::kRedraw) force = true;
      // A terminal hung up leaves no one to press q; signals still end it.
      if (outcome == KeyOutcome::kGone) keys = false;
    }
    // Called after signals and keys too, so the follower learns of each wake that does not end the
    // loop.
    bool look = follow_wake(follow, wake.timed_out, wake.notice);
    display.printdesk = follow.printdesk;
    // Forcing matters when the text is the same: a resize that changes only the rows may leave the
    // panel equal to display.last.
    if ((look || force) && !draw(display, force)) return 1;
  }
}

}  // namespace printdesk
