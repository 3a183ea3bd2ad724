#include "program_cost.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>


double now_ms() {
  std::chrono::duration<double, std::milli> since =
      std::chrono::steady_clock::now().time_since_epoch();
  return since.count();
}

Child start_child(const std::string& binary, const std::string& folder) {
  signal(SIGPIPE, SIG_IGN);
  ChildLaunch launch;
  launch.args = {binary};
  launch.folder = folder;
  launch.out = ChildOutput::kFile;
  launch.err = ChildOutput::kFile;
  launch.output_file = "console.txt";
  Child child;
  child.started_ms = now_ms();
  if (!start_child_process(*child.process, launch)) {
    std::perror("start");
    std::exit(1);
  }
  return child;
}

void send_input(Child& child, const std::string& text) {
  const char* from = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t put = ::write(child.process->in, from, left);
    if (put <= 0) return;
    from += put;
    left -= static_cast<std::size_t>(put);
  }
}

void close_input(Child& child) { child.process->close_in(); }

ChildCost wait_child(Child& child, int timeout_ms) {
  close_input(child);
  ChildCost cost;
  int status = 0;
  struct rusage usage {};
  if (!wait_child_process(*child.process, timeout_ms, &status, &usage)) {
    // A hung program would hold the whole bench: it is killed, and its run
    // reported as not finished.
    ::kill(child.process->pid, SIGKILL);
    cost.killed = true;
    if (!wait_child_process(*child.process, 10000, &status, &usage)) return cost;
  }
  cost.ended_ms = now_ms();
  cost.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  cost.peak_rss_kib = usage.ru_maxrss;
  cost.exit_status = exit_code(status);
  return cost;
}

namespace {

std::string task_folder(const Child& child) {
  return "/proc/" + std::to_string(child.process->pid) + "/task";
}

}  // namespace

double running_cpu_ms(const Child& child) {
  long ticks = 0;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(task_folder(child), gone)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses and may hold
    // blanks: state is field 3, utime field 14, stime field 15.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
      if (number == 14 || number == 15) ticks += std::stol(field);
      if (number == 15) break;
    }
  }
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long running_wakeups(const Child& child) {
  long wakeups = 0;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(task_folder(child), gone)) {
    std::ifstream status(task.path() / "status");
    std::string key;
    long value = 0;
    std::string line;
    while (std::getline(status, line)) {
      std::istringstream words(line);
      if (words >> key >> value &&
          (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:")) {
        wakeups += value;
      }
    }
  }
  return wakeups;
}
