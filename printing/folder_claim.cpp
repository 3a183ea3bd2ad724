#include "printing/folder_claim.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/platform.h"

namespace {

// A display asks by taking a shared lock for a moment, and printdesk's own
// opening of the folder is what wakes it to ask, so a refusal is tried
// again a few times before it is taken for another printdesk's claim.
constexpr int kTries = 20;
constexpr int kRetryMs = 5;

// Lives until the process ends; closing it would end the claim.
UniqueFd& held_folder() {
  static UniqueFd folder;
  return folder;
}

}  // namespace

bool claim_folder() {
  // O_DIRECTORY: only a folder is opened, whatever "." is, so nothing can
  // block here; the platform adds O_CLOEXEC, so no other program started
  // from here inherits the claim.
  UniqueFd folder = platform::open_file(".", O_RDONLY | O_DIRECTORY);
  if (!folder.valid()) return false;
  // Never waits on the lock itself: a second printdesk in the same folder
  // runs unclaimed.
  for (int tries = 1;; ++tries) {
    if (platform::lock_file(folder.fd, LOCK_EX | LOCK_NB) == 0) break;
    if ((errno != EWOULDBLOCK && errno != EINTR) || tries == kTries) return false;
    platform::sleep_ms(kRetryMs);
  }
  held_folder() = std::move(folder);
  return true;
}
