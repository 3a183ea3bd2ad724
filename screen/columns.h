// Text measured as a terminal shows it: in columns, not characters. East
// Asian wide and fullwidth characters take two, combining marks and other
// zero-width characters none, the rest one; a byte that is no part of a
// well-formed UTF-8 character takes one (the panel shows it as '?'). The
// widths are a small table of our own, the same on every platform. Text
// only: no lock.
#pragma once

#include <string>
#include <string_view>

namespace printdesk {

// The columns of one code point.
int code_point_columns(char32_t code);

// The columns of text.
int text_columns(std::string_view text);

// The longest start of text that takes at most count columns, whole
// characters only (with the zero-width marks that follow the last).
std::string first_columns(std::string_view text, int count);

// The longest end of text that takes at most count columns, whole
// characters only, not starting with a zero-width mark.
std::string last_columns(std::string_view text, int count);

}  // namespace printdesk
