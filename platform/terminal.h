// The terminal the panel draws on and takes keys from: whether there is one,
// its size, the modes it is put in while the panel is up (given back as they
// were), and the keys pressed on it. For the panel's own thread; none of it
// takes a lock or may be called holding one.
#pragma once

#include <memory>
#include <string>

namespace printdesk::platform {

// Whether standard output is a terminal.
bool output_is_terminal();

// Whether standard input is a terminal in whose foreground this process
// runs, so that changing its modes neither stops the process nor disturbs a
// shell.
bool input_is_own_terminal();

struct TerminalSize {
  int columns = 0;  // 0 when unknown
  int rows = 0;
};

// The size of the terminal on standard output.
TerminalSize output_terminal_size();

// What set_terminal_modes changed, given back at the end of its scope.
struct TerminalModes {
  struct Saved;
  std::unique_ptr<Saved> saved;

  TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;
  ~TerminalModes();
};

// keys: standard input gives each key as it is pressed, without echo, and
// the keys that raise signals (Ctrl-C, Ctrl-Z) go on raising them. drawing:
// standard output takes the control sequences the panel draws with (cursor
// moves, colours, the alternate screen). False when the keys cannot be had;
// drawing is set up regardless.
bool set_terminal_modes(TerminalModes& modes, bool keys, bool drawing);

// Gives back what set_terminal_modes changed; harmless to call twice.
void restore_terminal_modes(TerminalModes& modes);

enum class KeysRead { kSome, kNone, kGone };

// The keys pressed since the last read, a few dozen at most, in *keys; kGone
// when the terminal hung up. Only after the wait said keys are there: it
// may wait otherwise.
KeysRead read_keys(std::string* keys);

}  // namespace printdesk::platform
