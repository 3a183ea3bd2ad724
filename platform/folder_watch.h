// Change notices for one file of a folder. The file is replaced by renaming
// a new one over it, so the folder is watched, not the file. Where notices
// cannot be had (the system has none, the caller asked for none, or the
// folder went away) the watch is not watching, and its user looks at the
// file on a timer instead. A watch belongs to the one thread that follows
// the folder; it looks at names in the file system, so it is never used
// holding a lock.
#pragma once

#include <memory>
#include <string>

namespace printdesk::platform {

struct FolderWatch {
  struct Notices;
  std::unique_ptr<Notices> notices;

  FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch();
};

// Starts watching folder for changes of file_name in it; with only_look it
// never watches.
void start_watch(FolderWatch& watch, const std::string& folder, const std::string& file_name,
                 bool only_look);

// Whether notices come now.
bool watching(const FolderWatch& watch);

// Takes the notices that came, never waiting for one; true when one may be
// about the file, or says that the folder itself went away (the watch stops
// watching then).
bool take_notices(FolderWatch& watch);

// A folder removed while something holds it open (as the current folder of
// a process) is announced only once the last holder lets it go. So the name
// is looked at anew here, and the watch given up when it no longer means the
// folder watched.
void check_watched_folder(FolderWatch& watch);

// While not watching, tries again, for a folder made anew under the name;
// true when watching now.
bool rewatch(FolderWatch& watch);

}  // namespace printdesk::platform
