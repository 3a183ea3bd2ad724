// printdesk_screen: a terminal display of the status file that printdesk
// keeps in its working folder. It only reads that file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "screen/live.h"
#include "screen/options.h"
#include "platform/write_all.h"
#include "screen/panel.h"
#include "screen/status_read.h"
#include "screen/terminal.h"
#include "screen/watch.h"

#ifndef PRINTDESK_VERSION
#define PRINTDESK_VERSION "unknown"
#endif

namespace {

constexpr const char kName[] = "printdesk_screen";

int complain(const std::string& what, int status) {
  write_all(STDERR_FILENO, std::string(kName) + ": " + what + "\n");
  return status;
}

std::string current_folder() {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return "";
  return here;
}

// The folder as the panel names it: as given, or the current folder's
// full name, which says more than ".".
std::string shown_folder(const std::string& given) {
  if (!given.empty()) return given;
  std::string here = current_folder();
  return here.empty() ? "." : here;
}

// The folder as it is read: by its full name, so that a working folder
// removed and made anew is found again, as "." would go on naming the
// removed one.
std::string read_folder(const std::string& given) {
  if (!given.empty() && given[0] == '/') return given;
  std::string here = current_folder();
  if (here.empty()) return given.empty() ? "." : given;
  if (given.empty() || given == ".") return here;
  return here + "/" + given;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options options = parse_options(args);
  switch (options.action) {
    case Action::help:
      return write_all(STDOUT_FILENO, usage_text()) ? 0 : 1;
    case Action::version:
      return write_all(STDOUT_FILENO, std::string(kName) + " " PRINTDESK_VERSION "\n") ? 0 : 1;
    case Action::bad_usage:
      return complain(options.error + "\nTry '" + kName + " --help' for more.", 2);
    case Action::once:
    case Action::watch:
      break;
  }

  std::string folder = read_folder(options.folder);
  std::string shown = shown_folder(options.folder);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return complain("cannot watch " + shown + ": " + std::strerror(errno), 1);
  }
  if (!S_ISDIR(info.st_mode)) return complain("cannot watch " + shown + ": not a folder", 1);

  if (options.action == Action::once) {
    FolderWatch watch;
    start_watch(watch, folder, true);
    Presence printdesk = check_presence(watch);
    StatusReading reading = read_status(folder);
    if (!write_all(STDOUT_FILENO, render_panel(reading, printdesk, shown, PanelStyle{}))) {
      return 1;
    }
    return reading.kind == StatusKind::ok ? 0 : 1;
  }
  return run_live(folder, shown, options.poll);
}
