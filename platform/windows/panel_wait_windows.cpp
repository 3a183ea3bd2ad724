/*
 * Blocks until a signal, a folder notice or console input is ready, or the time runs out. The
 * handles present are packed into one array, each slot noted as it is filled, and the outcome
 * comes back as flags, of which several can be set at once. Signals, notices and keys are only
 * reported here; next_panel_signal, take_notices and read_keys take them.
 */
#include <windows.h>

#include "platform/panel_wait.h"
#include "platform/windows/panel_sources_windows.h"

namespace printdesk::platform {

PanelWake wait_for_panel(PanelSignals& signals, const FolderWatch& watch, bool keys,
                         int timeout_ms) {
  HANDLE waits[3];
  DWORD count = 0;
  HANDLE signal = signal_event(signals);
  DWORD signal_slot = count;
  if (signal != nullptr) waits[count++] = signal;
  HANDLE notices = notice_handle(watch);
  DWORD notice_slot = count;
  if (notices != nullptr) waits[count++] = notices;
  DWORD key_slot = count;
  if (keys) waits[count++] = GetStdHandle(STD_INPUT_HANDLE);

  PanelWake wake;
  DWORD limit = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  // WaitForMultipleObjects refuses a count of zero, so with nothing to wait on a plain sleep
  // stands in and counts as a timeout.
  DWORD ready = count == 0 ? (Sleep(limit), WAIT_TIMEOUT)
                           : WaitForMultipleObjects(count, waits, FALSE, limit);
  if (ready == WAIT_TIMEOUT) {
    wake.timed_out = true;
    return wake;
  }
  if (ready == WAIT_FAILED || ready >= WAIT_OBJECT_0 + count) {
    wake.failed = true;
    return wake;
  }
  // The first one ready is told; the others are looked at without waiting.
  auto ready_now = [&](DWORD slot) {
    return slot == ready - WAIT_OBJECT_0 || WaitForSingleObject(waits[slot], 0) == WAIT_OBJECT_0;
  };
  wake.signal = signal != nullptr && ready_now(signal_slot);
  wake.notice = notices != nullptr && ready_now(notice_slot);
  wake.keys = keys && ready_now(key_slot);
  return wake;
}

}  // namespace printdesk::platform
