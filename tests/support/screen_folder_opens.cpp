/*
 * Counts opens in a folder by draining the notices of an inotify descriptor, which FolderOpens
 * owns and closes. watch_opens has to come first; count_opens and wait_for_open then take from the
 * same queue, so a notice one of them has taken is gone for the other.
 */
#include "support/screen_folder_opens.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "support/real_clock.h"

#if __has_include(<sys/inotify.h>)
#include <sys/inotify.h>
#define SCREEN_TESTS_SEE_OPENS 1
#else
#define SCREEN_TESTS_SEE_OPENS 0
#endif

namespace {

// Waits up to timeout_ms for notices and takes them: how many, 0 for none.
int take_opens(FolderOpens& opens, int timeout_ms) {
  pollfd wanted{opens.fd, POLLIN, 0};
  if (opens.fd < 0 || ::poll(&wanted, 1, timeout_ms) <= 0) return 0;
  int count = 0;
#if SCREEN_TESTS_SEE_OPENS
  alignas(inotify_event) char buffer[4096];
  // The descriptor does not block, so read fails once the queue is empty and that ends the loop.
  for (ssize_t got; (got = ::read(opens.fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got; ++count) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // The name follows the header and its length varies: a 16-byte header with a 16-byte name
      // puts the next notice 32 bytes on.
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
#endif
  return count;
}

}  // namespace

FolderOpens::~FolderOpens() {
  if (fd >= 0) ::close(fd);
}

bool opens_observable() { return SCREEN_TESTS_SEE_OPENS == 1; }

bool watch_opens(FolderOpens& opens, const std::filesystem::path& folder) {
#if SCREEN_TESTS_SEE_OPENS
  opens.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return opens.fd >= 0 && ::inotify_add_watch(opens.fd, folder.c_str(), IN_OPEN | IN_ONLYDIR) >= 0;
#else
  static_cast<void>(opens);
  static_cast<void>(folder);
  return false;
#endif
}

int count_opens(FolderOpens& opens, int for_ms) {
  long long deadline = printdesk::real_steady_ms() + for_ms;
  int count = 0;
  for (long long left; (left = deadline - printdesk::real_steady_ms()) > 0;) {
    count += take_opens(opens, static_cast<int>(left));
  }
  return count;
}

bool wait_for_open(FolderOpens& opens, int timeout_ms) { return take_opens(opens, timeout_ms) > 0; }
