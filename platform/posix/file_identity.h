// Within the POSIX family's own files: which file a stat describes, and in
// what state, as the seam's headers give it.
#pragma once

#include <sys/stat.h>

#include "platform/config.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace printdesk::platform {

inline FolderIdentity folder_identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

inline FileIdentity file_identity_of(const struct stat& info) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<long long>(info.st_size);
#if PRINTDESK_HAVE_ST_MTIM
  identity.modified_ns = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
#else
  identity.modified_ns = static_cast<long long>(info.st_mtime) * 1000000000LL;
#endif
  return identity;
}

}  // namespace printdesk::platform
