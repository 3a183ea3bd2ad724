// Whole-process runs of a printer program with scripted standard input: how
// closely a session keeps to the pauses it must take, what it costs in CPU
// and memory, and what an idle console costs.
#pragma once

#include <string>
#include <vector>

struct PacingRun {
  // From start to the last page of the last job: the first prompt's pause
  // and every page pause.
  double print_ms = 0;
  double print_pauses_ms = 0;
  // From the refill's command to the program's end: the refill steps.
  double refill_ms = 0;
  double refill_pauses_ms = 0;
  double wall_ms = 0;
  double cpu_ms = 0;
  long peak_rss_kib = 0;
  std::string problem;  // empty when the session went as scripted
};

// Prints jobs of the given line counts one after another, then refills
// refill_sheets sheets once the last page is out.
PacingRun run_pacing_session(const std::string& binary, const std::vector<int>& job_lines,
                             int refill_sheets);

struct IdleRun {
  double cpu_ms = 0;
  long wakeups = 0;
  std::string problem;
};
// Leaves the console at the main menu for seconds.
IdleRun run_idle_console(const std::string& binary, int seconds);

struct MemoryRun {
  long peak_rss_kib = 0;
  double wall_ms = 0;
  std::string problem;
};
// Asks for a job of job_bytes bytes; the 1 KiB job prints, a large one is
// measured whole and refused for lack of paper.
MemoryRun run_job_of_size(const std::string& binary, long long job_bytes);
