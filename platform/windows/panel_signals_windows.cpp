// The panel's signals on Windows are the console's control events: Ctrl-C,
// Ctrl-Break, closing the console, logging off and shutting down all mean
// leave. A resized console comes as an event of the console's input, which
// the keys' reader queues here (terminal_windows.cpp). Windows has no
// Ctrl-Z suspend. The handler runs on a thread of the system's; it queues
// the signal, and for the events after which the system ends the process as
// soon as the handler returns, it waits there while the panel gives the
// console back and ends.
#include <windows.h>

#include <deque>
#include <mutex>

#include "platform/panel_signals.h"
#include "platform/windows/panel_sources_windows.h"

namespace printdesk::platform {
namespace {

std::mutex queue_lock;
std::deque<PanelSignal> queued;
HANDLE arrived = nullptr;  // manual reset: set while queued holds one

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      queue_panel_signal(PanelSignal::kLeave);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      queue_panel_signal(PanelSignal::kLeave);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

struct PanelSignals::Source {};

PanelSignals::PanelSignals() = default;
PanelSignals::~PanelSignals() = default;

void queue_panel_signal(PanelSignal signal) {
  std::lock_guard<std::mutex> hold(queue_lock);
  queued.push_back(signal);
  if (arrived != nullptr) SetEvent(arrived);
}

bool take_panel_signals(PanelSignals& signals) {
  if (arrived == nullptr) arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (arrived == nullptr) return false;
  // Without a console there are no events, and nothing to fail.
  SetConsoleCtrlHandler(on_console_event, TRUE);
  signals.source = std::make_unique<PanelSignals::Source>();
  return true;
}

PanelSignal next_panel_signal(PanelSignals& signals) {
  if (!signals.source) return PanelSignal::kNone;
  std::lock_guard<std::mutex> hold(queue_lock);
  if (queued.empty()) {
    ResetEvent(arrived);
    return PanelSignal::kNone;
  }
  PanelSignal next = queued.front();
  queued.pop_front();
  if (queued.empty()) ResetEvent(arrived);
  return next;
}

// Never asked for: Windows sends the panel no suspend.
void suspend_self() {}

HANDLE signal_event(const PanelSignals& signals) { return signals.source ? arrived : nullptr; }

}  // namespace printdesk::platform
