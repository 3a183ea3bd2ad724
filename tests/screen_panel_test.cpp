// The panel as text: colours where they belong, every line kept to a
// terminal's width without breaking a character, and the redraw bytes.
#include "screen/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal.h"

namespace {

// Builds a reading of kind ok. The arguments stand in the order of PrinterStatus's members, which
// the brace list relies on; pass "notexist" as next for an empty queue.
StatusReading reading_of(int paper, int ink, std::string head, bool printing, bool stopping,
                         std::string next, int sheets) {
  StatusReading reading;
  reading.kind = StatusKind::ok;
  reading.status = PrinterStatus{paper, ink, std::move(head), printing, stopping,
                                 std::move(next), sheets};
  return reading;
}

// Splits at newlines and drops them. "a\n\nb\n" gives "a", "" and "b": an empty line is kept, and
// the final newline opens no further one.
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
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes
  // "\xc3\xa9l" make 2. Escape sequences would count too, so this suits uncoloured text.
  for (unsigned char c : line) count += (c & 0xC0) != 0x80;
  return count;
}

bool is_whole_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes, and 0xE6 >> 4 is 14, so three.
    // A continuation byte in this place gives 0, which catches a character that lost its start.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Five sheets of 100 are low and turn bold red with a "low" mark, while ink at 200000 of 300000
// stays plain: 66.7 percent is written as 66, and 13.3 cells are drawn as 13. Every coloured piece
// ends with its own reset.
TEST(ScreenPanelTest, ColoursMarkLowStockTheStateAndTheHeader) {
  PanelStyle style;
  style.colour = true;
  style.footer = "q or Ctrl-C leaves";
  EXPECT_EQ(render_panel(reading_of(5, 200000, "userA", true, false, "userB", 2), "desk", style),
            "\x1b[1mprintdesk in \x1b[0m\x1b[1mdesk\x1b[0m\n"
            "paper  \x1b[1;31m[#...................]  \x1b[0m\x1b[1;31m  5 / 100 sheets\x1b[0m"
            "\x1b[1;31m  low\x1b[0m\n"
            "ink    [#############.......]  200000 / 300000   66%\n"
            "state  \x1b[32mprinting\x1b[0m\n"
            "head   userA\n"
            "next   userB (2 sheets)\n"
            "\n"
            "q or Ctrl-C leaves\n");
  // Printing and stopping are both set, and stopping is the state shown. Ink of 100 in 300000 is
  // 0.03 percent, written as 0%.
  std::string stopping =
      render_panel(reading_of(50, 100, "userA", true, true, "notexist", 0), "desk", style);
  EXPECT_NE(stopping.find("state  \x1b[33mstopping\x1b[0m\n"), std::string::npos) << stopping;
  EXPECT_NE(stopping.find("\x1b[1;31m   100 / 300000    0%\x1b[0m\x1b[1;31m  low"),
            std::string::npos)
      << stopping;

  // For a kind other than ok the stock and job lines are left out; only the message, an empty line
  // and the footer remain.
  StatusReading bad;
  bad.kind = StatusKind::unreadable;
  EXPECT_EQ(render_panel(bad, "desk", style), "\x1b[1;31munreadable status\x1b[0m in desk\n"
                                              "\nq or Ctrl-C leaves\n");
}

TEST(ScreenPanelTest, EveryLineFitsEveryWidth) {
  std::string folder = "/home/someone/very/deep/folder/where/printdesk/runs";
  std::string head = "a-user-name-that-goes-on-for-quite-a-long-while";
  // Mixes characters of one, two and three bytes, so a cut made by counting bytes would split one
  // of them at some width.
  std::string next = "\xc3\xa9l\xc3\xa8ve-\xe6\x97\xa5\xe6\x9c\xac-student-with-long-name";
  StatusReading readings[] = {reading_of(3, 299999, head, true, false, next, 1234),
                              StatusReading{StatusKind::missing, {}},
                              StatusReading{StatusKind::unreadable, {}}};
  for (const StatusReading& reading : readings) {
    // Starting at 1 reaches widths too small for the fixed words as well; the footer alone has 18
    // characters.
    for (int width = 1; width <= 90; ++width) {
      PanelStyle style;
      style.width = width;
      style.footer = "q or Ctrl-C leaves";
      std::string text = render_panel(reading, folder, style);
      EXPECT_TRUE(is_whole_utf8(text)) << width << "\n" << text;
      for (const std::string& line : lines_of(text)) {
        EXPECT_LE(columns(line), width) << width << "\n" << text;
      }
    }
  }
}

TEST(ScreenPanelTest, NarrowTerminalsKeepTheStartOfNamesAndTheEndOfFolders) {
  PanelStyle style;
  style.width = 30;
  // Each shortened line fills the 30 columns exactly. The title is 13 characters, three dots and
  // the folder's last 14; the head line is 7, 20 of the name and three dots. In the next line " (4
  // sheets)" is kept whole, which leaves the name 9 characters and its dots.
  std::string text = render_panel(
      reading_of(80, 300000, "a-user-name-that-goes-on-and-on", false, false,
                 "\xc3\xa9l\xc3\xa8ve-\xc3\xa9tudiante-longue", 4),
      "/home/someone/deep/folder/desk", style);
  EXPECT_EQ(text,
            "printdesk in ...ep/folder/desk\n"  // no room for bars, the figures fit
            "paper   80 / 100 sheets\n"
            "ink    300000 / 300000  100%\n"
            "state  idle\n"
            "head   a-user-name-that-goe...\n"
            "next   \xc3\xa9l\xc3\xa8ve-\xc3\xa9tu... (4 sheets)\n");

  style.width = 50;
  std::string wider = render_panel(reading_of(80, 300000, "u", false, false, "notexist", 0),
                                   "desk", style);
  // At this width the bar is back with 14 cells instead of 20; 80 percent of them is 11.2, drawn
  // as 11.
  EXPECT_EQ(lines_of(wider)[1], "paper  [###########...]   80 / 100 sheets");
}

// A default PanelStyle sets no width, as for output that is not a terminal. The indexes count
// title, paper, ink, state, head and next from 0.
TEST(ScreenPanelTest, WithoutAWidthNothingIsCut) {
  std::string name(500, 'n');
  std::string text = render_panel(reading_of(1, 1, name, false, false, name, 1),
                                  std::string(300, 'f'), PanelStyle{});
  EXPECT_EQ(lines_of(text)[0], "printdesk in " + std::string(300, 'f'));
  EXPECT_EQ(lines_of(text)[4], "head   " + name);
  EXPECT_EQ(lines_of(text)[5], "next   " + name + " (1 sheet)");
}

TEST(ScreenRedrawTest, OverwritesInPlaceWithoutScrolling) {
  // A row count of 0 sets no limit. The cursor goes home, each line clears what is left of the old
  // one behind it, and the last code clears everything below. No newline follows the last line, as
  // one on the bottom row would scroll the screen.
  EXPECT_EQ(redraw_text("one\ntwo\nthree\n", 0),
            "\x1b[Hone\x1b[K\r\ntwo\x1b[K\r\nthree\x1b[K\x1b[J");
  // A short terminal gets the top of the panel and no newline past its end.
  EXPECT_EQ(redraw_text("one\ntwo\nthree\n", 2), "\x1b[Hone\x1b[K\r\ntwo\x1b[K\x1b[J");
  // The empty line still gets its clearing code, or old text in that row would stay visible.
  EXPECT_EQ(redraw_text("a\n\nb\n", 5), "\x1b[Ha\x1b[K\r\n\x1b[K\r\nb\x1b[K\x1b[J");
}

}  // namespace
