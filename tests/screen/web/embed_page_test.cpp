// The embedding of the status page's files into the program
// (screen/web/embed_page.cmake), run on files that no string literal could
// carry as they are: every byte value from 0 to 255, an empty file, and
// quotes, backslashes, a CR and the end of a raw string. Each comes back
// whole, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "screen/web/page.h"

namespace printdesk {
namespace {

TEST(EmbedPageTest, EveryByteComesBackAsItWas) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  EXPECT_EQ(std::string(page_html()), every);
  EXPECT_EQ(std::string(page_style()), "");
  EXPECT_EQ(std::string(page_script()), ")page\" \"\\\" \\0 \r\n)\"\n");
}

}  // namespace
}  // namespace printdesk
