// The console's reader on its own: what one token or line holds when it is
// over-long, ends in a NUL or in CR LF, and that the next read starts where
// the input line really ended.
#include "console/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_platform.h"

using namespace printdesk;

namespace {

enum class Read { kToken, kLine, kDropRest };

struct Step {
  Read read;
  bool got;          // what the read returns (kDropRest: unused)
  std::string text;  // what it read
};

struct InputCase {
  const char* name;
  std::string input;
  std::vector<Step> steps;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

const std::string kBound(kConsoleTextBytes, 'a');
const std::string kMarked = kBound + kOverLongMark;

class ConsoleInputTest : public testing::TestWithParam<InputCase> {};

TEST_P(ConsoleInputTest, ReadsWhatTheInputHolds) {
  const InputCase& c = GetParam();
  fake::install();
  fake::set_console_text(c.input);
  auto in = std::make_unique<ConsoleInput>();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    std::string text = "left over";
    if (step.read == Read::kDropRest) {
      drop_rest_of_line(*in);
      continue;
    }
    bool got = step.read == Read::kToken ? read_token(*in, &text) : read_line(*in, &text);
    EXPECT_EQ(got, step.got) << "read " << i;
    if (got) {
      EXPECT_EQ(text.size(), step.text.size()) << "read " << i;
      EXPECT_TRUE(text == step.text) << "read " << i;  // no megabytes of diff
    }
  }
  fake::uninstall();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleInputTest,
    testing::Values(
        InputCase{"token_at_the_bound_is_whole",
             kBound + " next\n",
             {{Read::kToken, true, kBound}, {Read::kToken, true, "next"}}},
        // The rest of an over-long token is read and dropped, not taken as
        // the next token, and what is kept can never equal its first bytes.
        InputCase{"over_long_token_is_marked_and_its_rest_dropped",
             kBound + std::string(100000, 'b') + " next\n",
             {{Read::kToken, true, kMarked}, {Read::kToken, true, "next"}}},
        InputCase{"a_nul_ends_a_token_however_long_its_rest",
             std::string("ab\0", 3) + std::string(100000, 'b') + " next",
             {{Read::kToken, true, "ab"}, {Read::kToken, true, "next"}, {Read::kToken, false, ""}}},
        InputCase{"over_long_line_is_marked_and_the_next_line_whole",
             kBound + "Admin Reg bob\nAdmin Reg kim\n",
             {{Read::kLine, true, kMarked}, {Read::kLine, true, "Admin Reg kim"}}},
        InputCase{"cr_lf_ends_a_line",
             "5\r\nAdmin Reg bob\r\n\r\n",
             {{Read::kLine, true, "5"}, {Read::kLine, true, "Admin Reg bob"},
              {Read::kLine, true, ""}, {Read::kLine, false, ""}}},
        InputCase{"cr_at_the_end_of_input_ends_the_line", "5\r", {{Read::kLine, true, "5"}}},
        InputCase{"only_the_cr_before_the_newline_is_dropped",
             "a\rb\r\r\n\rc\n",
             {{Read::kLine, true, "a\rb\r"}, {Read::kLine, true, "\rc"}}},
        InputCase{"cr_lf_after_a_line_at_the_bound_is_no_byte_too_many",
             kBound + "\r\nnext\r\n",
             {{Read::kLine, true, kBound}, {Read::kLine, true, "next"}}},
        InputCase{"a_token_ends_at_cr_and_the_line_is_dropped_with_it",
             "5\r\nnext\n",
             {{Read::kToken, true, "5"}, {Read::kDropRest, true, ""},
              {Read::kLine, true, "next"}}}),
    [](const testing::TestParamInfo<InputCase>& param) { return std::string(param.param.name); });

}  // namespace
