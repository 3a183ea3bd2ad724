// The panel with printdesk's detailed status: the printing job's progress,
// the queue ranked with each job's forecast, the jobs ended, a refill and
// the last message; a printdesk that is gone never shown printing; and at
// every width, wide names and all, lines that fit the terminal's columns
// and give up whole items rather than cut a word.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screen/details_read.h"
#include "screen/panel.h"
#include "screen/presence.h"
#include "support/details_sample.h"
#include "support/screen_reading.h"

namespace printdesk {
namespace {

// The time of day kSampleNowMs + seconds names.
std::string at(int seconds) { return clock_time(kReadingWritten + seconds); }

std::vector<std::string> panel_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

const std::string kSampleStock =
    "paper  [###################.]   97 / 100 sheets\n"
    "ink    [###################.]  299310 / 300000   99%\n";

TEST(ScreenPanelDetailsTest, ShowsTheQueueTheProgressAndWhatBecameOfTheJobs) {
  DetailedStatus details = sample_status();
  std::string text =
      render_panel(sample_seven(), &details, Presence::kRunning, "/d", PanelStyle{});
  EXPECT_EQ(text, "printdesk in /d\n"
                  "printdesk is running; status as of " + at(0) + "\n" + kSampleStock +
                      "state  printing\n"
                      "head   userA letter.txt -> 20261222101500.txt\n"
                      "       [###.......] page 2 of 3, line 10 of 23, ends " + at(1) + "\n"
                      "next   1. userB memo.txt, 1 sheet, prints " + at(1) + "\n"
                      "       2. userC report.txt, 2 sheets, prints " + at(1) + " to " + at(2) +
                      "\n"
                      "       3. userA big.txt, 30 sheets, refused: short of 3 sheets, refill "
                      "first\n"
                      "refill paper 10 of 25 sheets\n"
                      "last   " + at(-5) + " userB gone.txt no such file\n"
                      "       " + at(-10) + " userC old.txt printed\n"
                      "said   " + at(-5) + " Not exist File!!.\n");
}

TEST(ScreenPanelDetailsTest, ColoursWorkAndFaults) {
  DetailedStatus details = sample_status();
  PanelStyle style;
  style.colour = true;
  std::string text = render_panel(sample_seven(), &details, Presence::kRunning, "/d", style);
  EXPECT_NE(text.find("\x1b[32m[###.......] \x1b[0m"), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[1;31m, refused: short of 3 sheets, refill first\x1b[0m"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\x1b[1;31m no such file\x1b[0m"), std::string::npos) << text;
}

// Killed mid-job: the last state, when printdesk stopped and how far the
// job had come, in the colour of a fault; nothing waiting is foretold.
TEST(ScreenPanelDetailsTest, APrintdeskThatIsGoneIsNotShownPrinting) {
  DetailedStatus details = sample_status();
  std::string text =
      render_panel(sample_seven(), &details, Presence::kAbsent, "/d", PanelStyle{});
  EXPECT_EQ(text, "printdesk in /d\n"
                  "printdesk is not running in this folder; last state as of " + at(0) + "\n" +
                      kSampleStock +
                      "state  printdesk stopped while printing userA's letter.txt, page 2 of "
                      "3, at " + at(0) + "\n"
                      "head   userA letter.txt -> 20261222101500.txt\n"
                      "next   1. userB memo.txt, 1 sheet, not printed\n"
                      "       2. userC report.txt, 2 sheets, not printed\n"
                      "       3. userA big.txt, 30 sheets, not printed\n"
                      "last   " + at(-5) + " userB gone.txt no such file\n"
                      "       " + at(-10) + " userC old.txt printed\n"
                      "said   " + at(-5) + " Not exist File!!.\n");
  PanelStyle style;
  style.colour = true;
  std::string coloured = render_panel(sample_seven(), &details, Presence::kAbsent, "/d", style);
  EXPECT_NE(coloured.find("state  \x1b[1;31mprintdesk stopped while printing"), std::string::npos)
      << coloured;
  EXPECT_EQ(coloured.find("\x1b[32m"), std::string::npos) << "nothing in the colour of work";
}

// Columns as a terminal shows the characters these tests use: Hangul
// syllables, CJK ideographs, kana and fullwidth forms two each, combining
// marks none.
int terminal_columns(const std::string& text) {
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && at + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    bool wide = (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x4E00 && code <= 0x9FFF) ||
                (code >= 0x3040 && code <= 0x30FF) || (code >= 0xFF01 && code <= 0xFF60);
    bool zero = code >= 0x0300 && code <= 0x036F;
    count += zero ? 0 : wide ? 2 : 1;
    at += length;
  }
  return count;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(at, end - at);
    // Punctuation after a word is no part of it; "..." marks it shortened.
    while (!word.empty() && std::string(",:;)").find(word.back()) != std::string::npos) {
      word.pop_back();
    }
    bool marked = word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0;
    while (!marked && !word.empty() && word.back() == '.') word.pop_back();
    if (!word.empty() && word[0] == '(') word.erase(0, 1);
    if (!word.empty()) words.push_back(word);
    at = end + 1;
  }
  return words;
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A word of a narrow panel is a word of the whole one, a word of a shorter
// form, or a name or folder marked shortened; never a piece of a word.
void expect_whole_words(const std::string& narrow, const std::set<std::string>& whole,
                        int width) {
  for (const std::string& line : panel_lines(narrow)) {
    for (const std::string& word : words_of(line)) {
      if (whole.count(word) != 0 || ends_with(word, "...") || starts_with(word, "...")) continue;
      for (const std::string& full : whole) {
        bool piece = full != word && (starts_with(full, word) || ends_with(full, word));
        EXPECT_FALSE(piece) << width << ": \"" << word << "\" cut from \"" << full << "\"\n"
                            << narrow;
      }
    }
  }
}

TEST(ScreenPanelDetailsTest, WideNamesFitEveryWidthInWholeWords) {
  SampleNames wide;
  wide.head = "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80"
              "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80";  // 김민준김민준김민준
  wide.head_file = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1"
                   "\xe3\x82\xa4\xe3\x83\xab.txt";  // 日本語のファイル.txt
  wide.next = "e\xcc\x81le\xcc\x80ve";            // élève with combining marks
  wide.next_file = "\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3.txt";  // ＡＢＣ.txt
  wide.third = "userC";
  wide.third_file = "quarterly-report-of-the-whole-department.txt";
  DetailedStatus details = sample_status(wide);
  StatusReading reading = sample_seven(wide);
  const std::string folder = "/home/\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80/desk";
  for (Presence printdesk : {Presence::kRunning, Presence::kAbsent}) {
    for (const DetailedStatus* shown : {static_cast<const DetailedStatus*>(&details),
                                          static_cast<const DetailedStatus*>(nullptr)}) {
      PanelStyle style;
      style.footer = "q or Ctrl-C leaves";
      std::set<std::string> whole;
      for (const std::string& line :
           panel_lines(render_panel(reading, shown, printdesk, folder, style))) {
        for (const std::string& word : words_of(line)) whole.insert(word);
      }
      for (int width = 1; width <= 100; ++width) {
        style.width = width;
        std::string text = render_panel(reading, shown, printdesk, folder, style);
        for (const std::string& line : panel_lines(text)) {
          EXPECT_LE(terminal_columns(line), width) << width << "\n" << text;
        }
        if (width >= 8) expect_whole_words(text, whole, width);
      }
    }
  }
}

// The widths where lines once broke: at 24 columns the wide head name is
// shortened by whole syllables, two columns each, to fill the line exactly;
// at 16 the next job's need is given up whole, and the stock's words too.
TEST(ScreenPanelDetailsTest, TheWidthsOnceBrokenKeepTheirLines) {
  const std::string name = "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80\xea\xb9\x80\xeb\xaf\xbc\xec\xa4"
                           "\x80\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80";
  PanelStyle style;
  style.width = 24;
  std::vector<std::string> at24 =
      panel_lines(render_panel(reading_of(97, 299310, name, true, false, "userB", 3), nullptr,
                               Presence::kRunning, "/d", style));
  EXPECT_EQ(at24[5], "head   " + name.substr(0, 7 * 3) + "...");  // 7 syllables, 14 columns
  style.width = 16;
  std::vector<std::string> at16 =
      panel_lines(render_panel(reading_of(97, 299310, "userA", true, false, "userB", 3), nullptr,
                               Presence::kRunning, "/d", style));
  EXPECT_EQ(at16[6], "next   userB");
  EXPECT_EQ(at16[2], "paper   97 / 100");
  EXPECT_EQ(at16[3], "ink 99%");
}

}  // namespace
}  // namespace printdesk
