// What the end-to-end tests wait for and read in the folder a program prints
// in (the current folder): the printouts as they grow, and how many whole
// pages one holds. Waits poll every few milliseconds against a deadline.
#pragma once

#include <chrono>
#include <string>
#include <thread>

// A job long enough that whatever a test sends while it prints comes before
// its end, also on a loaded machine: fifty pages, whose 49 pauses take about
// half a second on the scaled clock, where the console's pause before each
// request takes 5 ms.
inline constexpr int kLongJobLines = 500;

// Waits until check() holds; false when it did not in time.
template <typename Check>
bool eventually(Check check, int timeout_ms = 20000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The text of the folder's first printout (by name, so the earliest job's);
// empty when there is none.
std::string first_printout();

// Waits until the first printout holds at least lines lines, stamps
// included; false when it did not in time.
bool wait_for_printed_lines(int lines, int timeout_ms = 20000);

// What an output of numbered_lines holds: whole pages of ten lines and a
// page stamp, then at most a page's lines without one (a job stopped while
// it wrote them). lines is -1 when it holds anything else.
struct PrintedPages {
  int pages = 0;   // stamped
  int lines = -1;  // numbered lines, of the stamped pages and after them
};
PrintedPages printed_pages(const std::string& output);

// The number of whole pages of numbered_lines an output holds; -1 when it
// holds anything else (part of a page).
int whole_pages(const std::string& output);
