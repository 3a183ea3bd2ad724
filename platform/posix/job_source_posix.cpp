// A job's source found with POSIX calls alone: walked to from a descriptor
// of the working folder, a link inside the folder followed step by step
// and none followed by the system (platform/posix/folder_walk.h), looked at
// before it is opened and opened only as the very regular file looked at.
//
// What window is left, and why it does no harm. Between the look at the
// last name and its open the name may be given to another entry: a link
// put there fails the open (O_NOFOLLOW); a FIFO opens at once (O_NONBLOCK)
// and, like any other file put there, is refused by the check that the
// file opened is the one looked at. Only a device node put there would be
// opened before that check (O_NOCTTY: never as the controlling terminal);
// making one takes the privilege to make device nodes, and /dev is a
// filesystem of its own on the systems this is for, so a second name of
// one cannot be made in the folder: whoever could plant one needs no
// printer to act on it. A folder on the way is held by its descriptor once
// opened, after the same look and check: should it be moved out of the
// working folder meanwhile, it still holds only what could have been put
// in the folder itself, and a second name of a file from elsewhere is
// refused (st_nlink).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pause_point.h"
#include "platform/posix/entry_name.h"
#include "platform/posix/folder_walk.h"
#include "platform/posix/job_source_checks.h"
#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {
namespace {

SourceOpen refused(SourceRefusal refusal, int error = 0) {
  SourceOpen result;
  result.refusal = refusal;
  result.error = error;
  return result;
}

SourceOpen refused_for(int error) {
  return refused(error == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed, error);
}

}  // namespace

SourceOpen open_job_source(const std::string& name) {
  if (!is_entry_name(name)) return refused(SourceRefusal::kNotInFolder);
  // Opened anew for each job: a descriptor, not the folder's name, so no
  // request walks the folder's whole path.
  Descriptor folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return refused_for(errno);
  WalkFound found = walk_in_folder(folder.get(), name);
  switch (found.end) {
    case WalkEnd::kFound:
      break;
    case WalkEnd::kMissing:
      return refused(SourceRefusal::kMissing, found.error);
    case WalkEnd::kOutside:
      return refused(SourceRefusal::kNotInFolder);
    case WalkEnd::kChanged:
      return refused(SourceRefusal::kNotRegular);
    case WalkEnd::kFailed:
      return refused_for(found.error);
  }
  // Looked at before it is opened: a FIFO or a device is never opened.
  if (!S_ISREG(found.look.st_mode)) return refused(SourceRefusal::kNotRegular);
  pause_point(PausePoint::kJobSourceLookedAt);
  File file(open_looked_at(found));
  if (!file.valid()) {
    int error = errno;
    // A link put in the name since it was looked at.
    if (error == ELOOP || error == EMLINK) return refused(SourceRefusal::kNotRegular);
    return refused_for(error);
  }
  SourceOpen result;
  result.refusal = check_opened_source(static_cast<int>(file.handle()), found.look);
  if (result.refusal == SourceRefusal::kNone) result.file = std::move(file);
  return result;
}

}  // namespace printdesk::platform::system_calls
