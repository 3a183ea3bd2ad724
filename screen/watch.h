// Knowing when the status file may have changed. printdesk replaces the file
// by renaming a new one over it, so the folder is watched, not the file.
// Where change notices cannot be had (no inotify, --poll, a folder that went
// away) the file is looked at every kPollMs instead.
#pragma once

#include <string>

#include "platform/unique_fd.h"

inline constexpr int kPollMs = 100;

struct FolderWatch {
  std::string folder;
  UniqueFd notices;  // inotify; invalid when polling only
  int watch = -1;    // the folder's watch; -1 while it is not watched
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
