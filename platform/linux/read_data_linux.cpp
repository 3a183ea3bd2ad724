// Holes found with SEEK_DATA: the next byte of data from the current
// position on, or ENXIO when only a hole is left before the end.
#include <unistd.h>

#include <cerrno>

#include "platform/system_calls.h"

namespace printdesk::platform::system_calls {

long long read_file_data(FileHandle file, void* buffer, std::size_t size, long long* hole) {
  *hole = 0;
  int fd = static_cast<int>(file);
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= 0) {
    off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) {
      // Nothing but a hole up to the end (or already at the end).
      off_t end = ::lseek(fd, 0, SEEK_END);
      if (end > at) *hole = end - at;
      return 0;
    }
    // A failed look (a filesystem that cannot tell) moves nothing: the
    // bytes are read as they come.
    if (data > at) *hole = data - at;
  }
  return read_file(file, buffer, size);
}

}  // namespace printdesk::platform::system_calls
