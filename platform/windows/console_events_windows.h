// The console's control events that end printdesk on Windows, reported by
// the POSIX number of the signal that means the same (platform/process.h):
//   Ctrl-C                        2 (SIGINT),  exit status 130
//   Ctrl-Break                    15 (SIGTERM), exit status 143: it is what
//                                 one program sends another to end it
//                                 (GenerateConsoleCtrlEvent), as kill does
//   closing the console window    1 (SIGHUP),  exit status 129
//   logging off, shutting down    15 (SIGTERM), exit status 143
#pragma once

#include <windows.h>

#include "platform/process.h"

namespace printdesk::platform {

// 0 for an event that is not one of them.
inline int end_signal_of_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return kInterruptSignal;
    case CTRL_CLOSE_EVENT:
      return kHangUpSignal;
    case CTRL_BREAK_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return kTerminateSignal;
    default:
      return 0;
  }
}

}  // namespace printdesk::platform
