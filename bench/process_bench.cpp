#include "process_bench.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench_files.h"
#include "program_cost.h"
#include "printing/measure.h"
#include "support/test_files.h"

using namespace printdesk;

namespace {

// The printer's pauses, as the session must take them.
constexpr int kPromptPauseMs = 500;
constexpr int kPagePauseMs = 1000;

// Empties the folder first, so that output files and console text of an earlier run cannot be
// taken for this one's.
std::string make_session_folder(const std::string& name) {
  std::string folder = bench_folder() + "/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  return folder;
}

void write_job(const std::string& path, int lines) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= lines; ++i) {
    out << "Line " << i << " of the quarterly report\n";
  }
}

// Output names begin with the year, while job files, console.txt and the status files begin with a
// letter or a dot, so closing those is not counted.
bool is_output(const char* name) { return name[0] >= '0' && name[0] <= '9'; }

// Waits until outputs output files of the folder have been closed after
// writing; false after timeout_ms.
bool wait_for_outputs(int watch, int outputs, int timeout_ms) {
  // A fixed end time: events for other files use up the wait instead of starting it afresh.
  double deadline = now_ms() + timeout_ms;
  int closed = 0;
  alignas(inotify_event) char events[4096];
  while (closed < outputs) {
    int left = static_cast<int>(deadline - now_ms());
    if (left <= 0) return false;
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, left) <= 0) continue;
    ssize_t got = ::read(watch, events, sizeof events);
    // One read can return several events of different lengths. len covers the padded name, so
    // header plus len leads to the next event; a failed read gives -1 and skips the loop.
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && is_output(event->name)) ++closed;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return true;
}

}  // namespace

PacingRun run_pacing_session(const std::string& binary, const std::vector<int>& job_lines,
                             int refill_sheets) {
  PacingRun run;
  std::string folder = make_session_folder("pacing");
  std::string requests = "2\n";
  int pages = 0;
  run.print_pauses_ms = kPromptPauseMs;
  for (std::size_t i = 0; i < job_lines.size(); ++i) {
    std::string name = "job" + std::to_string(i + 1) + ".txt";
    write_job(folder + "/" + name, job_lines[i]);
    requests += "userA " + name + "\n";
    // Rounds up: kLinesPerSheet lines take one page, one line more takes two. Pauses fall between
    // pages, so a job of three pages adds two of them, 2000 ms.
    int job_pages = (job_lines[i] + kLinesPerSheet - 1) / kLinesPerSheet;
    pages += job_pages;
    run.print_pauses_ms += (job_pages - 1) * kPagePauseMs;
  }
  requests += "return main\n";
  // Whole tens take 1000 ms each and single sheets 100 ms: 25 sheets give 2000 + 500 = 2500 ms.
  run.refill_pauses_ms = refill_sheets / 10 * 1000 + refill_sheets % 10 * 100;

  // The watch is set up before the child starts, so no output can be closed unseen.
  int watch = ::inotify_init1(IN_CLOEXEC);
  ::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE);
  Child child = start_child(binary, folder);
  send_input(child, requests);
  if (!wait_for_outputs(watch, static_cast<int>(job_lines.size()), 120000)) {
    // The session still goes on, so that the child is ended and its cost read; a later failure
    // replaces this text.
    run.problem = "the jobs did not all print";
  }
  double printed = now_ms();
  send_input(child, "1\nAdmin A4 " + std::to_string(refill_sheets) + "\n5\n");
  // The refill's own pauses, and a minute for the rest.
  ChildCost cost = wait_child(child, static_cast<int>(run.refill_pauses_ms) + 60000);
  ::close(watch);

  run.print_ms = printed - child.started_ms;
  run.refill_ms = cost.ended_ms - printed;
  run.wall_ms = cost.ended_ms - child.started_ms;
  run.cpu_ms = cost.cpu_ms;
  run.peak_rss_kib = cost.peak_rss_kib;
  // The stock starts at 100 sheets: 3 pages printed and 25 sheets added must end at 122.000000.
  char paper[64];
  std::snprintf(paper, sizeof paper, "Now Amount of Paper : %d.000000\n",
                100 - pages + refill_sheets);
  // Killed is tested first: such a child has exit status -1, which the next test would report
  // instead.
  if (cost.killed) {
    run.problem = "the program did not end after the refill; killed";
  } else if (cost.exit_status != 0) {
    run.problem = "exit status " + std::to_string(cost.exit_status);
  } else if (read_file(folder + "/console.txt").find(paper) == std::string::npos) {
    run.problem = "the refill did not end at the expected paper stock";
  }
  return run;
}

IdleRun run_idle_console(const std::string& binary, int seconds) {
  std::string folder = make_session_folder("idle");
  Child child = start_child(binary, folder);
  // Let it start and reach the menu.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Readings before and after the wait are subtracted, which leaves the cost of starting up out.
  double cpu_before = running_cpu_ms(child);
  long wakeups_before = running_wakeups(child);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  IdleRun run;
  run.cpu_ms = running_cpu_ms(child) - cpu_before;
  run.wakeups = running_wakeups(child) - wakeups_before;
  send_input(child, "4\n");
  if (wait_child(child, 30000).killed) run.problem = "it did not end at the exit choice; killed";
  return run;
}

MemoryRun run_job_of_size(const std::string& binary, long long job_bytes) {
  MemoryRun run;
  std::string folder = make_session_folder("memory");
  make_text_file(folder + "/job.txt", job_bytes, TextShape::kTypicalLines);
  Child child = start_child(binary, folder);
  send_input(child, "2\nuserA job.txt\nreturn main\n");
  ChildCost cost = wait_child(child, 120000);
  run.peak_rss_kib = cost.peak_rss_kib;
  run.wall_ms = cost.ended_ms - child.started_ms;
  std::string console = read_file(folder + "/console.txt");
  bool refused = console.find("not enough...Request Admin") != std::string::npos;
  bool large = job_bytes >= (1 << 20);  // far more than 100 sheets hold
  if (cost.killed) {
    run.problem = "the program did not end; killed";
  } else if (cost.exit_status != 0) {
    // Past this point the two flags must agree, which catches both a large job that printed and a
    // small one that was refused.
    run.problem = "exit status " + std::to_string(cost.exit_status);
  } else if (refused != large) {
    run.problem = large ? "the large job was not refused" : "the small job was refused";
  }
  std::filesystem::remove_all(folder);
  return run;
}
