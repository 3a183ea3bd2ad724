/*
 * Turns the program's arguments into an Options value and a listening address back into text.
 * parse_options goes through the arguments once, from left to right, and two flags carry "the next
 * argument is a value" from one round of its loop to the next. Checks that involve more than one
 * option wait until the loop is over, so options may come in any order. The parsing helpers return
 * false with a message, which parse_options hands on as kBadUsage.
 */
#include "screen/options.h"

#include "cli/command_line.h"

namespace printdesk {

bool parse_web_address(const std::string& text, WebAddress* address, std::string* error) {
  std::string host;
  // Without a bracket or a colon the whole text is the port, so "8631" needs no branch of its own.
  std::string port = text;
  if (!text.empty() && text[0] == '[') {
    std::size_t close = text.find(']');
    // The size is tested before the character after ']' is read. "[::1]" and "[::1]8631" both end
    // here, while "[::1]:" goes on and fails as an empty port.
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      *error = "--web wants [ADDRESS]:PORT for an IPv6 address, got '" + text + "'";
      return false;
    }
    // For "[::1]:8631" close is 4, so the host is the 3 characters from 1, "::1", and the port
    // starts at 6.
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else if (std::size_t colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // The split is at the last colon, so "::1:8631" leaves "::1" as host. Without brackets the
    // last group of an IPv6 address can't be told from a port.
    if (host.find(':') != std::string::npos) {
      *error = "--web wants an IPv6 address in brackets, as [::1]:8631, got '" + text + "'";
      return false;
    }
  }
  int value = 0;
  // Five digits at most keep value at or below 99999, so the sum below can't overflow an int.
  // Leading zeros count too: "00080" is 80, "000080" is refused.
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) {
    if (c < '0' || c > '9') digits = false;
    if (digits) value = value * 10 + (c - '0');
  }
  if (!digits || value > 65535) {
    *error = "--web wants a port from 0 to 65535, got '" + port + "'";
    return false;
  }
  // Catches ":8631" and "[]:8631". An empty host is right only for a bare port.
  if (text.find_first_of("[:") != std::string::npos && host.empty()) {
    *error = "--web wants an address before ':', got '" + text + "'";
    return false;
  }
  if (!host.empty()) address->host = host;
  address->port = value;
  return true;
}

// Takes the port apart from address, whose own port may be 0 for "any free one". A colon in the
// host marks it as IPv6: "::1" with 8631 gives "[::1]:8631".
std::string address_text(const WebAddress& address, int port) {
  bool brackets = address.host.find(':') != std::string::npos;
  std::string text;
  if (brackets) text.push_back('[');
  text.append(address.host);
  if (brackets) text.push_back(']');
  text.push_back(':');
  text.append(std::to_string(port));
  return text;
}

namespace {

// A host name (letters, digits, '-' and '.') or an address (an IPv6 one
// may come in brackets, which are dropped); whether the address is one is
// for the server to tell.
bool take_web_host(std::string name, Options* options, std::string* error) {
  // "[]" is too short to be unwrapped and then fails on its brackets below. The colon is let
  // through there for IPv6 addresses.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
  }
  bool fits = !name.empty() && name.size() <= 253 && name.front() != '-' && name.front() != '.';
  for (char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '-' && c != '.' && c != ':') fits = false;
  }
  if (!fits) {
    *error = "--web-host wants a host name or an address, as printer.example, got '" + name + "'";
    return false;
  }
  options->web_hosts.push_back(name);
  return true;
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool once = false;
  bool folder_given = false;
  bool options_over = false;
  bool web = false;
  bool web_wanted = false;  // the next argument is --web's
  bool host_wanted = false;  // the next argument is --web-host's
  // Marks the result as bad usage and returns a copy of it, so a caller can leave in one
  // statement. Fields set by earlier arguments stay set.
  auto bad = [&options](std::string why) {
    options.action = Action::kBadUsage;
    options.error = std::move(why);
    return options;
  };
  for (const std::string& arg : args) {
    // A pending value is taken before the argument is looked at as an option. In "--web --once"
    // the text "--once" is therefore read as an address and refused.
    if (host_wanted) {
      host_wanted = false;
      std::string why;
      if (!take_web_host(arg, &options, &why)) return bad(why);
      continue;
    }
    if (web_wanted) {
      web_wanted = false;
      std::string why;
      if (!parse_web_address(arg, &options.web, &why)) return bad(why);
      continue;
    }
    // A lone "-" counts as a folder, and so does everything after "--".
    if (!options_over && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_over = true;
      } else if (is_help_option(arg)) {
        options.action = Action::kHelp;
        return options;
      } else if (is_version_option(arg)) {
        options.action = Action::kVersion;
        return options;
      } else if (arg == "--once") {
        once = true;
      } else if (arg == "--poll") {
        options.poll = true;
      } else if (arg == "--web") {
        web = true;
        web_wanted = true;
      } else if (arg == "--web-host") {
        host_wanted = true;
      } else if (arg.rfind("--web-host=", 0) == 0) {
        // rfind from position 0 can match only at the start, so it is a prefix test; 11 is the
        // length of "--web-host=", as 6 is that of "--web=".
        std::string why;
        if (!take_web_host(arg.substr(11), &options, &why)) return bad(why);
      } else if (arg.rfind("--web=", 0) == 0) {
        web = true;
        std::string why;
        if (!parse_web_address(arg.substr(6), &options.web, &why)) return bad(why);
      } else {
        return bad("unknown option '" + arg + "'");
      }
      continue;
    }
    if (folder_given) return bad("only one folder can be watched, got '" + arg + "' too");
    options.folder = arg;
    folder_given = true;
  }
  // An empty folder in Options means the current one, so an explicit "" is refused rather than
  // taken for that.
  if (folder_given && options.folder.empty()) return bad("the folder name is empty");
  if (web_wanted) return bad("--web wants [ADDRESS:]PORT, as 8631 or 0.0.0.0:8631");
  if (host_wanted) return bad("--web-host wants a host name or an address, as printer.example");
  if (!web && !options.web_hosts.empty()) return bad("--web-host goes with --web");
  if (web && once) return bad("--web and --once do not go together");
  // --web with --once was refused above, so the order of this choice hides nothing.
  options.action = web ? Action::kWeb : once ? Action::kOnce : Action::kWatch;
  return options;
}

// The default address here is plain text and has to be kept in step with WebAddress.
std::string usage_text() {
  return "Usage: printdesk_screen [--once] [--poll] [FOLDER]\n"
         "       printdesk_screen --web [ADDRESS:]PORT [--web-host NAME]... [--poll] [FOLDER]\n"
         "Shows the status file Screen_Interface.txt that printdesk keeps in\n"
         "FOLDER (default: the current folder): paper and ink, whether it prints,\n"
         "the user at the head of the queue and the next waiting job. The panel\n"
         "is redrawn whenever printdesk rewrites the file; q or Ctrl-C leaves.\n"
         "\n"
         "  --once       print the status once as plain text and exit: status 0\n"
         "               if the file was read, 1 if it is missing or unreadable\n"
         "  --poll       look at the file every 100 ms instead of waiting for the\n"
         "               system to announce changes (for network folders)\n"
         "  --web [ADDRESS:]PORT\n"
         "               serve the status as a web page that follows it live, at\n"
         "               http://ADDRESS:PORT/ (ADDRESS 127.0.0.1 unless given;\n"
         "               PORT 0 for any free one), with /status.json and /events\n"
         "               for scripts, until Ctrl-C; it answers only requests that\n"
         "               name the address they came to (or localhost, on loopback)\n"
         "  --web-host NAME\n"
         "               a further name the page is reached by, as a name of this\n"
         "               machine in the office's DNS (again for more than one)\n"
         + standard_options_help() +
         "\n"
         "Colours are used on a terminal unless NO_COLOR is set.\n";
}

}  // namespace printdesk
