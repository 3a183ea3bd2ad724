// The watched folder: knowing when the status file may have changed, and
// whether printdesk runs there. printdesk replaces the file by renaming a new
// one over it, so the folder is watched, not the file. Where change notices
// cannot be had (no inotify, --poll, a folder that went away) the file is
// looked at every kPollMs instead.
//
// printdesk holds an exclusive flock on its folder for as long as it runs,
// and the kernel drops it when printdesk ends, however it ends. The panel
// asks with a shared, non-blocking flock on one descriptor of the folder kept
// open, so it never keeps a printdesk from its lock for longer than the
// asking, and never disturbs another panel.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"
#include "screen/status_read.h"

inline constexpr int kPollMs = 100;

// How often the lock and the folder's name are looked at besides each look
// at the file: printdesk's start and end are announced by nothing, and a
// watched folder removed while something still holds it open (the panel's
// working folder) only once the last holder lets it go. Well under a
// second, so either shows within one.
inline constexpr int kCheckMs = 500;

struct FolderWatch {
  std::string folder;
  UniqueFd notices;  // inotify; invalid when polling only
  int watch = -1;    // the folder's watch; -1 while it is not watched
  dev_t watched_device = 0;  // the folder watched, while watch is set
  ino_t watched_inode = 0;
  // The folder itself, for asking about the lock, kept open between looks.
  UniqueFd handle;
  dev_t device = 0;
  ino_t inode = 0;
};

// Starts watching folder, or only polling it when poll_only is set or
// notices are not available.
void start_watch(FolderWatch& watch, const std::string& folder, bool poll_only);

// The descriptor to wait on for notices, -1 when there is none.
int notice_fd(const FolderWatch& watch);

// How long to wait before looking at the file anyway: -1 (never) while the
// folder is watched, kPollMs otherwise.
int wait_ms(const FolderWatch& watch);

// Reads the waiting notices; true when one is about the status file or the
// folder itself (which then stops being watched).
bool take_notices(FolderWatch& watch);

// While the folder is not watched, tries again (a folder removed and made
// anew); true when it is watched now.
bool rewatch(FolderWatch& watch);

// Whether printdesk holds its lock on the folder now named watch.folder;
// absent when there is no such folder, unknown when the folder cannot be
// opened or its filesystem has no such locks. A watch on a folder that the
// name no longer means is given up here.
Presence check_presence(FolderWatch& watch);
