// The program as it ships, on the system's own clock, where real time is
// the point: a letter's three pages come out a second apart, each stamped
// with the local time it was printed at, so its run takes its two seconds
// of pauses. (The other tests run the scaled clock's build; the end after a
// signal is timed on the real clock in e2e_signal_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/console_text.h"
#include "support/e2e_programs.h"
#include "support/engine_fixture.h"
#include "support/live_program.h"
#include "support/printouts.h"

using namespace printdesk;

namespace {

using Steady = std::chrono::steady_clock;
using Wall = std::chrono::system_clock;

// The stamp a page printed at when would have: "YYYY-MM-DD hh:mm:ss".
std::string stamp_at(Wall::time_point when) {
  std::time_t seconds = Wall::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// When a page came out: between the last look that did not find it and the
// first that did.
struct PageSeen {
  Steady::time_point at;
  Wall::time_point after;
  Wall::time_point before;
};

// Looks at the printout every 2 ms until it holds lines lines.
bool wait_for_page(int lines, PageSeen* seen, int timeout_ms = 5000) {
  Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  Wall::time_point looked = Wall::now();
  for (;;) {
    std::string text = first_printout();
    Wall::time_point now = Wall::now();
    if (count_of(text, "\n") >= lines) {
      *seen = {Steady::now(), looked, now};
      return true;
    }
    if (Steady::now() > deadline) return false;
    looked = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

long long ms_between(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

using RealClockTest = EngineTest;

TEST_F(RealClockTest, ALettersPagesComeASecondApartStampedWithTheirTime) {
  // How late a look may find a page: it looks every 2 ms.
  constexpr int kLookMs = 50;
  write_file("letter.txt", numbered_lines(23));  // three pages, two pauses
  LiveProgram program(PRINTDESK_BASIC_BINARY, folder_);
  ASSERT_TRUE(program.started());
  Steady::time_point asked = Steady::now();
  ASSERT_TRUE(program.send("2\nuserA letter.txt\n"));
  std::vector<PageSeen> pages(3);
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(wait_for_page(page == 2 ? 23 + 3 : (page + 1) * 11, &pages[page])) << page;
  }
  program.close_input();
  EXPECT_EQ(program.wait_exit(), 0);
  Steady::time_point ended = Steady::now();

  // The console's half second before the prompt, then the pages a second
  // apart; the run, which the end of input waits for, takes them all.
  EXPECT_GE(ms_between(asked, pages[0].at), 500 - kLookMs);
  EXPECT_GE(ms_between(pages[0].at, pages[1].at), 1000 - kLookMs);
  EXPECT_GE(ms_between(pages[1].at, pages[2].at), 1000 - kLookMs);
  EXPECT_GE(ms_between(asked, ended), 500 + 2000 - kLookMs);
  EXPECT_EQ(program.out(), kMenu + kPrompt + kPrompt);

  std::string printout = first_printout();
  std::vector<std::string> stamps;
  for (std::size_t at = 0; at < printout.size();) {
    std::size_t end = printout.find('\n', at);
    std::string line = printout.substr(at, end - at);
    if (is_stamp_line(line)) stamps.push_back(line);
    at = end + 1;
  }
  ASSERT_EQ(stamps.size(), 3u) << printout;
  for (int page = 0; page < 3; ++page) {
    EXPECT_GE(stamps[page], stamp_at(pages[page].after)) << page;
    EXPECT_LE(stamps[page], stamp_at(pages[page].before)) << page;
  }
}

}  // namespace
