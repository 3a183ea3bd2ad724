// The names in the working folder, for finding and removing what an ended
// process left there: only regular files, told and removed without
// following any link. Asks the file system, so never called holding a lock
// (the printer's among them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace printdesk::platform {

// The regular files of the working folder whose names begin with prefix,
// at most `most` of them, in the folder's order. A link (a reparse point on
// Windows) is left out whatever it points to, and so are folders, FIFOs,
// devices and sockets. Empty when the folder cannot be read. Under Wine a
// Unix symbolic link shows as the file it names: only the removal below
// tells it apart.
std::vector<std::string> regular_files_named(std::string_view prefix, std::size_t most);

// Removes the entry of the working folder that name names when it is a
// regular file itself: never a link, what a link names, or a folder. False
// when it is none of that or cannot be removed.
bool remove_regular_file(const std::string& name);

}  // namespace printdesk::platform
