#include <limits.h>
#include <unistd.h>

#include "platform/paths.h"

namespace printdesk::platform {

bool current_folder(std::string* path) {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  *path = here;
  return true;
}

}  // namespace printdesk::platform
