#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/panel_wait.h"
#include "platform/posix/wait_sources.h"

namespace printdesk::platform {

PanelWake wait_for_panel(PanelSignals& signals, const FolderWatch& watch, bool keys,
                         int timeout_ms) {
  pollfd waits[3];
  nfds_t count = 0;
  waits[count++] = {signal_descriptor(signals), POLLIN, 0};
  int notices = notice_descriptor(watch);
  nfds_t notice_slot = count;
  if (notices >= 0) waits[count++] = {notices, POLLIN, 0};
  nfds_t key_slot = count;
  if (keys) waits[count++] = {STDIN_FILENO, POLLIN, 0};

  PanelWake wake;
  int ready = ::poll(waits, count, timeout_ms < 0 ? -1 : timeout_ms);
  if (ready < 0) {
    // A signal caught by a handler cuts the wait short; it is in the pipe.
    wake.failed = errno != EINTR;
    return wake;
  }
  if (ready == 0) {
    wake.timed_out = true;
    return wake;
  }
  wake.signal = (waits[0].revents & POLLIN) != 0;
  // A hang-up or an error counts too: the read that follows tells of it.
  wake.notice = notices >= 0 && waits[notice_slot].revents != 0;
  wake.keys = keys && waits[key_slot].revents != 0;
  return wake;
}

}  // namespace printdesk::platform
