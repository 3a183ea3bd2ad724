#include "screen/panel_terminal.h"

#include "platform/console.h"

namespace printdesk {
namespace {

constexpr const char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";
constexpr const char kLeaveScreen[] = "\x1b[?25h\x1b[?1049l";

}  // namespace

TerminalSession::~TerminalSession() { leave_terminal(*this); }

bool enter_terminal(TerminalSession& session, bool keys, bool screen) {
  bool keys_ok = platform::set_terminal_modes(session.modes, keys, screen);
  if (screen) {
    platform::write_out(kEnterScreen);
    session.screen = true;
  }
  return keys_ok;
}

void leave_terminal(TerminalSession& session) {
  if (session.screen) {
    platform::write_out(kLeaveScreen);
    session.screen = false;
  }
  platform::restore_terminal_modes(session.modes);
}

std::string redraw_text(const std::string& panel, int rows) {
  // Overwriting in place, each line cleared after its text, keeps a redraw
  // from flickering the way a clear of the whole screen would.
  std::string out = "\x1b[H";
  std::size_t start = 0;
  int drawn = 0;
  while (start < panel.size() && (rows <= 0 || drawn < rows)) {
    std::size_t end = panel.find('\n', start);
    if (end == std::string::npos) end = panel.size();
    if (drawn > 0) out += "\r\n";
    out.append(panel, start, end - start);
    out += "\x1b[K";
    ++drawn;
    start = end + 1;
  }
  out += "\x1b[J";
  return out;
}

}  // namespace printdesk
