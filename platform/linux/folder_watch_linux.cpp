// Change notices from inotify: one watch on the folder, for the events that
// can change what the file holds and for the folder's own removal or move.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/folder_watch.h"
#include "platform/paths.h"
#include "platform/posix/wait_sources.h"

namespace printdesk::platform {
namespace {

// A finished write in place, a rename over the file or away from it, a
// removal, a change of mode. A bare creation is left out: the file is empty
// then, and its first write follows.
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
constexpr std::uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

struct FolderWatch::Notices {
  std::string folder;
  std::string file_name;
  int fd = -1;     // the inotify instance
  int watch = -1;  // the folder's watch; -1 while it is not watched
  FolderIdentity watched;  // the folder watched, while watch is set

  Notices() = default;
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;
  ~Notices() {
    if (fd >= 0) ::close(fd);
  }
};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

namespace {

void drop_watch(FolderWatch::Notices& notices) {
  if (notices.watch >= 0) ::inotify_rm_watch(notices.fd, notices.watch);
  notices.watch = -1;
}

void add_watch(FolderWatch::Notices& notices) {
  notices.watch = ::inotify_add_watch(notices.fd, notices.folder.c_str(),
                                      kFileEvents | kFolderEvents | IN_ONLYDIR);
  if (notices.watch < 0) return;
  // Which folder is watched, so that a later look at the name can tell
  // whether it still means that one.
  PathLookup named = look_up_path(notices.folder);
  if (named.kind != PathKind::kFolder) {
    drop_watch(notices);
    return;
  }
  notices.watched = named.identity;
}

}  // namespace

void start_watch(FolderWatch& watch, const std::string& folder, const std::string& file_name,
                 bool only_look) {
  watch.notices.reset();
  if (only_look) return;
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;
  watch.notices = std::make_unique<FolderWatch::Notices>();
  watch.notices->folder = folder;
  watch.notices->file_name = file_name;
  watch.notices->fd = fd;
  add_watch(*watch.notices);
}

bool watching(const FolderWatch& watch) { return watch.notices && watch.notices->watch >= 0; }

bool take_notices(FolderWatch& watch) {
  if (!watch.notices) return false;
  FolderWatch::Notices& notices = *watch.notices;
  alignas(inotify_event) char buffer[8192];
  bool relevant = false;
  for (;;) {
    ssize_t got = ::read(notices.fd, buffer, sizeof buffer);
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
      if (event.wd != notices.watch || notices.watch < 0) continue;
      if (event.mask & (kFolderEvents | IN_IGNORED)) {
        // Moved away or removed: the path names another folder or none now.
        if (event.mask & IN_IGNORED) notices.watch = -1;
        drop_watch(notices);
        relevant = true;
      } else if (event.len > 0 && std::strcmp(name, notices.file_name.c_str()) == 0) {
        relevant = true;
      }
    }
  }
  return relevant;
}

void check_watched_folder(FolderWatch& watch) {
  if (!watching(watch)) return;
  PathLookup named = look_up_path(watch.notices->folder);
  if (named.kind != PathKind::kFolder || !(named.identity == watch.notices->watched)) {
    drop_watch(*watch.notices);
  }
}

bool rewatch(FolderWatch& watch) {
  if (!watch.notices) return false;
  if (watch.notices->watch < 0) add_watch(*watch.notices);
  return watch.notices->watch >= 0;
}

int notice_descriptor(const FolderWatch& watch) {
  return watching(watch) ? watch.notices->fd : -1;
}

}  // namespace printdesk::platform
