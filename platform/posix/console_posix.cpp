#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>

#include "platform/console.h"
#include "platform/system_calls.h"
#include "platform/posix/locale_name.h"
#include "platform/posix/write_whole.h"

namespace printdesk::platform {

bool write_out(std::string_view text) { return write_whole(STDOUT_FILENO, text); }
bool write_err(std::string_view text) { return write_whole(STDERR_FILENO, text); }

std::size_t system_calls::read_in(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    // A non-blocking input handed down by whoever started us: wait for it.
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return 0;
  }
}

bool console_shows_utf8() {
  bool utf8 = false;
  // The character set belongs to LC_CTYPE alone: asking for that category
  // still works when the environment names a missing locale for another.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
  } else {
    // A locale that is not installed still says what the terminal shows.
    utf8 = locale_names_utf8();
  }
  // The programs themselves run in the C locale, so that nothing else they
  // write or read depends on it: "%f" in the refill messages would take a
  // comma for its decimal point in some locales, and isspace() would take
  // bytes from 0x80 up for blanks in others.
  std::setlocale(LC_ALL, "C");
  return utf8;
}

}  // namespace printdesk::platform
