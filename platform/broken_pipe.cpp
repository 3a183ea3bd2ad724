/*
 * Sets SIGPIPE to ignored for the whole process, with no flags and an empty mask.
 */
#include "platform/broken_pipe.h"

#include <signal.h>

namespace platform {

void ignore_broken_pipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
