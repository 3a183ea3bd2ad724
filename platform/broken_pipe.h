// Standard output may be a pipe whose reader goes away while jobs print. A
// write to it would then raise SIGPIPE, whose default ends the process: the
// job being printed would be cut off (with an output that may end on a page
// stamp and so look whole) and the queued jobs lost. With SIGPIPE ignored
// such a write only fails with EPIPE; the console's messages are written
// without checking, so printing goes on and the exit status is unchanged.
// Both programs call this first thing in main, before any thread starts.
#pragma once

namespace platform {

void ignore_broken_pipe();

}  // namespace platform
