#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/config.h"
#include "platform/posix/file_identity.h"
#include "platform/status_file_read.h"

namespace printdesk::platform {
namespace {

struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileRead read_small_file(const std::string& path, std::size_t limit) {
  FileRead read;
  // Non-blocking, so a FIFO put in the file's place cannot hold the reader.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    read.kind = errno == ENOENT || errno == ENOTDIR ? FileReadKind::kMissing
                                                    : FileReadKind::kUnreadable;
    return read;
  }
  read.kind = FileReadKind::kUnreadable;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return read;

  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return read;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > limit) return read;
  }
  read.kind = FileReadKind::kOk;
  read.text = std::move(text);
  // Of the file read, not of whatever the name may point to by now.
  read.modified = info.st_mtime;
  if (PRINTDESK_HAVE_ST_MTIM) read.modified_ms = file_identity_of(info).modified_ns / 1000000;
  return read;
}

}  // namespace printdesk::platform
