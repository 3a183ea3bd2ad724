// Names of folders as the system gives them: the current folder's full name,
// whether a name is absolute, and what a name means now: a folder, and which
// one, or why it means none. current_folder, program_folder and
// look_up_path ask the file system, so none of them is called holding a lock
// (the printer-state lock among them).
#pragma once

#include <cstdint>
#include <string>

namespace printdesk::platform {

// The full name of the current folder; false when it cannot be told.
bool current_folder(std::string* path);

// The full name of the folder the running program was started from, links
// resolved (argv0 is main's argv[0], for where the system cannot tell it
// otherwise); false when it cannot be told.
bool program_folder(const char* argv0, std::string* folder);

// Whether path names the same thing whatever the current folder is.
bool is_absolute_path(const std::string& path);

// Which folder a name means: one folder has one identity under any of its
// names, and a folder removed and made anew has another.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

enum class PathKind {
  kFolder,
  kNotFolder,    // something else has the name
  kMissing,      // nothing has it, or a part of the path is no folder
  kUnreachable,  // it cannot be looked at (a folder on the way that may not be searched)
};

struct PathLookup {
  PathKind kind = PathKind::kMissing;
  FolderIdentity identity;  // when kind is kFolder
  std::string reason;       // the system's words, when kMissing or kUnreachable
};

// What path means now, through links as any use of the name goes.
PathLookup look_up_path(const std::string& path);

}  // namespace printdesk::platform
