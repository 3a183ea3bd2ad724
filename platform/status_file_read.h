// Reading a small regular file named by a path as one that may be hostile:
// opened without blocking, so a FIFO or a device in its place cannot hold
// the reader; read only when it is a regular file; never more than a bound.
// Its lines as the platform's text files end them: on Windows each CR LF is
// read as "\n". It touches the file, so it is never called holding a lock.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace printdesk::platform {

enum class FileReadKind {
  kMissing,     // nothing has the name, or a part of the path is no folder
  kUnreadable,  // anything but a regular file read whole within the bound
  kOk,
};

struct FileRead {
  FileReadKind kind = FileReadKind::kMissing;
  std::string text;          // when kOk
  std::time_t modified = 0;  // when kOk: the modification time of the file read
  // The same in milliseconds since 1970, where the platform tells it finer
  // than whole seconds; -1 where it does not.
  long long modified_ms = -1;
};

// Reads the file path names, whole if it holds no more than limit bytes.
FileRead read_small_file(const std::string& path, std::size_t limit);

}  // namespace printdesk::platform
