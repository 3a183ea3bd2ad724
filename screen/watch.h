// The watched folder: knowing when the status file may have changed, and
// whether printdesk runs there. Where change notices cannot be had (none on
// this system, --poll, a folder that went away) the file is looked at every
// kPollMs instead. The panel and the status page follow a folder the same
// way, through a FolderFollow, on the one thread that follows it; it looks
// at the folder, so never holding a lock (the status page's board's among
// them).
#pragma once

#include <string>

#include "platform/folder_presence.h"
#include "platform/folder_watch.h"
#include "screen/status_read.h"

namespace printdesk {

inline constexpr int kPollMs = 100;

// How often the lock and the folder's name are looked at besides each look
// at the file: printdesk's start and end are announced by nothing, and a
// watched folder removed while something still holds it open (the panel's
// working folder) only once the last holder lets it go. Well under a
// second, so either shows within one.
inline constexpr int kCheckMs = 500;

struct PanelWatch {
  std::string folder;
  platform::FolderWatch notices;
  platform::ClaimProbe claim;
};

// Starts watching folder, or only looking at it when poll_only is set.
void start_watch(PanelWatch& watch, const std::string& folder, bool poll_only);

// How long to wait before looking at the file anyway: -1 (never) while the
// folder is watched, kPollMs otherwise.
int wait_ms(const PanelWatch& watch);

// Whether printdesk holds its lock on the folder now named watch.folder;
// kAbsent when there is no such folder, kUnknown when the folder cannot be
// opened or its filesystem has no such locks. A watch on a folder that the
// name no longer means is given up here.
Presence check_presence(PanelWatch& watch);

// A folder followed as the displays follow it: its watch, what is known of
// printdesk there, and when the lock is due for its next look.
struct FolderFollow {
  PanelWatch watch;
  Presence printdesk = Presence::kUnknown;
  long long check_due_ms = 0;  // on the steady clock
};

// Starts watching (or only looking, with poll_only), then looks at the
// lock: watching starts before the first read and the first look at the
// lock, so no change can fall between.
void start_follow(FolderFollow& follow, const std::string& folder, bool poll_only);

// How long a wait for the folder may last: the watch's own time, or sooner
// for the look at the lock that is due. Never -1.
int follow_timeout_ms(const FolderFollow& follow);

// After a wait that timed out (timed_out) or was woken by change notices
// (notice): takes the notices, looks at the lock when that is due, and
// watches again a folder made anew. True when the file is to be read again,
// as it, or what is known of printdesk, may have changed.
bool follow_wake(FolderFollow& follow, bool timed_out, bool notice);

}  // namespace printdesk
