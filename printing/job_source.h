// Opening a job's text file without trusting the name: a job is a regular
// file reached inside the working folder, with no other name (a hard link
// could name a file outside it). A link is followed only to a regular file
// inside the folder; a path, a link out of it, a FIFO, a device, a socket or
// a folder opens nothing, and nothing is ever opened that could block or
// act on being opened (platform/files.h).
#pragma once

#include <string>

#include "platform/files.h"
#include "state/printer.h"

namespace printdesk {

// The named job's file, open for reading; invalid when it is missing or not
// a job's file of the folder. Tells nothing.
platform::File open_job_file(const std::string& name);

// The same for the worker, which prints the job: when the file does not
// open for any cause but a missing file, one line on standard error says
// why (the console's message is the caller's), and *refusal (when given)
// holds that line; it is left empty for a missing file.
platform::File open_job_file_to_print(Printer& printer, const std::string& name,
                                      std::string* refusal = nullptr) EXCLUDES(printer.lock);

}  // namespace printdesk
