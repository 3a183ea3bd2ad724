#include "printing/folder_claim.h"

#include <fcntl.h>
#include <sys/file.h>

#include "platform/platform.h"

namespace {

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
  // Never waits: a second printdesk in the same folder runs unclaimed.
  if (platform::lock_file(folder.fd, LOCK_EX | LOCK_NB) != 0) return false;
  held_folder() = std::move(folder);
  return true;
}
