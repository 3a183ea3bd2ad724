// The panel's one wait: until one of its signals comes, a change notice of
// its folder, a key on its terminal, or the time runs out, whichever is
// first; it says which of them are there to be taken. It waits, so it is
// never called holding a lock.
#pragma once

#include "platform/folder_watch.h"
#include "platform/panel_signals.h"

namespace printdesk::platform {

// Nothing set but failed or timed_out: the wait was cut short and may be
// made again.
struct PanelWake {
  bool failed = false;     // the wait itself failed: waiting again is no use
  bool timed_out = false;  // nothing came within the time
  bool signal = false;     // next_panel_signal has one
  bool notice = false;     // take_notices has some
  bool keys = false;       // read_keys has some, or will say the terminal is gone
};

// Notices are waited for while watch is watching, keys when keys is set;
// timeout_ms below 0 waits without a limit.
PanelWake wait_for_panel(PanelSignals& signals, const FolderWatch& watch, bool keys,
                         int timeout_ms);

}  // namespace printdesk::platform
