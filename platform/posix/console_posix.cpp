#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace printdesk::platform {
namespace {

bool write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

bool write_out(std::string_view text) { return write_whole(STDOUT_FILENO, text); }
bool write_err(std::string_view text) { return write_whole(STDERR_FILENO, text); }

}  // namespace printdesk::platform
