// printdesk_screen --web: the status page served until Ctrl-C or a TERM
// (or a hang-up), following the folder the way the live panel does and
// handing each new state to the server. Where the build has no web page,
// it says so. Its thread reads the folder holding no lock and takes the
// board's (screen/web/board.h) only to publish.
#pragma once

#include <string>
#include <vector>

#include "screen/options.h"

namespace printdesk {

// folder is read, shown is how the page names it; web_hosts are the names
// given with --web-host. Returns the exit status.
int run_web(const std::string& folder, const std::string& shown, const WebAddress& address,
            const std::vector<std::string>& web_hosts, bool poll_only);

}  // namespace printdesk
