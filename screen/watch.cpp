#include "screen/watch.h"

#include "state/status_format.h"

namespace printdesk {

void start_watch(PanelWatch& watch, const std::string& folder, bool poll_only) {
  watch.folder = folder;
  platform::start_watch(watch.notices, folder, kStatusFileName, poll_only);
}

int wait_ms(const PanelWatch& watch) { return platform::watching(watch.notices) ? -1 : kPollMs; }

Presence check_presence(PanelWatch& watch) {
  platform::check_watched_folder(watch.notices);
  switch (platform::ask_folder_claim(watch.claim, watch.folder)) {
    case platform::FolderClaim::held:
      return Presence::running;
    case platform::FolderClaim::free:
    case platform::FolderClaim::no_folder:
      return Presence::absent;
    case platform::FolderClaim::cannot_tell:
      break;
  }
  return Presence::unknown;
}

}  // namespace printdesk
