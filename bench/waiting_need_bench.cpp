#include "waiting_need_bench.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "platform/mutex.h"
#include "printdesk/waiting_sheets.h"
#include "printing/job_queue.h"
#include "printing/measure.h"
#include "state/printer.h"
#include "support/child_process.h"

using namespace printdesk;

namespace {

constexpr double kNoTime = std::numeric_limits<double>::infinity();

// wc as a shell finds it.
std::string find_wc() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = (folder.empty() ? "." : folder) + "/wc";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

struct WcRun {
  double cpu_ms = kNoTime;
  long long lines = -1;
};

// One run of wc -l on file: its CPU time, user and system, as the kernel
// counts it when it is reaped, and the count it printed.
WcRun run_wc(const std::string& wc, const std::string& file) {
  WcRun run;
  ChildLaunch launch;
  launch.args = {wc, "-l", file};
  launch.folder = bench_folder();
  launch.in = ChildInput::kNull;
  ChildProcess child;
  if (!start_child_process(child, launch)) return run;
  std::string printed;
  char chunk[256];
  for (ssize_t got; (got = ::read(child.out, chunk, sizeof chunk)) != 0;) {
    if (got < 0) break;
    printed.append(chunk, static_cast<std::size_t>(got));
  }
  int status = 0;
  struct rusage usage {};
  if (!wait_child_process(child, 60000, &status, &usage) || exit_code(status) != 0) return run;
  run.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  run.lines = std::strtoll(printed.c_str(), nullptr, 10);
  return run;
}

double thread_cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct NeedRun {
  double cpu_ms = kNoTime;
  long long sheets = -1;
};

// The need of file queued as the first job waiting behind the head, as the
// job thread that queued it measures it: afresh each time, nothing known
// of it yet.
NeedRun run_need(const std::string& file) {
  Printer printer;
  {
    MutexLock hold(printer.lock);
    push_Queue(printer, PrintRequest{"userA", "memo.txt"});
    push_Queue(printer, PrintRequest{"userB", file});
  }
  WaitingSheets sheets;
  NeedRun run;
  double before = thread_cpu_ms();
  bool measured = measure_waiting_jobs(printer, sheets);
  double after = thread_cpu_ms();
  if (!measured) return run;
  run.cpu_ms = after - before;
  run.sheets = known_sheet_need(sheets, file);
  return run;
}

// Brings the whole file into the page cache.
void read_once(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

}  // namespace

NeedBesideWc waiting_need_beside_wc(const std::string& file, int rounds) {
  NeedBesideWc result;
  result.need_cpu_ms = result.wc_cpu_ms = result.wc_start_cpu_ms = kNoTime;
  std::string wc = find_wc();
  if (wc.empty()) {
    result.problem = "no wc on the PATH";
    return result;
  }
  int empty = ::open("empty.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (empty >= 0) ::close(empty);
  read_once(file);
  // Taken in turns, so that a burst of load elsewhere weighs on both alike.
  for (int round = 0; round < rounds; ++round) {
    WcRun counted = run_wc(wc, file);
    NeedRun need = run_need(file);
    WcRun started = run_wc(wc, "empty.txt");
    if (counted.lines < 0 || need.sheets < 0 || started.lines != 0) {
      result.problem = need.sheets < 0 ? "no need measured" : "wc -l failed";
      return result;
    }
    result.wc_cpu_ms = std::min(result.wc_cpu_ms, counted.cpu_ms);
    result.need_cpu_ms = std::min(result.need_cpu_ms, need.cpu_ms);
    result.wc_start_cpu_ms = std::min(result.wc_start_cpu_ms, started.cpu_ms);
    result.wc_lines = counted.lines;
    result.sheets = need.sheets;
  }
  ::unlink("empty.txt");
  // Lines of at most 80 characters, each ending at a newline: the need is
  // the sheets wc's lines fill, or one of the two did not read it all.
  if (result.sheets != (result.wc_lines + kLinesPerSheet - 1) / kLinesPerSheet) {
    result.problem = "the need (" + std::to_string(result.sheets) + " sheets) is not wc's " +
                     std::to_string(result.wc_lines) + " lines";
  }
  return result;
}
