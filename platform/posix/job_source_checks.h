// What both ways of opening a job's source check the same way.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/files.h"

namespace printdesk::platform {

// Whether path names something below folder (both full names, links
// resolved).
inline bool lies_inside(const std::string& folder, const std::string& path) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// The file opened must be the regular file found (not one put in its name
// since) and have no name but this one: a hard link in the folder could be
// a name of any file of the same filesystem, outside the folder too.
inline SourceRefusal check_opened_source(int fd, const struct stat& found) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_dev != found.st_dev || opened.st_ino != found.st_ino) {
    return SourceRefusal::kNotRegular;
  }
  return opened.st_nlink > 1 ? SourceRefusal::kOtherNames : SourceRefusal::kNone;
}

}  // namespace printdesk::platform
