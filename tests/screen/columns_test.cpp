// Text measured in terminal columns, and the folder's name as the panel
// shows it.
#include "screen/columns.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/folder_name.h"
#include "support/case_name.h"

namespace printdesk {
namespace {

// Checks text_columns, first_columns, last_columns and full_folder_name against fixed UTF-8
// strings and paths. Two tables of rows drive the parameterized suites, each row holding an input
// and the exact result expected. The cutting test stands apart, since it needs a width as well as
// a text. No state is shared, so the tests can run in any order.
struct Width {
  const char* name;
  std::string text;
  int columns;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside Width; without it a
// failure prints the struct's raw bytes.
void PrintTo(const Width& w, std::ostream* os) { *os << w.name; }

class ScreenColumnsTest : public ::testing::TestWithParam<Width> {};

TEST_P(ScreenColumnsTest, CountsWhatATerminalShows) {
  EXPECT_EQ(text_columns(GetParam().text), GetParam().columns);
}

// Literals are split after some escapes because a hex escape would swallow a following e or b as
// another digit. In the last row each byte counts one column, the unfinished pair at the end
// counting two.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenColumnsTest,
    ::testing::Values(
        Width{"Ascii", "userA", 5},
        Width{"Hangul", "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80", 6},  // three syllables
        Width{"Kanji", "\xe6\x97\xa5\xe6\x9c\xac", 4},
        Width{"Fullwidth", "\xef\xbc\xa1\xef\xbc\xa2", 4},            // fullwidth A, B
        Width{"HalfwidthKatakana", "\xef\xbd\xb1", 1},
        Width{"Combining", "e\xcc\x81" "e\xcc\x81", 2},              // e and a combining acute
        Width{"ZeroWidthJoiner", "a\xe2\x80\x8d" "b", 2},
        Width{"HangulJamoMedial", "\xe1\x84\x80\xe1\x85\xa1", 2},    // choseong and jungseong
        Width{"Emoji", "\xf0\x9f\x98\x80", 2},
        Width{"Accented", "\xc3\xa9l\xc3\xa8ve", 5},
        Width{"BytesThatAreNoCharacter", "\xff\xc3(\xe6\x97", 5}),
    case_name<Width>);

// Cut to a width in columns: whole characters only, a wide one left out
// rather than halved, and a mark kept with its character.
TEST(ScreenColumnsTest, CutsOnlyBetweenCharacters) {
  const std::string name = "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80";  // 6 columns
  // The second syllable would need columns 3 and 4, so one column stays unused.
  EXPECT_EQ(first_columns(name, 3), "\xea\xb9\x80");
  EXPECT_EQ(first_columns(name, 4), "\xea\xb9\x80\xeb\xaf\xbc");
  EXPECT_EQ(first_columns(name, 1), "");
  EXPECT_EQ(last_columns(name, 3), "\xec\xa4\x80");
  EXPECT_EQ(first_columns("e\xcc\x81x", 1), "e\xcc\x81");
  EXPECT_EQ(last_columns("xe\xcc\x81", 1), "e\xcc\x81");
  // The mark takes no column and would fit in zero, but its x does not, so both go.
  EXPECT_EQ(last_columns("x\xcc\x81", 0), "");
  EXPECT_EQ(first_columns("abc", 10), "abc");
}

struct FolderCase {
  const char* name;
  std::string read;
  std::string shown;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ScreenFolderNameTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScreenFolderNameTest, IsTheFullNameTidied) {
  EXPECT_EQ(full_folder_name(GetParam().read), GetParam().shown);
}

// A ".." at the root stays there, and a relative name stays relative.
INSTANTIATE_TEST_SUITE_P(
    Names, ScreenFolderNameTest,
    ::testing::Values(FolderCase{"AsItIs", "/home/desk", "/home/desk"},
                      FolderCase{"Dot", "/home/desk/.", "/home/desk"},
                      FolderCase{"DotsBetween", "/home/./desk/./", "/home/desk"},
                      FolderCase{"DotDot", "/home/me/../desk", "/home/desk"},
                      FolderCase{"DotDotAtTheRoot", "/../desk", "/desk"},
                      FolderCase{"DoubledSlashes", "//home//desk//", "/home/desk"},
                      FolderCase{"TheRoot", "/", "/"},
                      FolderCase{"NotAbsolute", "desk/../other", "other"}),
    case_name<FolderCase>);

}  // namespace
}  // namespace printdesk
