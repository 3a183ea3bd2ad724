#include "screen/shown_text.h"

#include <string_view>

namespace printdesk {
namespace {

// The length of the well-formed UTF-8 sequence text starts with, 0 when it
// starts with none: no overlong forms, surrogates or code points past
// U+10FFFF, no sequence cut short.
std::size_t sequence_length(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range; the rest are 80..BF
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

// Names and folders come from outside; a control in one must not reach a
// terminal as a command. A byte that is no part of a well-formed character
// shows as '?' too, so each column counted is one the terminal draws, and a
// page gets text it can carry.
std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t length = sequence_length(rest);
    unsigned char lead = static_cast<unsigned char>(rest[0]);
    bool control = (length == 1 && (lead < 0x20 || lead == 0x7f)) ||
                   (length == 2 && lead == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0);
    if (length == 0 || control) {
      out += '?';
      rest.remove_prefix(length == 0 ? 1 : length);
    } else {
      out.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }
  return out;
}

bool is_low(int amount, int capacity) { return amount * 10LL < capacity; }

const char* state_word(const PrinterStatus& status) {
  if (status.stopping) return "stopping";
  return status.printing ? "printing" : "idle";
}

}  // namespace printdesk
