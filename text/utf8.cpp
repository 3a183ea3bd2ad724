/*
 * Takes a UTF-8 character's length from its lead byte, checks the bytes behind it, and rebuilds
 * text one such step at a time.
 */
#include "text/utf8.h"

namespace printdesk {

std::size_t utf8_sequence_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range; the rest are 80..BF
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 80..9F would be overlong, ED A0..BF a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // A stray 80..BF, or C0, C1 and F5..FF, which start no character.
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char c = static_cast<unsigned char>(bytes[k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

std::string well_formed_prefix(std::string_view bytes, std::size_t most) {
  std::string out;
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    std::size_t length = utf8_sequence_length(bytes.substr(taken));
    bool good = length != 0;
    // Step over one byte only, so what follows is still tried: E2 41 gives U+FFFD, then "A".
    if (!good) length = 1;
    // Counts input bytes, not output: three bad bytes use 3 of `most` but add 9 to out.
    if (taken + length > most) break;
    if (good) {
      out.append(bytes.substr(taken, length));
    } else {
      out += "\xef\xbf\xbd";
    }
    taken += length;
  }
  return out;
}

}  // namespace printdesk
