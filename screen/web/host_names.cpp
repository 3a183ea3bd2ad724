/*
 * Checks the host a request names against the address its connection came to and the extra names.
 * names_this_server cuts off the port, brings the name to one form through host_name_form and
 * compares it as plain text, so local_address and the extra names must already be in that form. A
 * host that cannot be split or brought to a form is refused.
 */
#include "screen/web/host_names.h"

#include <cctype>

#include "platform/web_socket.h"

namespace printdesk {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Letters, digits, hyphens and dots, as DNS names are written.
bool is_host_name(std::string_view name) {
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') {
    return false;
  }
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0 && c != '-' && c != '.') return false;
  }
  return true;
}

// host's name; false when it is not NAME[:PORT] or [IPV6][:PORT].
bool split_host(std::string_view host, std::string* name) {
  std::string_view rest;
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    *name = std::string(host.substr(1, close - 1));
    rest = host.substr(close + 1);
  } else {
    // An IPv6 address needs its brackets: a bare fe80::1 splits at the first colon into fe80 and
    // ::1, whose second colon fails the digit check below.
    std::size_t colon = host.find(':');
    *name = std::string(host.substr(0, colon));
    rest = colon == std::string_view::npos ? "" : host.substr(colon);
  }
  if (rest.empty()) return true;
  // Six characters are the colon and five digits, as in :65535.
  if (rest.front() != ':' || rest.size() > 6) return false;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string host_name_form(const std::string& name) {
  // Addresses are tried first, as the digits and dots of an IPv4 address would pass for a host
  // name too.
  std::string address = platform::normal_address(name);
  if (!address.empty()) return address;
  return is_host_name(name) ? lower(name) : "";
}

bool names_this_server(std::string_view host, const std::string& local_address,
                       const HostNames& names) {
  std::string name;
  if (!split_host(host, &name) || name.empty()) return false;
  std::string form = host_name_form(name);
  if (form.empty()) return false;
  if (form == local_address) return true;
  if (form == "localhost" && platform::is_loopback_address(local_address)) return true;
  for (const std::string& extra : names.extra) {
    if (form == extra) return true;
  }
  return false;
}

}  // namespace printdesk
