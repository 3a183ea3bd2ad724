// printdesk_screen: a terminal display of the status file that printdesk
// keeps in its working folder, or that status as a web page (--web). It
// only reads that file.
#include <string>
#include <vector>

#include "cli/command_line.h"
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

namespace printdesk {
namespace {

constexpr const char kName[] = "printdesk_screen";

int complain(const std::string& what, int status) { return complaint(kName, what, status); }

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
  std::string full;
  return platform::full_path(given, &full) ? full : given.empty() ? "." : given;
}

int run(const std::vector<std::string>& args) {
  Options options = parse_options(args);
  switch (options.action) {
    case Action::kHelp:
      return answer(usage_text());
    case Action::kVersion:
      return answer(version_text(kName));
    case Action::kBadUsage:
      return usage_error(kName, options.error);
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
  if (options.action == Action::kWeb) {
    return run_web(folder, shown, options.web, options.web_hosts, options.poll);
  }
  return run_live(folder, panel_folder, options.poll);
}

}  // namespace
}  // namespace printdesk

int main(int argc, char** argv) {
  std::vector<std::string> args = printdesk::platform::program_arguments(argc, argv);
  return printdesk::run(std::vector<std::string>(args.begin() + (argc > 0 ? 1 : 0), args.end()));
}
