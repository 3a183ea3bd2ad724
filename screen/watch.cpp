/*
 * Decides when the status file is to be read again, by change notices where they work and by
 * polling elsewhere. After start_follow, a caller waits for at most follow_timeout_ms and hands
 * the outcome to follow_wake, which brings the known presence and the next deadline up to date and
 * says whether to read.
 */
#include "screen/watch.h"

#include <algorithm>

#include "platform/panel_clock.h"
#include "state/status_format.h"

namespace printdesk {

void start_watch(PanelWatch& watch, const std::string& folder, bool poll_only) {
  watch.folder = folder;
  platform::start_watch(watch.notices, folder, kStatusFileName, poll_only);
}

int wait_ms(const PanelWatch& watch) {
  return platform::watching(watch.notices) ? -1 : platform::panel_interval_ms(kPollMs);
}

Presence check_presence(PanelWatch& watch) {
  platform::check_watched_folder(watch.notices);
  switch (platform::ask_folder_claim(watch.claim, watch.folder)) {
    case platform::ClaimState::kHeld:
      return Presence::kRunning;
    case platform::ClaimState::kFree:
    case platform::ClaimState::kNoFolder:
      return Presence::kAbsent;
    case platform::ClaimState::kCannotTell:
      break;
  }
  return Presence::kUnknown;
}

void start_follow(FolderFollow& follow, const std::string& folder, bool poll_only) {
  start_watch(follow.watch, folder, poll_only);
  follow.printdesk = check_presence(follow.watch);
  follow.check_due_ms = platform::steady_ms() + platform::panel_interval_ms(kCheckMs);
}

int follow_timeout_ms(const FolderFollow& follow) {
  int timeout = wait_ms(follow.watch);
  long long check_ms = platform::panel_interval_ms(kCheckMs);
  long long left_ms = follow.check_due_ms - platform::steady_ms();
  // An overdue look gives 0, no wait at all. With 300 ms left, a polling wait of 100 gives 100,
  // and a wait_ms of -1 gives 300.
  int until = static_cast<int>(std::clamp(left_ms, 0LL, check_ms));
  return timeout < 0 ? until : std::min(timeout, until);
}

bool follow_wake(FolderFollow& follow, bool timed_out, bool notice) {
  PanelWatch& watch = follow.watch;
  bool look = timed_out && !platform::watching(watch.notices);  // a polling tick
  // take_notices stands left of the || so that it is called even when look is already true.
  if (notice) look = platform::take_notices(watch.notices) || look;
  // The lock is looked at along with the file, and every kCheckMs, as
  // nothing announces printdesk's start or end.
  if (look || platform::steady_ms() >= follow.check_due_ms) {
    // check_presence may give the watch up, so its state is kept from before; losing it asks for a
    // read even if the presence is unchanged.
    bool watched = platform::watching(watch.notices);
    Presence now = check_presence(watch);
    if (now != follow.printdesk || (watched && !platform::watching(watch.notices))) look = true;
    follow.printdesk = now;
    follow.check_due_ms = platform::steady_ms() + platform::panel_interval_ms(kCheckMs);
  }
  // Watched again after a folder came back: it may hold a file already.
  if (!platform::watching(watch.notices) && platform::rewatch(watch.notices)) {
    look = true;
    // The earlier answer may date from before the folder was back, so it is asked for again.
    follow.printdesk = check_presence(watch);
  }
  return look;
}

}  // namespace printdesk
