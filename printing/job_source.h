// Opening a job's text file without trusting the name: a job is a regular
// file reached inside the working folder. A link is followed only to a
// regular file inside the folder; a link out of it, a FIFO, a device, a
// socket, a folder or a dangling link opens nothing, and nothing is ever
// opened for reading that could block or act on open (a FIFO, a terminal).
#pragma once

#include <string>

#include "platform/unique_fd.h"
#include "state/printer_state.h"

// The named entry of the working folder, open for reading; invalid (as for a
// missing file) when it is not a regular file inside the folder.
UniqueFd open_confined_regular_file(const std::string& name) EXCLUDES(printer_state_lock);
