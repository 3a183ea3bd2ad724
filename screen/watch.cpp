#include "screen/watch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A finished write in place, a rename over the file or away from it, a
// removal, a change of mode. A bare creation is left out: the file is empty
// then, and its first write follows.
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF;

void drop_watch(FolderWatch& watch) {
  if (watch.watch >= 0) ::inotify_rm_watch(watch.notices.fd, watch.watch);
  watch.watch = -1;
}

void add_watch(FolderWatch& watch) {
  watch.watch = ::inotify_add_watch(watch.notices.fd, watch.folder.c_str(),
                                    kFileEvents | kFolderEvents | IN_ONLYDIR);
  if (watch.watch < 0) return;
  // Which folder is watched, so that a later look at the name can tell
  // whether it still means that one.
  struct stat named {};
  if (::stat(watch.folder.c_str(), &named) != 0) {
    drop_watch(watch);
    return;
  }
  watch.watched_device = named.st_dev;
  watch.watched_inode = named.st_ino;
}

// The descriptor of the folder now named, opened anew only when the name
// has come to mean another folder: 0, or why there is none to be had.
int hold_folder(FolderWatch& watch) {
  struct stat named {};
  if (::stat(watch.folder.c_str(), &named) != 0) {
    int failure = errno;
    drop_watch(watch);
    watch.handle.reset();
    return failure;
  }
  // A folder removed while it is held open (as the panel's working folder,
  // or by the handle below) is announced only once the last holder lets it
  // go, so the name is checked against the watched folder here.
  if (watch.watch >= 0 &&
      (named.st_dev != watch.watched_device || named.st_ino != watch.watched_inode)) {
    drop_watch(watch);
  }
  if (!S_ISDIR(named.st_mode)) {
    watch.handle.reset();
    return ENOTDIR;
  }
  if (watch.handle.valid() && named.st_dev == watch.device && named.st_ino == watch.inode) {
    return 0;
  }
  // O_DIRECTORY: whatever took the name meanwhile, only a folder is opened,
  // so nothing can block here.
  UniqueFd handle(
      ::open(watch.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat opened {};
  if (!handle.valid() || ::fstat(handle.fd, &opened) != 0) {
    int failure = errno;
    watch.handle.reset();
    return failure;
  }
  watch.handle = std::move(handle);
  watch.device = opened.st_dev;
  watch.inode = opened.st_ino;
  return 0;
}

}  // namespace

void start_watch(FolderWatch& watch, const std::string& folder, bool poll_only) {
  watch.folder = folder;
  watch.watch = -1;
  watch.notices.reset();
  watch.handle.reset();
  if (poll_only) return;
  watch.notices = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (watch.notices.valid()) add_watch(watch);
}

int notice_fd(const FolderWatch& watch) { return watch.notices.fd; }

int wait_ms(const FolderWatch& watch) { return watch.watch >= 0 ? -1 : kPollMs; }

bool take_notices(FolderWatch& watch) {
  alignas(inotify_event) char buffer[8192];
  bool relevant = false;
  for (;;) {
    ssize_t got = ::read(watch.notices.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        relevant = true;
        continue;
      }
      // Notices of a watch given up earlier still come in; they say nothing.
      if (event.wd != watch.watch || watch.watch < 0) continue;
      if (event.mask & (kFolderEvents | IN_IGNORED)) {
        // Moved away or removed: the path names another folder or none now.
        if (event.mask & IN_IGNORED) watch.watch = -1;
        drop_watch(watch);
        relevant = true;
      } else if (event.len > 0 && std::strcmp(name, kStatusFileName) == 0) {
        relevant = true;
      }
    }
  }
  return relevant;
}

bool rewatch(FolderWatch& watch) {
  if (watch.watch >= 0) return true;
  if (!watch.notices.valid()) return false;
  add_watch(watch);
  return watch.watch >= 0;
}

Presence check_presence(FolderWatch& watch) {
  int failure = hold_folder(watch);
  if (failure != 0) {
    return failure == ENOENT || failure == ENOTDIR ? Presence::absent : Presence::unknown;
  }
  for (;;) {
    if (::flock(watch.handle.fd, LOCK_SH | LOCK_NB) == 0) {
      ::flock(watch.handle.fd, LOCK_UN);
      return Presence::absent;
    }
    if (errno == EWOULDBLOCK) return Presence::running;
    if (errno != EINTR) return Presence::unknown;
  }
}
