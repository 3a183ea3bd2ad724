// The live display: the panel redrawn whenever the status file changes,
// until q, Ctrl-C or a signal to leave. On a terminal it draws in place on
// the alternate screen; into a pipe or file it writes each new snapshot as
// plain text, followed by an empty line. All on the calling thread, with
// no lock.
#pragma once

#include <string>

namespace printdesk {

// folder is read, shown is how the panel names it. Returns the exit status.
int run_live(const std::string& folder, const std::string& shown, bool poll_only);

}  // namespace printdesk
