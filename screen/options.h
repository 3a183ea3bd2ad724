// The command line: a folder to watch, --once for one snapshot, --poll for
// folders whose changes are not announced (network filesystems), and the
// usual --help and --version.
#pragma once

#include <string>
#include <vector>

namespace printdesk {

enum class Action { watch, once, help, version, bad_usage };

struct Options {
  Action action = Action::watch;
  std::string folder;  // empty: the current folder
  bool poll = false;
  std::string error;  // for bad_usage: what was wrong
};

Options parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace printdesk
