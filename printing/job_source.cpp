#include "printing/job_source.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

// Whether path names something below folder (both full names, links
// resolved).
bool inside(const std::string& folder, const std::string& path) {
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

UniqueFd open_confined_regular_file(const std::string& name) {
  // An O_PATH descriptor resolves the name, links and all, without opening
  // the file itself: no FIFO blocks and no device acts on it. Only once it is
  // known to be a regular file inside the folder is that same file (not the
  // name again, which may have changed since) opened for reading.
  UniqueFd found = platform::open_file(name.c_str(), O_PATH | O_CLOEXEC);
  if (!found.valid()) return found;
  struct stat resolved {};
  std::string folder;
  std::string where;
  if (platform::stat_file(found.fd, &resolved) != 0 || !S_ISREG(resolved.st_mode) ||
      !platform::folder_path(&folder) || !platform::descriptor_path(found.fd, &where) ||
      !inside(folder, where)) {
    return UniqueFd();
  }
  char same_file[64];
  std::snprintf(same_file, sizeof same_file, "/proc/self/fd/%d", found.fd);
  UniqueFd file =
      platform::open_file(same_file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (!file.valid() || platform::stat_file(file.fd, &opened) != 0 ||
      opened.st_dev != resolved.st_dev || opened.st_ino != resolved.st_ino) {
    return UniqueFd();
  }
  return file;
}
