#include "screen/watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "screen/status_read.h"

namespace {

// A finished write in place, a rename over the file or away from it, a
// removal, a change of mode. A bare creation is left out: the file is empty
// then, and its first write follows.
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF;

void add_watch(FolderWatch& watch) {
  watch.watch = ::inotify_add_watch(watch.notices.fd, watch.folder.c_str(),
                                    kFileEvents | kFolderEvents | IN_ONLYDIR);
}

}  // namespace

void start_watch(FolderWatch& watch, const std::string& folder, bool poll_only) {
  watch.folder = folder;
  watch.watch = -1;
  watch.notices.reset();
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
        if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(watch.notices.fd, watch.watch);
        watch.watch = -1;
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
