// The claim is an exclusive flock on a descriptor of the folder: the kernel
// drops it when the process ends (SIGKILL included), and a display asks for
// it with a shared lock that never waits.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {

ClaimTaking take_folder_claim() {
  // Lives until the process ends, never destroyed: closing it would end the
  // claim.
  static File& held = *new File;
  if (held.valid()) return ClaimTaking::kClaimed;
  // O_DIRECTORY: only a folder is opened, whatever "." is, so nothing can
  // block here; O_CLOEXEC, so no other program started from here inherits
  // the claim.
  File folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return ClaimTaking::kFailed;
  if (::flock(static_cast<int>(folder.handle()), LOCK_EX | LOCK_NB) == 0) {
    held = std::move(folder);
    return ClaimTaking::kClaimed;
  }
  return errno == EWOULDBLOCK || errno == EINTR ? ClaimTaking::kTaken : ClaimTaking::kFailed;
}

}  // namespace printdesk::platform::system_calls
