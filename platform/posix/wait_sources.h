// Within the POSIX family's own files: the descriptors the panel's wait
// polls, each kept by the file of its own concern (signalfd or a self-pipe,
// inotify or none), so the wait is one poll whichever were built.
#pragma once

#include "platform/folder_watch.h"
#include "platform/panel_signals.h"

namespace printdesk::platform {

// Readable when a signal is waiting.
int signal_descriptor(const PanelSignals& signals);

// Readable when notices are waiting; -1 while not watching.
int notice_descriptor(const FolderWatch& watch);

}  // namespace printdesk::platform
