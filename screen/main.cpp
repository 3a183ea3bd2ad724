// printdesk_screen: a terminal display of the status file that printdesk
// keeps in its working folder, or that status as a web page (--web). It
// only reads that file.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/paths.h"
#include "screen/details_read.h"
#include "screen/folder_name.h"
#include "screen/live.h"
#include "screen/options.h"
#include "screen/panel.h"
#include "screen/status_read.h"
#include "screen/watch.h"
#include "screen/web/run.h"

#ifndef PRINTDESK_VERSION
#define PRINTDESK_VERSION "unknown"
#endif

namespace printdesk {
namespace {

constexpr const char kName[] = "printdesk_screen";

int complain(const std::string& what, int status) {
  platform::write_err(std::string(kName) + ": " + what + "\n");
  return status;
}

std::string current_folder() {
  std::string here;
  return platform::current_folder(&here) ? here : "";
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
  if (platform::is_absolute_path(given)) return given;
  std::string here = current_folder();
  if (here.empty()) return given.empty() ? "." : given;
  if (given.empty() || given == ".") return here;
  return here + "/" + given;
}

int run(const std::vector<std::string>& args) {
  Options options = parse_options(args);
  switch (options.action) {
    case Action::kHelp:
      return platform::write_out(usage_text()) ? 0 : 1;
    case Action::kVersion:
      return platform::write_out(std::string(kName) + " " PRINTDESK_VERSION "\n") ? 0 : 1;
    case Action::kBadUsage:
      return complain(options.error + "\nTry '" + kName + " --help' for more.", 2);
    case Action::kOnce:
    case Action::kWatch:
    case Action::kWeb:
      break;
  }

  std::string folder = read_folder(options.folder);
  std::string shown = shown_folder(options.folder);
  platform::PathLookup named = platform::look_up_path(folder);
  switch (named.kind) {
    case platform::PathKind::kFolder:
      break;
    case platform::PathKind::kNotFolder:
      return complain("cannot watch " + shown + ": not a folder", 1);
    case platform::PathKind::kMissing:
    case platform::PathKind::kUnreachable:
      return complain("cannot watch " + shown + ": " + named.reason, 1);
  }

  // The panel names the folder by its full name, whatever was typed.
  std::string panel_folder = full_folder_name(folder);
  if (options.action == Action::kOnce) {
    PanelWatch watch;
    start_watch(watch, folder, true);
    Presence printdesk = check_presence(watch);
    PanelReading reading = read_panel_status(folder);
    const DetailedStatus* details = reading.details ? &*reading.details : nullptr;
    if (!platform::write_out(
            render_panel(reading.status, details, printdesk, panel_folder, PanelStyle{}))) {
      return 1;
    }
    return reading.status.kind == StatusKind::kOk ? 0 : 1;
  }
  if (options.action == Action::kWeb) return run_web(folder, shown, options.web, options.poll);
  return run_live(folder, panel_folder, options.poll);
}

}  // namespace
}  // namespace printdesk

int main(int argc, char** argv) {
  return printdesk::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
