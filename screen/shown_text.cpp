#include "screen/shown_text.h"

#include <string_view>

#include "text/utf8.h"

namespace printdesk {

// Names and folders come from outside; a control in one must not reach a
// terminal as a command. A byte that is no part of a well-formed character
// shows as '?' too, so each column counted is one the terminal draws, and a
// page gets text it can carry.
std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t length = utf8_sequence_length(rest);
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
