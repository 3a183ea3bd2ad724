/*
 * Turns the console's yes-or-no answer about UTF-8 into a charset.
 */
#include "messages/message_charset.h"

#include "platform/console.h"

namespace printdesk {

MessageCharset choose_message_charset() {
  return platform::console_shows_utf8() ? MessageCharset::kUtf8 : MessageCharset::kCp949;
}

}  // namespace printdesk
