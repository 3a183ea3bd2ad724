// Within the Windows family's own files: what the panel's wait waits on,
// each kept by the file of its own concern, so the wait is one
// WaitForMultipleObjects.
#pragma once

#include <windows.h>

#include "platform/folder_watch.h"
#include "platform/panel_signals.h"

namespace printdesk::platform {

// Signalled while a signal is waiting (panel_signals_windows.cpp).
HANDLE signal_event(const PanelSignals& signals);

// Queues a signal for next_panel_signal: the console's control handler does
// for leaving, the keys' reader for a resized console.
void queue_panel_signal(PanelSignal signal);

// Signalled when the folder changed; nullptr while not watching
// (folder_watch_windows.cpp).
HANDLE notice_handle(const FolderWatch& watch);

}  // namespace printdesk::platform
