// Well-formed UTF-8 at its edges: what the status files carry as it is and
// what the panel and the page show as a character.
#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

using namespace printdesk;

namespace {

struct Sequence {
  const char* bytes;
  std::size_t length;
};

TEST(Utf8Test, TheLengthOfTheCharacterAtTheStartOrNone) {
  const Sequence cases[] = {
      {"a-", 1},
      {"\x7f", 1},
      {"\xc3\xa9-", 2},           // é
      {"\xed\x95\x9c", 3},        // 한
      {"\xef\xbf\xbd", 3},        // U+FFFD
      {"\xf0\x9f\x96\xa8", 4},    // 🖨
      {"\xf4\x8f\xbf\xbf", 4},    // U+10FFFF
      {"\xc0\xaf", 0},            // '/' in an overlong form
      {"\xc1\xbf", 0},
      {"\xe0\x9f\xbf", 0},        // overlong three bytes
      {"\xf0\x8f\xbf\xbf", 0},    // overlong four bytes
      {"\xed\xa0\x80", 0},        // a surrogate
      {"\xf4\x90\x80\x80", 0},    // past U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\x80", 0},                // a continuation alone
      {"\xc3", 0},                // cut short
      {"\xed\x95", 0},
      {"\xe2\x28\xa1", 0},        // a continuation missing
      {"\xf0\x9f\x96\x28", 0},
  };
  for (const Sequence& c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.bytes), c.length) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(utf8_sequence_length(std::string_view()), 0u);
}

}  // namespace
