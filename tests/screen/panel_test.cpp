// The panel as text: the printer's state and what it says of printdesk
// running, colours where they belong, every line kept to a terminal's width
// without breaking a character, no control reaching the terminal, and the
// redraw bytes.
#include "screen/panel.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "screen/panel_terminal.h"
#include "support/screen_reading.h"
#include "support/case_name.h"

namespace printdesk {
namespace {

// The expected times below are worked out from this value, so it has to be the written time that
// the readings from reading_of carry.
constexpr std::time_t kWritten = kReadingWritten;

// The local time of day of kWritten, whatever the zone.
std::string written_time() {
  std::tm local{};
  // "HH:MM:SS" and its terminating null take 9 of the 16 bytes; strftime leaves the buffer
  // unspecified when the text does not fit, so a longer format needs a larger one.
  char text[16];
  // Local time, not UTC, so the expected text follows the zone of the machine that runs the test,
  // as the panel's own time does.
  localtime_r(&kWritten, &local);
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// The panel's "as of" for kWritten.
std::string as_of() { return "as of " + written_time(); }

// Splits a rendered panel into its lines without their newlines. A blank line stays as an empty
// string, so the indexes used below match rows on the screen; the newline that ends the text adds
// no extra line. The last line must end in a newline as well, because the loop stops by stepping
// past it.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Columns as a terminal counts them for this text: one per character.
int columns(const std::string& line) {
  int count = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of
  // "\xc3\xa9" make one column. Colour sequences would be counted as text, so this is only for
  // panels drawn without colour, and double-width characters count as one here.
  for (unsigned char c : line) count += (c & 0xC0) != 0x80;
  return count;
}

// True when the text is a run of complete UTF-8 sequences, which is what shows that shortening did
// not split a character. It looks only at lead and continuation bits: overlong forms and
// surrogates pass here and are tested by ScreenPrintableTest instead.
bool is_whole_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The shifts compare the top bits of the lead byte: 110 is 6, 1110 is 14 and 11110 is 30. A
    // continuation byte in lead position, or a byte from 0xF8 up, gets length 0.
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    // Checked before the inner loop so that it never reads past the end: "\xe6\x97" asks for 3
    // bytes, has 2 and fails here.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(ScreenPanelTest, ColoursMarkLowStockTheStateAndTheHeader) {
  PanelStyle style;
  style.colour = true;
  style.footer = "q or Ctrl-C leaves";
  // Five of 100 sheets fill 1 of the 20 cells, and 200000 of 300000 fill 13, with the 66.67
  // percent shown rounded down to 66. The low paper has its bar, its figures and the word "low"
  // each wrapped in their own colour and reset, so the expected text repeats the codes; the ink,
  // not low, has none.
  EXPECT_EQ(render_panel(reading_of(5, 200000, "userA", true, false, "userB", 2), nullptr,
                         Presence::kRunning, "desk", style),
            "\x1b[1mprintdesk in \x1b[0m\x1b[1mdesk\x1b[0m\n"
            "printdesk is running; status " + as_of() + "\n"
            "paper  \x1b[1;31m[#...................]  \x1b[0m\x1b[1;31m  5 / 100 sheets\x1b[0m"
            "\x1b[1;31m  low\x1b[0m\n"
            "ink    [#############.......]  200000 / 300000   66%\n"
            "state  \x1b[32mprinting\x1b[0m\n"
            "head   userA\n"
            "next   userB (2 sheets)\n"
            "\n"
            "q or Ctrl-C leaves\n");
  // Only parts of this panel are searched for, as its other lines are not the point. The reading
  // has printing and stopping both set, and the state line speaks of stopping, so stopping takes
  // precedence.
  std::string stopping = render_panel(reading_of(50, 100, "userA", true, true, "notexist", 0),
                                      nullptr, Presence::kAbsent, "desk", style);
  EXPECT_NE(stopping.find("\x1b[1;31mprintdesk is not running in this folder; last state " +
                          as_of() + "\x1b[0m\n"),
            std::string::npos)
      << stopping;
  // A printdesk that is gone is not shown stopping now, and what it was
  // doing is told in the colour of a fault.
  EXPECT_NE(stopping.find("state  \x1b[1;31mprintdesk stopped while stopping userA's job, at " +
                          written_time() + "\x1b[0m\n"),
            std::string::npos)
      << stopping;
  // 100 of 300000 is 0.03 percent and shows as 0%, still marked low. The searched text begins
  // after the bar, so the bar itself is not checked here.
  EXPECT_NE(stopping.find("\x1b[1;31m   100 / 300000    0%\x1b[0m\x1b[1;31m  low"),
            std::string::npos)
      << stopping;

  // With an unreadable file only the heading and the footer are left: no stock, state or queue
  // lines, and no presence line as the presence is unknown. The colour covers the words
  // "unreadable status" and not the folder.
  StatusReading bad;
  bad.kind = StatusKind::kUnreadable;
  EXPECT_EQ(render_panel(bad, nullptr, Presence::kUnknown, "desk", style),
            "\x1b[1;31munreadable status\x1b[0m in desk\n"
            "\nq or Ctrl-C leaves\n");
}

TEST(ScreenPanelTest, EveryLineFitsEveryWidth) {
  std::string folder = "/home/someone/very/deep/folder/where/printdesk/runs";
  std::string head = "a-user-name-that-goes-on-for-quite-a-long-while";
  std::string next = "\xc3\xa9l\xc3\xa8ve-\xe6\x97\xa5\xe6\x9c\xac-student-with-long-name";
  // Bytes that are no characters take a column each on the terminal too.
  std::string broken = "\x81\x82\x83\xe6\x97-cut-\xc0\xaf-overlong-\xff-and-on-and-on";
  // The two good readings bring long names, a four-digit sheet count and six-digit ink; the
  // missing and unreadable ones have headings and second lines of their own, which must fit as
  // well.
  StatusReading readings[] = {reading_of(3, 299999, head, true, false, next, 1234),
                              reading_of(3, 299999, broken, true, false, broken, 1),
                              StatusReading{StatusKind::kMissing, {}},
                              StatusReading{StatusKind::kUnreadable, {}}};
  for (const StatusReading& reading : readings) {
    for (Presence printdesk : {Presence::kRunning, Presence::kAbsent, Presence::kUnknown}) {
      // Starts at 1 because even a width with no room for a label must give lines that fit and
      // characters that are whole.
      for (int width = 1; width <= 90; ++width) {
        PanelStyle style;
        style.width = width;
        style.footer = "q or Ctrl-C leaves";
        std::string text = render_panel(reading, nullptr, printdesk, folder, style);
        // Fitting is not enough: a cut through the middle of a character could still satisfy the
        // column count, so both checks are needed. It also shows that the invalid bytes in broken
        // do not come through as they are.
        EXPECT_TRUE(is_whole_utf8(text)) << width << "\n" << text;
        for (const std::string& line : lines_of(text)) {
          EXPECT_LE(columns(line), width) << width << "\n" << text;
        }
      }
    }
  }
}

TEST(ScreenPanelTest, NarrowTerminalsKeepTheStartOfNamesAndTheEndOfFolders) {
  PanelStyle style;
  style.width = 30;
  // At 30 columns "printdesk in " takes 13 and leaves 17 for the folder: "..." and its last 14
  // characters. The head's label takes 7 and leaves 23, so 20 characters and "...". On the next
  // line " (4 sheets)" takes 11 more and is kept whole, which leaves 12: 9 characters, accented
  // ones counted once, and "...".
  std::string text = render_panel(
      reading_of(80, 300000, "a-user-name-that-goes-on-and-on", false, false,
                 "\xc3\xa9l\xc3\xa8ve-\xc3\xa9tudiante-longue", 4), nullptr,
      Presence::kRunning, "/home/someone/deep/folder/desk", style);
  EXPECT_EQ(text,
            "printdesk in ...ep/folder/desk\n"
            "running, " + as_of() + "\n"  // no room for bars, the figures fit
            "paper   80 / 100 sheets\n"
            "ink    300000 / 300000  100%\n"
            "state  idle\n"
            "head   a-user-name-that-goe...\n"
            "next   \xc3\xa9l\xc3\xa8ve-\xc3\xa9tu... (4 sheets)\n");

  style.width = 50;
  std::string wider = render_panel(reading_of(80, 300000, "u", false, false, "notexist", 0),
                                   nullptr, Presence::kRunning, "desk", style);
  // Between no bar and the full 20 cells the bar shrinks: at 50 columns it has 14 cells, and 80
  // percent of them is 11.2, so 11 are filled.
  EXPECT_EQ(lines_of(wider)[2], "paper  [###########...]   80 / 100 sheets");
}

TEST(ScreenPanelTest, WithoutAWidthNothingIsCut) {
  std::string name(500, 'n');
  // A default PanelStyle sets no limit. The line indexes hold for a good reading drawn without
  // details: 0 folder, 1 presence, 2 paper, 3 ink, 4 state, 5 head, 6 next. A need of 1 also
  // checks the singular "sheet".
  std::string text = render_panel(reading_of(1, 1, name, false, false, name, 1), nullptr,
                                  Presence::kAbsent, std::string(300, 'f'), PanelStyle{});
  EXPECT_EQ(lines_of(text)[0], "printdesk in " + std::string(300, 'f'));
  EXPECT_EQ(lines_of(text)[5], "head   " + name);
  EXPECT_EQ(lines_of(text)[6], "next   " + name + " (1 sheet)");
}

// One row of the table: the presence, the reading's kind and flags, the width, and the panel
// expected from them. A width of 0 means no limit.
struct PanelCase {
  const char* name;
  Presence printdesk;
  StatusKind kind;
  bool printing;
  bool stopping;
  int width;
  // The whole plain panel; "%A" stands for "as of HH:MM:SS" of the file,
  // "%T" for that time alone.
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PanelCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; it ties PanelCase to the TEST_P below and to the instantiation, which must name
// the same suite.
class ScreenPanelTextTest : public ::testing::TestWithParam<PanelCase> {};

// What the panel says of the printer and of printdesk running, the sentence
// where it fits and its short form on a narrow terminal.
TEST_P(ScreenPanelTextTest, SaysTheStateAndWhetherPrintdeskRuns) {
  const PanelCase& c = GetParam();
  StatusReading reading = reading_of(50, 150000, "userA", c.printing, c.stopping, "", 0);
  // Set after reading_of, so the stock and the names are still filled in for missing and
  // unreadable files; the expected texts show that the panel leaves them out.
  reading.kind = c.kind;
  PanelStyle style;
  style.width = c.width;
  std::string expected = c.text;
  // The marks are filled in when the test runs because the time depends on the local zone. Only
  // the first of each kind is replaced, so a row may hold one "%A" and one "%T"; rows for missing
  // or unreadable files have neither, hence the test for npos.
  if (std::size_t at = expected.find("%A"); at != std::string::npos) {
    expected.replace(at, 2, as_of());
  }
  if (std::size_t at = expected.find("%T"); at != std::string::npos) {
    expected.replace(at, 2, written_time());
  }
  EXPECT_EQ(render_panel(reading, nullptr, c.printdesk, "/d", style), expected);
}

// What reading_of(50, 150000, ...) gives without a width limit: half of each 20-cell bar.
const std::string kStock =
    "paper  [##########..........]   50 / 100 sheets\n"
    "ink    [##########..........]  150000 / 300000   50%\n";
// An empty next name with a need of 0 is shown as "none".
const std::string kQueue = "head   userA\nnext   none\n";
// The same stock at 42 columns, where the bars have 6 cells, 3 of them filled. It includes the
// idle state, so it suits only rows that are neither printing nor stopping.
const std::string kNarrow =
    "paper  [###...]   50 / 100 sheets\n"
    "ink    [###...]  150000 / 300000   50%\n"
    "state  idle\n" + kQueue;

// The narrow rows sit just below the length of a full sentence: "printdesk is running; status as
// of HH:MM:SS" and "printdesk is running; no status written yet" both need 43 columns and are
// tried at 42; "printdesk is not running in this folder" needs 39 and is tried at 38. With no
// file, an absent and an unknown printdesk give the same single "waiting" line.
INSTANTIATE_TEST_SUITE_P(
    Panels, ScreenPanelTextTest,
    ::testing::Values(
        PanelCase{"IdleRunning", Presence::kRunning, StatusKind::kOk, false, false, 0,
                  "printdesk in /d\nprintdesk is running; status %A\n" + kStock +
                      "state  idle\n" + kQueue},
        PanelCase{"PrintingRunning", Presence::kRunning, StatusKind::kOk, true, false, 0,
                  "printdesk in /d\nprintdesk is running; status %A\n" + kStock +
                      "state  printing\n" + kQueue},
        PanelCase{"StoppingRunning", Presence::kRunning, StatusKind::kOk, true, true, 0,
                  "printdesk in /d\nprintdesk is running; status %A\n" + kStock +
                      "state  stopping\n" + kQueue},
        // Killed mid-job: the file's last word is kept, and called that; the
        // state is what printdesk was doing when it stopped, never the present.
        PanelCase{"PrintingLeftByAnEndedRun", Presence::kAbsent, StatusKind::kOk, true, false, 0,
                  "printdesk in /d\nprintdesk is not running in this folder; last state %A\n" +
                      kStock + "state  printdesk stopped while printing userA's job, at %T\n" +
                      kQueue},
        PanelCase{"IdleCannotTell", Presence::kUnknown, StatusKind::kOk, false, false, 0,
                  "printdesk in /d\nstatus %A; cannot tell whether printdesk is running\n" +
                      kStock + "state  idle\n" + kQueue},
        PanelCase{"NoFileRunning", Presence::kRunning, StatusKind::kMissing, false, false, 0,
                  "printdesk in /d\nprintdesk is running; no status written yet\n"},
        PanelCase{"NoFileNotRunning", Presence::kAbsent, StatusKind::kMissing, false, false, 0,
                  "waiting for printdesk in /d\n"},
        PanelCase{"NoFileCannotTell", Presence::kUnknown, StatusKind::kMissing, false, false, 0,
                  "waiting for printdesk in /d\n"},
        PanelCase{"UnreadableRunning", Presence::kRunning, StatusKind::kUnreadable, false, false,
                  0, "unreadable status in /d\nprintdesk is running\n"},
        PanelCase{"UnreadableNotRunning", Presence::kAbsent, StatusKind::kUnreadable, false,
                  false, 0, "unreadable status in /d\nprintdesk is not running in this folder\n"},
        PanelCase{"UnreadableCannotTell", Presence::kUnknown, StatusKind::kUnreadable, false,
                  false, 0, "unreadable status in /d\n"},
        PanelCase{"RunningNarrow", Presence::kRunning, StatusKind::kOk, false, false, 42,
                  "printdesk in /d\nrunning, %A\n" + kNarrow},
        PanelCase{"NotRunningNarrow", Presence::kAbsent, StatusKind::kOk, false, false, 42,
                  "printdesk in /d\nnot running; last state %A\n" + kNarrow},
        PanelCase{"CannotTellNarrow", Presence::kUnknown, StatusKind::kOk, false, false, 42,
                  "printdesk in /d\nstatus %A\n" + kNarrow},
        PanelCase{"NoFileRunningNarrow", Presence::kRunning, StatusKind::kMissing, false, false,
                  42, "printdesk in /d\nrunning, no status yet\n"},
        PanelCase{"UnreadableNotRunningNarrow", Presence::kAbsent, StatusKind::kUnreadable, false,
                  false, 38, "unreadable status in /d\nnot running\n"}),
    case_name<PanelCase>);

// The line that says whether printdesk runs, for a good file, at width.
std::string presence_at(Presence printdesk, int width) {
  // The reading must stay a good one: a missing file with printdesk absent gives a panel of one
  // line, and index 1 would be out of range.
  PanelStyle style;
  style.width = width;
  return lines_of(render_panel(reading_of(50, 150000, "userA", false, false, "", 0), nullptr,
                               printdesk, "/d", style))[1];
}

// However narrow the terminal, the time the file was written stays whole
// on the second line: words give way first, down to the time alone.
TEST(ScreenPanelTest, NarrowTerminalsKeepTheWholeTime) {
  const std::string time = written_time();
  for (Presence printdesk : {Presence::kRunning, Presence::kAbsent, Presence::kUnknown}) {
    // Starts at 8, the columns of "HH:MM:SS", since no narrower line could hold the time. It ends
    // well past 66, the longest of the sentences, so every form is passed through on the way.
    for (int width = columns(time); width <= 90; ++width) {
      std::string second = presence_at(printdesk, width);
      EXPECT_NE(second.find(time), std::string::npos) << width << ": " << second;
      EXPECT_LE(columns(second), width) << second;
    }
  }
}

// One row for the presence line: the form expected at a given width.
struct ShortCase {
  const char* name;
  Presence printdesk;
  int width;
  std::string line;  // the second line; "%T" stands for the file's time
};

// Same purpose as the PrintTo for PanelCase: a failure names the row.
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

class ScreenShortLineTest : public ::testing::TestWithParam<ShortCase> {};

// Each form at the widest terminal it is the one for: one column fewer
// than the form before it takes.
TEST_P(ScreenShortLineTest, SaysAsMuchAsFits) {
  const ShortCase& c = GetParam();
  std::string expected = c.line;
  // Not guarded as in the panel test above: each row's line must contain "%T", or replace throws
  // std::out_of_range.
  expected.replace(expected.find("%T"), 2, written_time());
  EXPECT_EQ(presence_at(c.printdesk, c.width), expected);
}

// Running, for example: the whole sentence takes 43 columns, "running, as of HH:MM:SS" 23 and
// "running, HH:MM:SS" 17, so the rows use 43, 42, 22 and 16. Rewording a form changes its length,
// and with it the width of the row after it.
INSTANTIATE_TEST_SUITE_P(
    Widths, ScreenShortLineTest,
    ::testing::Values(
        ShortCase{"RunningWhole", Presence::kRunning, 43, "printdesk is running; status as of %T"},
        ShortCase{"RunningAsOf", Presence::kRunning, 42, "running, as of %T"},
        ShortCase{"RunningComma", Presence::kRunning, 22, "running, %T"},
        ShortCase{"RunningTimeAlone", Presence::kRunning, 16, "%T"},
        ShortCase{"NotRunningWhole", Presence::kAbsent, 66,
                  "printdesk is not running in this folder; last state as of %T"},
        ShortCase{"NotRunningLastState", Presence::kAbsent, 65, "not running; last state as of %T"},
        ShortCase{"NotRunningAsOf", Presence::kAbsent, 37, "not running; as of %T"},
        ShortCase{"NotRunningComma", Presence::kAbsent, 26, "not running, %T"},
        ShortCase{"NotRunningTimeAlone", Presence::kAbsent, 20, "%T"},
        ShortCase{"CannotTellWhole", Presence::kUnknown, 63,
                  "status as of %T; cannot tell whether printdesk is running"},
        ShortCase{"CannotTellStatus", Presence::kUnknown, 62, "status as of %T"},
        ShortCase{"CannotTellAsOf", Presence::kUnknown, 20, "as of %T"},
        ShortCase{"CannotTellTimeAlone", Presence::kUnknown, 13, "%T"}),
    case_name<ShortCase>);

// The bytes given and the text the panel must show for them.
struct NameCase {
  const char* name;
  std::string given;
  std::string shown;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ScreenPrintableTest : public ::testing::TestWithParam<NameCase> {};

// A user name or a folder from outside: characters pass whole, controls and
// bytes that are no part of a character become '?', one for each byte.
TEST_P(ScreenPrintableTest, ReachesTheTerminalOnlyAsText) {
  const NameCase& c = GetParam();
  // The same bytes go in as user name and as folder, so both ways to the terminal are checked.
  // There is no width limit, so nothing is shortened and the lines can be compared whole.
  std::string text = render_panel(reading_of(100, 300000, c.given, false, false, "notexist", 0),
                                  nullptr, Presence::kRunning, c.given, PanelStyle{});
  std::vector<std::string> lines = lines_of(text);
  EXPECT_EQ(lines[0], "printdesk in " + c.shown);
  EXPECT_EQ(lines[5], "head   " + c.shown);
}

// An encoded C1 control is a complete character and gives one '?' for its two bytes, while invalid
// sequences give one per byte: the overlong row has 2 + 3 + 4 bytes and 9 marks. A broken start
// does not swallow the text after it, so "\xc3" "A" keeps its A. Literals are split before letters
// such as b because a hex escape would take them as further digits.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ScreenPrintableTest,
    ::testing::Values(
        NameCase{"PlainText", "userA", "userA"},
        NameCase{"EscapeAndOtherC0", "a\x1b[2J\x07\x01" "b", "a?[2J??b"},
        NameCase{"Delete", "a\x7f" "b", "a?b"},
        NameCase{"RawC1", std::string("a\x9b" "2J\x80\x9f" "b"), "a?2J??b"},
        NameCase{"EncodedC1", "a\xc2\x9b" "2J\xc2\x80\xc2\x9f" "b", "a?2J??b"},
        NameCase{"FirstAfterC1", "\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},
        NameCase{"SecondByteLikeC1", "\xc4\x81\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80",
                 "\xc4\x81\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
        NameCase{"LargestCharacter", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        NameCase{"LoneContinuation", "a\x81" "b", "a?b"},
        NameCase{"CutShort", "a\xe6\x97", "a??"},
        NameCase{"CutShortBeforeText", "\xc3" "A\xe6\x97" "B", "?A??B"},
        NameCase{"Overlong", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf", "?????????"},
        NameCase{"Surrogate", "\xed\xa0\x80", "???"},
        NameCase{"PastTheLast", "\xf4\x90\x80\x80\xf5\xff", "??????"}),
    case_name<NameCase>);

TEST(ScreenRedrawTest, OverwritesInPlaceWithoutScrolling) {
  // ESC[H moves to the top left, ESC[K after each line clears what a longer old line left there,
  // and ESC[J at the end clears rows of a taller old panel. Lines are joined by CR LF with none
  // after the last, as a newline on the bottom row would scroll the screen. A row count of 0 means
  // no limit.
  EXPECT_EQ(redraw_text("one\ntwo\nthree\n", 0),
            "\x1b[Hone\x1b[K\r\ntwo\x1b[K\r\nthree\x1b[K\x1b[J");
  // A short terminal gets the top of the panel and no newline past its end.
  EXPECT_EQ(redraw_text("one\ntwo\nthree\n", 2), "\x1b[Hone\x1b[K\r\ntwo\x1b[K\x1b[J");
  // A blank line still gets its own ESC[K, or the old text of that row would stay. Spare rows are
  // not padded; the final ESC[J covers them.
  EXPECT_EQ(redraw_text("a\n\nb\n", 5), "\x1b[Ha\x1b[K\r\n\x1b[K\r\nb\x1b[K\x1b[J");
}

}  // namespace
}  // namespace printdesk
