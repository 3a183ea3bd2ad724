#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/posix/file_identity.h"

namespace printdesk::platform {

bool current_folder(std::string* path) {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  *path = here;
  return true;
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

PathLookup look_up_path(const std::string& path) {
  PathLookup lookup;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    int failure = errno;
    lookup.kind = failure == ENOENT || failure == ENOTDIR ? PathKind::missing
                                                          : PathKind::unreachable;
    lookup.reason = std::strerror(failure);
    return lookup;
  }
  if (!S_ISDIR(info.st_mode)) {
    lookup.kind = PathKind::not_folder;
    return lookup;
  }
  lookup.kind = PathKind::folder;
  lookup.identity = identity_of(info);
  return lookup;
}

}  // namespace printdesk::platform
