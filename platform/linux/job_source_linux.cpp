// A job's source found with O_PATH, which resolves the name, links and all,
// without opening the file itself: no FIFO blocks and no device acts on it.
// Only once it is known to be a regular file inside the folder is that same
// file (not the name again, which may have changed since) opened for
// reading, through /proc/self/fd.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/pause_point.h"
#include "platform/posix/entry_name.h"
#include "platform/posix/job_source_checks.h"
#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {
namespace {

bool descriptor_path(int fd, std::string* path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = ::readlink(link, target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
  path->assign(target, static_cast<std::size_t>(length));
  return true;
}

bool folder_path(std::string* path) {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  *path = here;
  return true;
}

SourceOpen failed(SourceRefusal refusal, int error = 0) {
  SourceOpen result;
  result.refusal = refusal;
  result.error = error;
  return result;
}

SourceOpen failed_with_errno() {
  int error = errno;
  return failed(error == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed, error);
}

}  // namespace

SourceOpen open_job_source(const std::string& name) {
  if (!is_entry_name(name)) return failed(SourceRefusal::kNotInFolder);
  File found(::open(name.c_str(), O_PATH | O_CLOEXEC));
  if (!found.valid()) return failed_with_errno();
  int found_fd = static_cast<int>(found.handle());
  struct stat resolved {};
  if (::fstat(found_fd, &resolved) != 0) return failed_with_errno();
  if (!S_ISREG(resolved.st_mode)) return failed(SourceRefusal::kNotRegular);
  std::string folder;
  std::string where;
  if (!folder_path(&folder) || !descriptor_path(found_fd, &where)) return failed_with_errno();
  if (!lies_inside(folder, where)) return failed(SourceRefusal::kNotInFolder);
  pause_point(PausePoint::kJobSourceLookedAt);

  char same_file[64];
  std::snprintf(same_file, sizeof same_file, "/proc/self/fd/%d", found_fd);
  File file(::open(same_file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return failed_with_errno();
  SourceOpen result;
  result.refusal = check_opened_source(static_cast<int>(file.handle()), resolved);
  if (result.refusal == SourceRefusal::kNone) result.file = std::move(file);
  return result;
}

}  // namespace printdesk::platform::system_calls
