#include "screen/options.h"

namespace printdesk {

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool once = false;
  bool folder_given = false;
  bool options_over = false;
  auto bad = [&options](std::string why) {
    options.action = Action::bad_usage;
    options.error = std::move(why);
    return options;
  };
  for (const std::string& arg : args) {
    if (!options_over && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_over = true;
      } else if (arg == "--help" || arg == "-h") {
        options.action = Action::help;
        return options;
      } else if (arg == "--version") {
        options.action = Action::version;
        return options;
      } else if (arg == "--once") {
        once = true;
      } else if (arg == "--poll") {
        options.poll = true;
      } else {
        return bad("unknown option '" + arg + "'");
      }
      continue;
    }
    if (folder_given) return bad("only one folder can be watched, got '" + arg + "' too");
    options.folder = arg;
    folder_given = true;
  }
  if (folder_given && options.folder.empty()) return bad("the folder name is empty");
  options.action = once ? Action::once : Action::watch;
  return options;
}

std::string usage_text() {
  return "Usage: printdesk_screen [--once] [--poll] [FOLDER]\n"
         "Shows the status file Screen_Interface.txt that printdesk keeps in\n"
         "FOLDER (default: the current folder): paper and ink, whether it prints,\n"
         "the user at the head of the queue and the next waiting job. The panel\n"
         "is redrawn whenever printdesk rewrites the file; q or Ctrl-C leaves.\n"
         "\n"
         "  --once     print the status once as plain text and exit: status 0 if\n"
         "             the file was read, 1 if it is missing or unreadable\n"
         "  --poll     look at the file every 100 ms instead of waiting for the\n"
         "             system to announce changes (for network folders)\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Colours are used on a terminal unless NO_COLOR is set.\n";
}

}  // namespace printdesk
