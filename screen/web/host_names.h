// Which names the status page answers to: a request must name, in its Host
// (or its target), the address it came to, or localhost when that address
// is a loopback one, or a name given with --web-host; the port it names is
// its own affair (a forwarded port may differ). A page of another origin
// that reaches the server through a name of its own (DNS rebinding) names
// that other name, and gets nothing. Text only: no lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printdesk {

// The server's own: the port it listens on and the names added with
// --web-host (each a host name in lower case, or an address in its usual
// form).
struct HostNames {
  int port = 0;
  std::vector<std::string> extra;
};

// Whether host (a Host header's value: NAME, NAME:PORT, [IPV6]:PORT) names
// this server for a connection that came to local_address (in its usual
// form).
bool names_this_server(std::string_view host, const std::string& local_address,
                       const HostNames& names);

// A --web-host NAME in the form names_this_server compares: lower case, an
// address in its usual form; "" when it is neither a host name nor an
// address.
std::string host_name_form(const std::string& name);

}  // namespace printdesk
