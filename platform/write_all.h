// The one loop by which the platform writes a whole text: a write may put
// fewer bytes than asked (a disk filling up, a file-size limit, a pipe or a
// terminal taking part of it), and the rest is written after it, until all
// is in or a write fails. Header-only, shared by every family's files.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace printdesk::platform {

// put_some(bytes, size) writes up to size bytes once: the count put, or
// -1 with errno set. False when a write fails or puts nothing (errno says
// why, EIO for nothing put); what went in before it stays where it went.
template <typename PutSome>
bool write_all(std::string_view text, PutSome put_some) {
  while (!text.empty()) {
    long long put = put_some(text.data(), text.size());
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace printdesk::platform
