// The status file is looked at without following it (lstat) and opened
// only when it is a regular file: without following a link, without
// blocking, and read only when the file opened is the one looked at. So a
// device or a FIFO put in its place is never opened. printdesk puts the
// file in place by a rename, so a link there is none of its doing: one to
// a regular file of the same folder is followed as a job's source is
// (platform/posix/folder_walk.h) and read, one out of it is not.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/config.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/folder_walk.h"
#include "platform/status_file_read.h"

namespace printdesk::platform {
namespace {

FileReadKind kind_for(int error) {
  return error == ENOENT || error == ENOTDIR ? FileReadKind::kMissing : FileReadKind::kUnreadable;
}

// How many times the file is looked at anew when another file took its name
// between its look and its open: printdesk's own rewrite may land there,
// and it renames a new file in a few times a second at most.
constexpr int kLooks = 3;

// A link in the status file's place, followed the safe way from its folder
// (the path's folders are the caller's, and are followed as given): *found
// the regular file it leads to, or false with *kind saying why not.
bool follow_link(const std::string& path, WalkFound* found, FileReadKind* kind) {
  std::string::size_type slash = path.rfind('/');
  std::string folder_name = slash == std::string::npos ? "." : path.substr(0, slash);
  if (folder_name.empty()) folder_name.assign(1, '/');  // a file of "/" itself
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Descriptor folder(
      ::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!folder.valid()) {
    *kind = kind_for(errno);
    return false;
  }
  *found = walk_in_folder(folder.get(), name);
  switch (found->end) {
    case WalkEnd::kFound:
      return true;
    case WalkEnd::kMissing:
      *kind = FileReadKind::kMissing;
      return false;
    case WalkEnd::kFailed:
      *kind = kind_for(found->error);
      return false;
    case WalkEnd::kOutside:
    case WalkEnd::kChanged:
      break;
  }
  *kind = FileReadKind::kUnreadable;
  return false;
}

// The status file open for reading (-1 when not) and *info of it; *kind
// says why not.
int open_status_file(const std::string& path, struct stat* info, FileReadKind* kind) {
  for (int look = 0; look < kLooks; ++look) {
    struct stat looked {};
    if (::lstat(path.c_str(), &looked) != 0) {
      *kind = kind_for(errno);
      return -1;
    }
    WalkFound found;
    if (S_ISLNK(looked.st_mode)) {
      if (!follow_link(path, &found, kind)) return -1;
      looked = found.look;
    }
    *kind = FileReadKind::kUnreadable;
    if (!S_ISREG(looked.st_mode)) return -1;
    Descriptor file(found.folder.valid() ? open_looked_at(found)
                                         : ::open(path.c_str(), kOpenLookedAt));
    if (!file.valid()) {
      if (errno == ENOENT) *kind = FileReadKind::kMissing;
      return -1;
    }
    if (::fstat(file.get(), info) != 0 || !S_ISREG(info->st_mode)) return -1;
    if (same_file(*info, looked)) return file.release();
  }
  return -1;
}

}  // namespace

FileRead read_small_file(const std::string& path, std::size_t limit) {
  FileRead read;
  struct stat info {};
  Descriptor file(open_status_file(path, &info, &read.kind));
  if (!file.valid()) return read;

  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return read;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > limit) return read;
  }
  read.kind = FileReadKind::kOk;
  read.text = std::move(text);
  // Of the file read, not of whatever the name may point to by now.
  read.modified = info.st_mtime;
  if (PRINTDESK_HAVE_ST_MTIM) read.modified_ms = file_identity_of(info).modified_ns / 1000000;
  return read;
}

}  // namespace printdesk::platform
