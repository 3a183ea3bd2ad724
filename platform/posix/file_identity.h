// Within the POSIX family's own files: which file a stat describes, as the
// seam's headers give it.
#pragma once

#include <sys/stat.h>

#include "platform/paths.h"

namespace printdesk::platform {

inline FolderIdentity identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace printdesk::platform
