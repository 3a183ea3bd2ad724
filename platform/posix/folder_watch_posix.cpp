// POSIX announces no changes of a folder: the watch never watches, so its
// user always looks at the file on its timer.
#include "platform/folder_watch.h"
#include "platform/posix/wait_sources.h"

namespace printdesk::platform {

struct FolderWatch::Notices {};

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

void start_watch(FolderWatch&, const std::string&, const std::string&, bool) {}

bool watching(const FolderWatch&) { return false; }

bool take_notices(FolderWatch&) { return false; }

void check_watched_folder(FolderWatch&) {}

bool rewatch(FolderWatch&) { return false; }

int notice_descriptor(const FolderWatch&) { return -1; }

}  // namespace printdesk::platform
