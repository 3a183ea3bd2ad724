// Which bytes the admin mode's two Korean messages are written in: UTF-8
// where the user's locale says the terminal shows UTF-8, the CP949 bytes
// they were first written in everywhere else. Everything else the programs
// write is ASCII and the same in every locale.
#pragma once

namespace printdesk {

enum class MessageCharset { kCp949, kUtf8 };

// Asks what the console shows (platform/console.h: on POSIX the locale the
// environment names, LC_ALL, LC_CTYPE or LANG, and when that locale is not
// installed, the character set its name gives), then the C locale is put
// back. Call once at start, before any other thread; the console writer
// keeps the answer (messages/console_writer.h).
MessageCharset choose_message_charset();

}  // namespace printdesk
