#include "admin/message_charset.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

namespace {

MessageCharset chosen = MessageCharset::kCp949;

}  // namespace

void choose_message_charset() {
  // The character set belongs to LC_CTYPE alone: asking for that category
  // still works when the environment names a missing locale for another.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0) {
      chosen = MessageCharset::kUtf8;
    }
  }
  // The programs themselves run in the C locale, so that nothing else they
  // write or read depends on it: "%f" in the refill messages would take a
  // comma for its decimal point in some locales, and isspace() would take
  // bytes from 0x80 up for blanks in others.
  std::setlocale(LC_ALL, "C");
}

MessageCharset message_charset() { return chosen; }
