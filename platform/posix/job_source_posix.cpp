// A job's source found by resolving its name: the resolved name must lie in
// the folder's own, and what is opened must be the very file that name
// resolved to, so a name changed between the two looks opens nothing.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/posix/entry_name.h"
#include "platform/posix/job_source_checks.h"
#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {
namespace {

struct FreeName {
  void operator()(char* name) const { std::free(name); }
};
using ResolvedName = std::unique_ptr<char, FreeName>;

}  // namespace

SourceOpen open_job_source(const std::string& name) {
  SourceOpen result;
  if (!is_entry_name(name)) {
    result.refusal = SourceRefusal::kNotInFolder;
    return result;
  }
  ResolvedName resolved(::realpath(name.c_str(), nullptr));
  ResolvedName folder(::realpath(".", nullptr));
  if (resolved == nullptr || folder == nullptr) {
    result.error = errno;
    result.refusal = errno == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed;
    return result;
  }
  if (!lies_inside(folder.get(), resolved.get())) {
    result.refusal = SourceRefusal::kNotInFolder;
    return result;
  }
  // Looked at before it is opened: a FIFO or a device is never opened.
  struct stat found {};
  if (::stat(resolved.get(), &found) != 0) {
    result.error = errno;
    result.refusal = errno == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed;
    return result;
  }
  if (!S_ISREG(found.st_mode)) {
    result.refusal = SourceRefusal::kNotRegular;
    return result;
  }
  // Non-blocking: should the name have become a FIFO meanwhile, the open
  // still returns, and the check below refuses what it opened.
  File file(::open(resolved.get(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    result.error = errno;
    result.refusal = errno == ENOENT ? SourceRefusal::kMissing : SourceRefusal::kFailed;
    return result;
  }
  result.refusal = check_opened_source(static_cast<int>(file.handle()), found);
  if (result.refusal == SourceRefusal::kNone) result.file = std::move(file);
  return result;
}

}  // namespace printdesk::platform::system_calls
