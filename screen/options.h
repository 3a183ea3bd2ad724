// The command line: a folder to watch, --once for one snapshot, --poll for
// folders whose changes are not announced (network filesystems), --web for
// the status page served over HTTP (with --web-host for each further name
// it is reached by), and the usual --help and --version.
// Text only: no lock, nothing outside touched.
#pragma once

#include <string>
#include <vector>

namespace printdesk {

enum class Action { kWatch, kOnce, kWeb, kHelp, kVersion, kBadUsage };

// Where --web listens: 127.0.0.1 unless an address is given. An IPv6
// address is given in brackets ([::1]:8631) and kept without them.
struct WebAddress {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port, the one chosen is told
};

struct Options {
  Action action = Action::kWatch;
  std::string folder;  // empty: the current folder
  bool poll = false;
  WebAddress web;      // for kWeb
  std::vector<std::string> web_hosts;  // for kWeb: names from --web-host, as given
  std::string error;  // for kBadUsage: what was wrong
};

// [ADDRESS:]PORT as --web takes it; false, with why in *error, when it is
// not one.
bool parse_web_address(const std::string& text, WebAddress* address, std::string* error);

// address with port as a URL names them: HOST:PORT, [IPV6]:PORT.
std::string address_text(const WebAddress& address, int port);

Options parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace printdesk
