// UTF-8 as the programs check what comes from outside (names typed at the
// console, the names and messages of the status files): a character is
// well-formed or it is no character at all. No lock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace printdesk {

// The length of the well-formed UTF-8 character bytes start with (1 for
// ASCII), 0 when they start with none: no overlong forms, surrogates or
// code points past U+10FFFF, no sequence cut short, nothing empty.
std::size_t utf8_sequence_length(std::string_view bytes);

// bytes made well-formed as the status files carry names and messages: each
// byte that is no part of a character as U+FFFD, and no more of them than
// their first `most`, never cutting a character.
std::string well_formed_prefix(std::string_view bytes, std::size_t most);

}  // namespace printdesk
