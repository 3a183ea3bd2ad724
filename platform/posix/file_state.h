// The identity of a file as fstat(2) gives it, shared by the POSIX files.
#pragma once

#include <sys/stat.h>

#include "platform/files.h"

namespace printdesk::platform {

FileIdentity identity_of(const struct stat& info);

}  // namespace printdesk::platform
