/*
 * Tells whether a folder is claimed by trying a shared flock on it without waiting, which an
 * exclusive lock held through another open refuses. The probe keeps its descriptor from one call
 * to the next, while the folder's name is looked up each time and opened again only when it leads
 * to another folder.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_presence.h"
#include "platform/paths.h"
#include "platform/posix/file_identity.h"

namespace printdesk::platform {

struct ClaimProbe::Held {
  int fd = -1;
  FolderIdentity identity;

  explicit Held(int descriptor) : fd(descriptor) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { ::close(fd); }
};

ClaimProbe::ClaimProbe() = default;
ClaimProbe::~ClaimProbe() = default;

namespace {

ClaimState claim_of_failure(int failure) {
  return failure == ENOENT || failure == ENOTDIR ? ClaimState::kNoFolder
                                                 : ClaimState::kCannotTell;
}

}  // namespace

ClaimState ask_folder_claim(ClaimProbe& probe, const std::string& folder) {
  PathLookup named = look_up_path(folder);
  if (named.kind != PathKind::kFolder) {
    probe.held.reset();
    return named.kind == PathKind::kUnreachable ? ClaimState::kCannotTell : ClaimState::kNoFolder;
  }
  // A kept descriptor follows the folder, not its name: once the name leads elsewhere, it would
  // answer for the old folder.
  if (!probe.held || !(probe.held->identity == named.identity)) {
    probe.held.reset();
    // O_DIRECTORY: whatever took the name meanwhile, only a folder is
    // opened, so nothing can block here.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return claim_of_failure(errno);
    auto held = std::make_unique<ClaimProbe::Held>(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return claim_of_failure(errno);
    // Taken from the descriptor, since the name may have changed hands after the lookup.
    held->identity = folder_identity_of(opened);
    probe.held = std::move(held);
  }
  for (;;) {
    // Shared, so probes do not refuse one another, and dropped at once, as keeping it would refuse
    // an exclusive claim.
    if (::flock(probe.held->fd, LOCK_SH | LOCK_NB) == 0) {
      ::flock(probe.held->fd, LOCK_UN);
      return ClaimState::kFree;
    }
    if (errno == EWOULDBLOCK) return ClaimState::kHeld;
    if (errno != EINTR) return ClaimState::kCannotTell;
  }
}

}  // namespace printdesk::platform
