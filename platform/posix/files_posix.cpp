/*
 * Carries out the file operations of the seam through POSIX calls, a file handle being a
 * descriptor cast back to int. Failure comes back as false, or as a negative count from read_file,
 * with errno left as the system set it, so a caller that wants the reason must take it before
 * another call changes it. Results passed by pointer are written only on success.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/file_identity.h"
#include "platform/posix/write_whole.h"
#include "platform/system_calls.h"

namespace printdesk::platform {

std::string error_text(int error) { return std::strerror(error); }

std::string_view line_end() { return "\n"; }

namespace system_calls {

bool create_new_file(const std::string& name, File* file) {
  // O_EXCL: an entry of that name, a link included, is never opened.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  *file = File(fd);
  return true;
}

long long read_file(FileHandle file, void* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(static_cast<int>(file), buffer, size);
    // A signal that came before any byte was read is no failure, so the read starts again.
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

long long write_some(FileHandle file, const char* bytes, std::size_t size) {
  return write_once(static_cast<int>(file), bytes, size);
}

bool close_file(FileHandle file) { return ::close(static_cast<int>(file)) == 0; }

bool identify_file(FileHandle file, FileIdentity* identity) {
  struct stat info {};
  if (::fstat(static_cast<int>(file), &info) != 0) return false;
  *identity = file_identity_of(info);
  return true;
}

bool rewind_file(FileHandle file) { return ::lseek(static_cast<int>(file), 0, SEEK_SET) == 0; }

// The offset does not move: after a cut from 100 bytes to 0, a write at offset 100 would leave
// zeros before it, unless rewind_file comes first.
bool cut_file(FileHandle file, long long size) {
  return ::ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0;
}

bool replace_file(const std::string& from, const std::string& to) {
  // rename replaces whatever entry holds the name (a link included) and
  // never writes through it.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& name) { return ::unlink(name.c_str()) == 0; }

}  // namespace system_calls
}  // namespace printdesk::platform
