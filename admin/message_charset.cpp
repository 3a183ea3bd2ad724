/*
 * Keeps one process-wide choice, CP949 at first, so that each later query reads a variable and not
 * the locale.
 */
#include "admin/message_charset.h"

#include "platform/console.h"

namespace printdesk {
namespace {

MessageCharset chosen = MessageCharset::kCp949;

}  // namespace

void choose_message_charset() {
  chosen = platform::console_shows_utf8() ? MessageCharset::kUtf8 : MessageCharset::kCp949;
}

MessageCharset message_charset() { return chosen; }

}  // namespace printdesk
