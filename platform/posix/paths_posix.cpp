/*
 * Answers questions about paths: the working folder, the folder the program lies in, and what a
 * name leads to. program_folder turns argv[0] into a full name with links resolved, searching PATH
 * when it has no slash, and cuts off the last part. look_up_path sorts the outcome of one stat
 * into a kind, with an identity for a folder or a reason for a failure.
 */
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/paths.h"
#include "platform/posix/file_identity.h"

namespace printdesk::platform {
namespace {

bool resolved(const std::string& path, std::string* full) {
  // Given a null buffer, realpath allocates the name with malloc, hence free as the deleter; it
  // fails if the path does not exist.
  std::unique_ptr<char, decltype(&std::free)> name(::realpath(path.c_str(), nullptr), &std::free);
  if (name == nullptr) return false;
  *full = name.get();
  return true;
}

// Where the shell found a program started by its bare name: the first
// folder of PATH that holds an executable of that name.
bool found_on_path(const std::string& name, std::string* full) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view folders = path;
  while (!folders.empty()) {
    std::size_t end = folders.find(':');
    std::string folder(folders.substr(0, end));
    folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    // An empty part of PATH means the working folder: ":/bin" tries "./name" first, then
    // "/bin/name".
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0 && resolved(candidate, full)) return true;
  }
  return false;
}

}  // namespace

bool current_folder(std::string* path) {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  *path = here;
  return true;
}

bool program_folder(const char* argv0, std::string* folder) {
  if (argv0 == nullptr || argv0[0] == '\0') return false;
  std::string program = argv0;
  std::string full;
  // A relative name is resolved against the working folder of this moment, so a change of folder
  // since the start would mislead it.
  bool found = program.find('/') != std::string::npos ? resolved(program, &full)
                                                       : found_on_path(program, &full);
  if (!found) return false;
  // "/opt/desk/app" has its last slash at 9 and gives "/opt/desk"; "/app" has it at 0 and must
  // give "/", not an empty name.
  std::size_t slash = full.rfind('/');
  *folder = slash == 0 ? "/" : full.substr(0, slash);
  return true;
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

PathLookup look_up_path(const std::string& path) {
  PathLookup lookup;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    int failure = errno;
    lookup.kind = failure == ENOENT || failure == ENOTDIR ? PathKind::kMissing
                                                          : PathKind::kUnreachable;
    lookup.reason = std::strerror(failure);
    return lookup;
  }
  if (!S_ISDIR(info.st_mode)) {
    lookup.kind = PathKind::kNotFolder;
    return lookup;
  }
  lookup.kind = PathKind::kFolder;
  lookup.identity = folder_identity_of(info);
  return lookup;
}

}  // namespace printdesk::platform
