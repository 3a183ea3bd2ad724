#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/folder_entries.h"
#include "platform/posix/entry_name.h"

namespace printdesk::platform {

std::vector<std::string> regular_files_named(std::string_view prefix, std::size_t most) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("."), ::closedir);
  if (!folder) return names;
  int descriptor = ::dirfd(folder.get());
  while (names.size() < most) {
    const dirent* entry = ::readdir(folder.get());
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    struct stat info {};
    // The entry itself, never what a link names.
    if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) names.emplace_back(name);
  }
  return names;
}

bool remove_regular_file(const std::string& name) {
  // An entry of the working folder only: a name with a path would reach
  // through folders, and links, outside it.
  if (!is_entry_name(name)) return false;
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // unlink takes the entry away and never follows it: were a link put in its
  // place meanwhile, the link would go, never what it names.
  return ::unlink(name.c_str()) == 0;
}

}  // namespace printdesk::platform
